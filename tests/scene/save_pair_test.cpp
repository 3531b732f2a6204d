#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "core/Services.h"
#include "dungeon/MapControler.h"
#include "persist/SaveData.h"
#include "persist/SaveFile.h"
#include "platform/engine/Log.h"
#include "platform/storage/DiskFileStore.h"
#include "platform/storage/JsonFilePreferences.h"
#include "support/TestWorld.h"

// The save is a pair on the disk: the text in "savedata.json" and its digest in the
// preferences. Whenever the game is killed, and whatever the disk refuses, the next start finds
// a pair that matches: the previous save or the new one, never a digest without its text.

namespace {

namespace fs = std::filesystem;
using Game::SaveData;
using Game::SaveFile;

constexpr const char* kSalt = "pair-salt-1";

SaveData Record(int32_t gems) {
    SaveData data;
    data.gemNum = gems;
    return data;
}

class SavePairTest : public ::testing::Test {
protected:
    SavePairTest()
        : folder_(fs::temp_directory_path() /
                  ("dungeon-save-pair-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::Log::SetStderr(false);
    }
    ~SavePairTest() override {
        fs::remove_all(folder_);
        engine::Log::SetStderr(true);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    void Plant(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    SaveFile Saves(platform::Preferences& prefs) {
        return SaveFile(prefs, files_, folder_.string(), kSalt);
    }
    std::optional<std::string> Text(const std::string& name) const {
        return files_.Read(Path(name));
    }
    // What a fresh start finds: the preferences read again, an interrupted save finished.
    // Nothing when the pair does not match.
    std::optional<std::string> AfterRestart() {
        platform::JsonFilePreferences prefs(Path("prefs.json"));
        SaveFile saves = Saves(prefs);
        saves.FinishInterruptedWrite();
        if (!saves.Exists() || !saves.CheckSaveData()) return std::nullopt;
        return Text("savedata.json");
    }

    fs::path folder_;
    platform::DiskFileStore files_;
};

TEST_F(SavePairTest, ASaveLeavesItsTextAndDigestAndNothingElse) {
    platform::JsonFilePreferences prefs(Path("prefs.json"));
    Saves(prefs).Write(Record(1));
    Saves(prefs).Write(Record(2));
    EXPECT_EQ(AfterRestart(), Record(2).ToJson());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "savedata.json"}));
}

// The disk as a kill leaves it at each moment of the second save (the first, of one gem, is
// whole), and the save the next start finds.
TEST_F(SavePairTest, AKillAtAnyMomentLeavesAMatchingPair) {
    const std::string oldText = Record(1).ToJson(), newText = Record(2).ToJson();
    struct Case {
        const char* moment;
        const char* pending;   // the waiting text; null: none
        bool newDigest;        // the preferences hold the new digest already
        const char* leftover;  // a temporary file a write was cut short in; null: none
        const std::string* found;
    };
    const Case cases[] = {
        {"while the text is written", "torn", false, nullptr, &oldText},
        {"before the digest", "new", false, nullptr, &oldText},
        {"while the digest is written", "new", false, "prefs.json.tmp-Zz9yX8", &oldText},
        {"before the text is moved", "new", true, nullptr, &newText},
        {"while an earlier game wrote through a temporary file", nullptr, false,
         "savedata.json.new.tmp-a1B2c3", &oldText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        {
            platform::JsonFilePreferences prefs(Path("prefs.json"));
            SaveFile saves = Saves(prefs);
            saves.Write(Record(1));
            if (c.newDigest) prefs.SetString(Game::PrefKeys::saveKey, saves.Digest(newText));
        }
        if (c.pending)
            Plant("savedata.json.new",
                  std::string(c.pending) == "new" ? newText : newText.substr(0, 20));
        if (c.leftover) Plant(c.leftover, newText.substr(0, 10));
        EXPECT_EQ(AfterRestart(), *c.found);
        EXPECT_FALSE(fs::exists(Path("savedata.json.new")));
        if (c.leftover) {
            EXPECT_FALSE(fs::exists(Path(c.leftover)));
        }
    }
}

// Saving the run again unchanged (saved, then saved and quit) leaves the pair on the disk as it
// is, unless the disk no longer holds it; the next start finds the run either way.
TEST_F(SavePairTest, TheSameRunSavedAgainIsWrittenOnlyWhenTheDiskLostIt) {
    const std::string text = Record(5).ToJson();
    struct Case {
        const char* since;  // what became of the first save before the second
        const char* plant;  // the text put in its place; null: the file removed
        bool untouched;     // the second save leaves both files as they were
    };
    const Case cases[] = {
        {"nothing", "", true},
        {"the text torn", "{\"version\":10001,", false},
        {"the text removed", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.since);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        platform::JsonFilePreferences prefs(Path("prefs.json"));
        Saves(prefs).Write(Record(5));
        if (!c.plant)
            fs::remove(Path("savedata.json"));
        else if (*c.plant)
            Plant("savedata.json", c.plant);
        const auto inode = [this](const char* name) {
            struct stat st {};
            return ::stat(Path(name).c_str(), &st) == 0 ? st.st_ino : 0;
        };
        const ino_t textBefore = inode("savedata.json"), prefsBefore = inode("prefs.json");
        Saves(prefs).Write(Record(5));
        EXPECT_EQ(inode("savedata.json") == textBefore && inode("prefs.json") == prefsBefore,
                  c.untouched);
        EXPECT_EQ(AfterRestart(), text);
    }
}

TEST_F(SavePairTest, TheFirstSaveCutShortBeforeItsMoveIsFinished) {
    {
        platform::JsonFilePreferences prefs(Path("prefs.json"));
        prefs.SetString(Game::PrefKeys::saveKey, Saves(prefs).Digest(Record(3).ToJson()));
    }
    Plant("savedata.json.new", Record(3).ToJson());
    EXPECT_EQ(AfterRestart(), Record(3).ToJson());
}

// A full disk, played by a folder standing where the file must go.
TEST_F(SavePairTest, ASaveTheDiskRefusesKeepsThePreviousOne) {
    platform::JsonFilePreferences prefs(Path("prefs.json"));
    Saves(prefs).Write(Record(1));
    const std::string oldDigest = prefs.GetString(Game::PrefKeys::saveKey);

    fs::create_directory(Path("savedata.json.new"));  // the text cannot be written
    engine::LogCapture log;
    EXPECT_EQ(Saves(prefs).Write(Record(2)), Game::SaveOutcome::FileNotWritten);
    EXPECT_TRUE(log.Contains("cannot save the run; the previous save is kept"));
    EXPECT_EQ(prefs.GetString(Game::PrefKeys::saveKey), oldDigest);
    EXPECT_TRUE(Saves(prefs).CheckSaveData());
    fs::remove(Path("savedata.json.new"));
    EXPECT_EQ(AfterRestart(), Record(1).ToJson());
}

TEST_F(SavePairTest, ADigestTheDiskRefusesPutsTheOldOneBack) {
    platform::JsonFilePreferences prefs(Path("prefs.json"));
    Saves(prefs).Write(Record(1));
    const std::string oldDigest = prefs.GetString(Game::PrefKeys::saveKey);

    fs::remove(Path("prefs.json"));
    fs::create_directory(Path("prefs.json"));  // the preferences cannot be written
    engine::LogCapture log;
    EXPECT_EQ(Saves(prefs).Write(Record(2)), Game::SaveOutcome::DigestNotKept);
    EXPECT_TRUE(log.Contains("cannot save the run; the previous save is kept"));
    EXPECT_EQ(prefs.GetString(Game::PrefKeys::saveKey), oldDigest);
    EXPECT_EQ(Text("savedata.json"), Record(1).ToJson());
    EXPECT_TRUE(Saves(prefs).CheckSaveData());
}

// The game itself finishes a save cut short when it starts, before the start screen asks
// whether there is one to continue.
TEST_F(SavePairTest, TheGameFinishesASaveCutShortWhenItStarts) {
    platform::JsonFilePreferences prefs(Path("prefs.json"));
    const std::string text = Record(4).ToJson();
    const SaveFile asTheGameSigns(prefs, files_, folder_.string(), Game::Settings{}.saveSalt);
    prefs.SetString(Game::PrefKeys::saveKey, asTheGameSigns.Digest(text));
    Plant("savedata.json.new", text);
    Plant("savedata.json.tmp-Q1w2E3", "{");
    testing_support::TestWorld::Options o;
    o.prefs = &prefs;
    o.dataFolder = folder_;
    testing_support::TestWorld w(o);
    EXPECT_EQ(Text("savedata.json"), text);
    EXPECT_FALSE(fs::exists(Path("savedata.json.new")));
    EXPECT_FALSE(fs::exists(Path("savedata.json.tmp-Q1w2E3")));
}

}  // namespace
