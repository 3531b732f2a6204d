#include "persist/SaveFile.h"

#include <utility>

#include "core/PrefKeys.h"
#include "persist/Md5.h"
#include "platform/engine/Log.h"

namespace Game {

namespace {
constexpr const char* kDamagedSave = "存档损毁或版本不匹配";
constexpr const char* kNotSaved = "cannot save the run; the previous save is kept";
}  // namespace

SaveFile::SaveFile(platform::Preferences& prefs, platform::FileStore& files, std::string dataFolder,
                   std::string salt)
    : prefs_(prefs), files_(files), dataFolder_(std::move(dataFolder)), salt_(std::move(salt)) {}

SaveOutcome SaveFile::Write(const SaveData& data) {
    const std::string json = data.ToJson();
    const std::string digest = Digest(json);
    const bool hadDigest = prefs_.HasKey(PrefKeys::saveKey);
    const std::string oldDigest = prefs_.GetString(PrefKeys::saveKey);
    if (!digest.empty() && oldDigest == digest && IsOnDisk(json)) return SaveOutcome::Saved;
    // The waiting text needs no temporary file of its own: until its digest is kept, a torn one
    // matches nothing and the next start-up drops it.
    if (!files_.WriteInPlace(PendingPath(), json)) {
        engine::Log::Write(kNotSaved);
        return SaveOutcome::FileNotWritten;
    }
    prefs_.SetString(PrefKeys::saveKey, digest);
    const bool digestKept = prefs_.LastChangeKept();
    if (digestKept && files_.Rename(PendingPath(), SaveFilePath())) return SaveOutcome::Saved;
    if (hadDigest)
        prefs_.SetString(PrefKeys::saveKey, oldDigest);
    else
        prefs_.DeleteKey(PrefKeys::saveKey);
    // Should the old digest not be kept either, the waiting text is what the preferences on
    // the disk may vouch for; the next start-up sorts it out.
    if (prefs_.LastChangeKept()) files_.Delete(PendingPath());
    engine::Log::Write(kNotSaved);
    return digestKept ? SaveOutcome::FileNotWritten : SaveOutcome::DigestNotKept;
}

bool SaveFile::IsOnDisk(const std::string& json) const {
    // The preferences on the disk hold what they hold here once their last change was kept.
    return prefs_.LastChangeKept() && files_.Exists(SaveFilePath()) &&
           files_.Read(SaveFilePath()) == json;
}

void SaveFile::FinishInterruptedWrite() {
    files_.RemoveUnfinishedWrites(dataFolder_);
    if (!files_.Exists(PendingPath())) return;
    const std::optional<std::string> text = files_.Read(PendingPath());
    const std::string stored = prefs_.GetString(PrefKeys::saveKey, PrefKeys::saveKeyDefault);
    const std::string digest = text ? Digest(*text) : "";
    if (!digest.empty() && digest == stored) {
        if (files_.Rename(PendingPath(), SaveFilePath()))
            engine::Log::Write("finished a save cut short");
        return;
    }
    files_.Delete(PendingPath());
}

bool SaveFile::Exists() const {
    return files_.Exists(SaveFilePath());
}

bool SaveFile::CheckSaveData() const {
    const std::optional<std::string> text = files_.Read(SaveFilePath());
    const std::string stored = prefs_.GetString(PrefKeys::saveKey, PrefKeys::saveKeyDefault);
    // An empty digest (no MD5 to be had) must not match the empty key of a consumed save.
    if (text) {
        const std::string digest = Digest(*text);
        if (!digest.empty() && digest == stored) return true;
    }
    engine::Log::Write(kDamagedSave);
    return false;
}

std::optional<SaveData> SaveFile::GetSaveData(std::string* written) {
    std::optional<std::string> text = files_.Read(SaveFilePath());
    // A save is continued once; one that cannot be continued is dropped the same way, so it is
    // not offered again on every launch.
    prefs_.SetString(PrefKeys::saveKey, "");
    files_.Delete(SaveFilePath());
    std::string why = "no save file";
    bool asWritten = false;
    std::optional<SaveData> data = text ? SaveData::Parse(*text, &why, &asWritten) : std::nullopt;
    if (!data)
        engine::Log::Write(std::string(kDamagedSave) + ": " + why);
    else if (written)
        *written = asWritten ? std::move(*text) : data->ToJson();
    return data;
}

std::string SaveFile::SaveFilePath() const {
    return dataFolder_ + "/savedata.json";
}

std::string SaveFile::PendingPath() const {
    return SaveFilePath() + ".new";
}

std::string SaveFile::Digest(std::string_view json) const {
    return Md5::DashedHex(json, salt_);
}

}  // namespace Game
