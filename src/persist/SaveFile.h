#pragma once

#include <optional>
#include <string>
#include <string_view>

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

    // Writes the record: digest to the preferences first, then the file.
    void Write(const SaveData& data);
    bool Exists() const;
    // Whether the file's digest matches the stored one.
    bool CheckSaveData() const;
    // Reads the save and consumes it: the file is deleted and the digest cleared whether or not
    // the file could be read, so a damaged save is never offered again. Nothing when the file is
    // missing, does not parse or holds values the game cannot place; the caller starts afresh.
    std::optional<SaveData> GetSaveData();

    // "<data folder>/savedata.json".
    std::string SaveFilePath() const;
    // The digest of the text followed by the salt, as "saveKey" keeps it.
    std::string Digest(std::string_view json) const;

private:
    platform::Preferences& prefs_;
    platform::FileStore& files_;
    std::string dataFolder_;
    std::string salt_;
};

}  // namespace Game
