#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/SaveOutcome.h"
#include "persist/SaveData.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/Preferences.h"

namespace Game {

// Where a save lives: the file "savedata.json" in the data folder, and its digest (taken with
// the salt) under "saveKey" in the preferences.
class SaveFile {
public:
    SaveFile(platform::Preferences& prefs, platform::FileStore& files, std::string dataFolder,
             std::string salt);

    // Writes the record so that a kill at any moment leaves a file and a digest that match,
    // the old pair or the new: the text goes to a waiting file first, then its digest to the
    // preferences, and only then does the text take the old one's place. When the text or the
    // digest cannot be written (a full disk), the old digest is put back and the previous
    // save stays as it was. The run saved again unchanged (saved, then saved and quit) finds
    // its pair on the disk already and writes nothing. Tells whether the new pair is kept.
    SaveOutcome Write(const SaveData& data);
    // At start-up: a waiting text that its stored digest vouches for was cut short before its
    // move and is moved into place; any other is dropped, with what other writes left behind.
    void FinishInterruptedWrite();
    bool Exists() const;
    // Whether the file's digest matches the stored one.
    bool CheckSaveData() const;
    // Reads the save and consumes it: the file is deleted and the digest cleared whether or not
    // the file could be read, so a damaged save is never offered again. Nothing when the file is
    // missing, does not parse or holds values the game cannot place; the caller starts afresh.
    // With `text`, it also receives the record's text as the game writes it: the file's own,
    // unless the file was spelt otherwise.
    std::optional<SaveData> GetSaveData(std::string* text = nullptr);

    // "<data folder>/savedata.json".
    std::string SaveFilePath() const;
    // Where the text of a save being written waits for its digest: "savedata.json.new".
    std::string PendingPath() const;
    // The digest of the text followed by the salt, as "saveKey" keeps it.
    std::string Digest(std::string_view json) const;

private:
    // Whether the pair on the disk is this text and its digest (the digest already checked).
    bool IsOnDisk(const std::string& json) const;

    platform::Preferences& prefs_;
    platform::FileStore& files_;
    std::string dataFolder_;
    std::string salt_;
};

}  // namespace Game
