/*
 * Tests the storage layer against real files: preferences in memory and in JSON, whole-file reads
 * and writes, the choice of the data folder and the lock on it. The fixture gives each test a
 * folder, and its helpers plant files there and look at what the code under test left behind. To
 * prove that a value reached the disk, tests open a second object on the same path instead of
 * asking the first. Log lines are part of the contract, so a capture is set up before the call
 * whose message is checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/DiskFileStore.h"
#include "platform/storage/FileIo.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/JsonFilePreferences.h"
#include "platform/storage/MemoryPreferences.h"
#include "support/ScopedEnv.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Every test gets a folder of its own under the system's temporary folder, removed afterwards.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep test processes running side by side out of
        // each other's folders.
        dir_ = fs::temp_directory_path() / ("dungeon-" + std::string(test->test_suite_name()) +
                                            "-" + test->name() + "-" + std::to_string(getpid()));
        // Process ids come round again, and files left by an earlier run would upset the tests
        // that list the whole folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        engine::Log::SetStderr(true);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // next line can already read the file. Binary mode keeps the bytes as given.
    void Plant(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // Throws when the file cannot be read, so a missing file fails the test and is not mistaken
    // for an empty one.
    std::string Slurp(const std::string& name) const { return ReadFileText(Path(name)).value(); }
    // Lists direct children only, in no particular order. Comparing the result with a whole list
    // is therefore sound only for one name or none; sort it before expecting more.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        return names;
    }

    fs::path dir_;
};

TEST(PreferenceKinds, AKeyHoldsEitherANumberOrAText) {
    MemoryPreferences prefs;
    EXPECT_FALSE(prefs.HasKey("highScore"));
    // A missing key gives 0, or the fallback the caller passes, and is not an error.
    EXPECT_EQ(prefs.GetInt("highScore"), 0);
    EXPECT_EQ(prefs.GetString("saveKey", "default"), "default");

    prefs.SetInt("k", 7);
    EXPECT_TRUE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetInt("k", -1), 7);
    // Asking for the other kind gives the fallback, as if the key were missing; nothing is
    // converted.
    EXPECT_EQ(prefs.GetString("k", "none"), "none");

    prefs.SetString("k", "12");  // a text of digits is still a text
    EXPECT_EQ(prefs.GetString("k"), "12");
    EXPECT_EQ(prefs.GetInt("k", -1), -1);

    // Setting the other kind replaces the value, so the text "12" is gone and not kept beside the
    // number.
    prefs.SetInt("k", 3);
    EXPECT_EQ(prefs.GetString("k", "none"), "none");

    // An empty text is a value of its own: the key exists and the fallback is not used.
    prefs.SetString("empty", "");
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");

    prefs.DeleteKey("k");
    prefs.DeleteKey("never set");
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetInt("k", 5), 5);
}

class JsonPreferencesTest : public StorageTest {
protected:
    // Finds files by the prefix only, since the rest of the name depends on the time of the move.
    std::vector<std::string> AsideNames() const {
        std::vector<std::string> names;
        for (const std::string& name : Entries())
            if (name.starts_with("prefs.json.unreadable-")) names.push_back(name);
        return names;
    }
    // The unreadable file lies beside the new one, whole, named with the date it was moved,
    // and the log says where; the next case starts without it.
    void ExpectKeptAside(const std::string& content, const engine::LogCapture& log) const {
        const std::vector<std::string> aside = AsideNames();
        // ASSERT, not EXPECT, because the lines below index the first name. More than one file
        // would mean that a later write moved the file again.
        ASSERT_EQ(aside.size(), 1u);
        // "prefs.json.unreadable-YYYYMMDD-HHMMSS"
        EXPECT_EQ(aside[0].size(), std::string("prefs.json.unreadable-").size() + 15);
        EXPECT_EQ(Slurp(aside[0]), content);
        EXPECT_EQ(log.Count("unreadable preferences kept aside as " + Path(aside[0])), 1);
        fs::remove(Path(aside[0]));
    }
};

// The inner block ends the first object before the second is opened, so what is read back can only
// come from the file.
TEST_F(JsonPreferencesTest, ValuesSurviveARestart) {
    {
        JsonFilePreferences prefs(Path("prefs.json"));
        prefs.SetInt("highScore", 158);
        // The smallest int, written as a subtraction because 2147483648 does not fit an int before
        // the minus sign is applied.
        prefs.SetInt("leftContrl", -2147483647 - 1);
        prefs.SetString("saveKey", "90-01-50-98");
        prefs.SetString("name", "勇者");
        prefs.SetInt("teach3", 1);
        prefs.DeleteKey("teach3");
    }
    JsonFilePreferences prefs(Path("prefs.json"));
    EXPECT_EQ(prefs.GetInt("highScore"), 158);
    EXPECT_EQ(prefs.GetInt("leftContrl"), -2147483647 - 1);
    EXPECT_EQ(prefs.GetString("saveKey"), "90-01-50-98");
    EXPECT_EQ(prefs.GetString("name"), "勇者");
    EXPECT_FALSE(prefs.HasKey("teach3"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"});
}

// A missing file is the normal first run, so nothing is logged. The file appears while prefs is
// still alive: SetInt writes at once and does not wait for a save call or the destructor.
TEST_F(JsonPreferencesTest, MissingFileIsEmptyAndStaysUnwrittenUntilTheFirstChange) {
    engine::LogCapture log;
    JsonFilePreferences prefs(Path("prefs.json"));
    EXPECT_FALSE(prefs.HasKey("highScore"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(Path("prefs.json")));
    prefs.SetInt("highScore", 1);
    EXPECT_TRUE(fs::exists(Path("prefs.json")));
}

TEST_F(JsonPreferencesTest, DamagedFileReadsAsEmptyAndIsKeptAsideOnWrite) {
    struct Damage {
        const char* what;
        std::string content;
    };
    // One bad value spoils the whole file; even the truncated text, with its complete highScore
    // pair, yields nothing. The garbage gives its length of 10 because a string built from the
    // literal alone would stop at the first zero byte. 2147483648 is one more than the largest
    // 32-bit int.
    const Damage cases[] = {
        {"truncated", R"({"highScore":158,"saveKey":"90-01)"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"empty", ""},
        {"not an object", R"([["highScore",158]])"},
        {"a fraction", R"({"highScore":1.5})"},
        {"a bool", R"({"highScore":true})"},
        {"a nested object", R"({"highScore":{"v":1}})"},
        {"a number beyond int", R"({"highScore":2147483648})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Plant("prefs.json", c.content);
        // Set up before the preferences, since the constructor is what reads the file and logs.
        engine::LogCapture log;
        JsonFilePreferences prefs(Path("prefs.json"));
        EXPECT_FALSE(prefs.HasKey("highScore"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0], "preferences unreadable, starting empty: " + Path("prefs.json") +
                                      " (not an object of numbers and texts)");

        prefs.SetInt("leftContrl", 1);
        // Read through a new object: the write after a damaged start must leave a file that loads
        // again.
        EXPECT_EQ(JsonFilePreferences(Path("prefs.json")).GetInt("leftContrl"), 1);
        ExpectKeptAside(c.content, log);
    }
}

TEST_F(JsonPreferencesTest, AFileFarLargerThanTheGameWritesIsNotRead) {
    std::string many = "{";
    // Each entry takes at least 7 bytes, so the text exceeds 1.4 million bytes against the limit
    // of 65536. It is valid JSON, which leaves its size as the only reason to refuse it.
    for (int k = 0; k < 200000; ++k) many += "\"k" + std::to_string(k) + "\":1,";
    many += "\"highScore\":158}";
    Plant("prefs.json", many);
    engine::LogCapture log;
    JsonFilePreferences prefs(Path("prefs.json"));
    EXPECT_FALSE(prefs.HasKey("highScore"));
    EXPECT_EQ(log.Count("preferences unreadable, starting empty: " + Path("prefs.json") +
                        " (larger than 65536 bytes)"),
              1);
    prefs.SetInt("highScore", 3);
    EXPECT_EQ(JsonFilePreferences(Path("prefs.json")).GetInt("highScore"), 3);
    ExpectKeptAside(many, log);
}

// Without the rights to read it (a player who is not root): the high score in it is not lost.
TEST_F(JsonPreferencesTest, AFileThatCannotBeOpenedIsKeptAsideOnWrite) {
    const std::string text = R"({"highScore":158})";
    Plant("prefs.json", text);
    ::chmod(Path("prefs.json").c_str(), 0);
    // The superuser can read the file in spite of mode 0, and then there is nothing to test.
    if (ReadFileText(Path("prefs.json"))) GTEST_SKIP() << "the permissions do not stop a reader";
    engine::LogCapture log;
    JsonFilePreferences prefs(Path("prefs.json"));
    // The first change moves the file aside. Renaming needs rights on the folder, not on the file,
    // so it works although the file cannot be opened. The rights are then given back so that the
    // content can be compared.
    prefs.SetInt("leftContrl", 1);
    ::chmod(Path(AsideNames().at(0)).c_str(), 0600);
    ExpectKeptAside(text, log);
}

TEST_F(JsonPreferencesTest, UnreadablePathIsLoggedNotThrown) {
    fs::create_directory(Path("prefs.json"));  // a folder where the file should be
    engine::LogCapture log;
    JsonFilePreferences prefs(Path("prefs.json"));
    EXPECT_EQ(log.Count("preferences unreadable"), 1);

    // Writing cannot succeed either; the value still holds for the rest of the session.
    prefs.SetInt("highScore", 9);
    // Memory and disk differ from here on: the refused write does not undo the change.
    EXPECT_EQ(prefs.GetInt("highScore"), 9);
    EXPECT_EQ(log.Count("cannot write file: " + Path("prefs.json")), 1);
}

// A value set again as it is is not written again, unless its first write was refused.
TEST_F(JsonPreferencesTest, AValueSetAgainIsWrittenOnlyWhenTheFileMissedIt) {
    fs::create_directory(Path("prefs.json"));  // the first write is refused
    JsonFilePreferences prefs(Path("prefs.json"));
    prefs.SetString("saveKey", "90-01");
    EXPECT_FALSE(prefs.LastChangeKept());
    fs::remove(Path("prefs.json"));
    // The same value as before, yet it must be written now because the file never received it.
    prefs.SetString("saveKey", "90-01");
    EXPECT_TRUE(prefs.LastChangeKept());
    EXPECT_EQ(JsonFilePreferences(Path("prefs.json")).GetString("saveKey"), "90-01");

    Plant("prefs.json", "{}");  // stands for a file that is no longer rewritten
    prefs.SetString("saveKey", "90-01");
    prefs.DeleteKey("never set");
    // The planted text is untouched, so neither setting an equal value nor deleting an absent key
    // rewrote the file.
    EXPECT_EQ(Slurp("prefs.json"), "{}");
    prefs.SetInt("saveKey", 9001);  // a number is another value than the text of its digits
    EXPECT_EQ(JsonFilePreferences(Path("prefs.json")).GetInt("saveKey"), 9001);
}

TEST_F(JsonPreferencesTest, TextThatIsNotUtf8StillGetsWritten) {
    JsonFilePreferences prefs(Path("prefs.json"));
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    prefs.SetString("bad",
                    "a\xff"
                    "b");
    prefs.SetInt("after", 2);
    JsonFilePreferences reread(Path("prefs.json"));
    // Only the key is checked, not what became of the stray byte. What matters is that one such
    // text does not stop the file from being written or read back.
    EXPECT_TRUE(reread.HasKey("bad"));
    EXPECT_EQ(reread.GetInt("after"), 2);
}

using AtomicWriteTest = StorageTest;

// Goes from long to short to empty, so a leftover tail of the older content would show. Empty
// content is a valid write, not a failure.
TEST_F(AtomicWriteTest, ReplacesTheContentAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(WriteFileAtomically(Path("savedata.json"), "a much longer first content"));
    ASSERT_TRUE(WriteFileAtomically(Path("savedata.json"), "short"));
    EXPECT_EQ(Slurp("savedata.json"), "short");
    ASSERT_TRUE(WriteFileAtomically(Path("savedata.json"), ""));
    EXPECT_EQ(Slurp("savedata.json"), "");
    EXPECT_EQ(Entries(), std::vector<std::string>{"savedata.json"});
}

TEST_F(AtomicWriteTest, MissingFolderFailsWithOneLogLine) {
    engine::LogCapture log;
    EXPECT_FALSE(WriteFileAtomically(Path("nowhere/savedata.json"), "x"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("cannot write file: " + Path("nowhere/savedata.json")),
              std::string::npos);
    // A missing parent is not created on the caller's behalf, and no temporary file is left
    // either.
    EXPECT_TRUE(Entries().empty());
}

using DiskFileStoreTest = StorageTest;

TEST_F(DiskFileStoreTest, WholeFileRoundTrip) {
    using Write = bool (DiskFileStore::*)(const std::string&, const std::string&);
    // Both ways of writing must meet the same expectations, so the body runs once for each through
    // a member pointer. The Delete at the end gives the second round a clean start.
    for (const Write write : {&DiskFileStore::Write, &DiskFileStore::WriteInPlace}) {
        DiskFileStore files;
        const std::string path = Path("savedata.json");
        EXPECT_FALSE(files.Exists(path));

        // 17 characters of JSON, a newline, a zero byte and "tail" make 23. The length is passed
        // so that the zero byte does not end the text, which shows that content is handled as
        // bytes.
        const std::string text = std::string("{\"version\":10001}\n\0tail", 23);
        ASSERT_TRUE((files.*write)(path, text));
        EXPECT_TRUE(files.Exists(path));
        EXPECT_EQ(files.Read(path), text);

        ASSERT_TRUE((files.*write)(path, "{}"));  // a shorter text leaves nothing of the longer
        EXPECT_EQ(files.Read(path), "{}");
        EXPECT_EQ(Entries(), std::vector<std::string>{"savedata.json"});

        EXPECT_TRUE(files.Delete(path));
        EXPECT_FALSE(files.Exists(path));
        EXPECT_TRUE(files.Delete(path));  // already gone is what was asked for
    }
}

TEST_F(DiskFileStoreTest, FailuresAreLoggedAndReturned) {
    DiskFileStore files;
    engine::LogCapture log;
    EXPECT_EQ(files.Read(Path("missing.json")), std::nullopt);
    EXPECT_EQ(log.Count("cannot read file: " + Path("missing.json")), 1);

    // The inner folder matters: an empty folder could be removed by a call such as
    // std::filesystem::remove, while one with content makes Delete fail.
    fs::create_directories(Path("folder/inside"));
    // Exists answers for files only, so a folder of that name counts as absent.
    EXPECT_FALSE(files.Exists(Path("folder")));
    EXPECT_EQ(files.Read(Path("folder")), std::nullopt);
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);  // no writer: reading must not wait
    EXPECT_EQ(files.Read(Path("pipe")), std::nullopt);
    EXPECT_FALSE(files.Delete(Path("folder")));
    EXPECT_EQ(log.Count("cannot delete file: " + Path("folder")), 1);
    EXPECT_FALSE(files.Write(Path("folder"), "x"));
    EXPECT_FALSE(files.WriteInPlace(Path("folder"), "x"));
    // One line from each of the two ways of writing.
    EXPECT_EQ(log.Count("cannot write file: " + Path("folder")), 2);
    EXPECT_FALSE(files.WriteInPlace(Path("nowhere/savedata.json"), "x"));
    EXPECT_EQ(log.Count("cannot write file: " + Path("nowhere/savedata.json")), 1);
}

using DataFolderTest = StorageTest;

TEST_F(DataFolderTest, SettingWinsAndIsCreatedWithItsParents) {
    testing_support::ScopedEnv xdg("XDG_DATA_HOME", Path("xdg"));
    // The given folder is used as it is, with no "dungeon" added, and trailing slashes are dropped
    // from the result.
    EXPECT_EQ(ResolveDataFolder(Path("a/b/data") + "//"), Path("a/b/data"));
    EXPECT_TRUE(fs::is_directory(Path("a/b/data")));
    // The environment's folder is not created when the setting wins.
    EXPECT_FALSE(fs::exists(Path("xdg")));
}

TEST_F(DataFolderTest, FallsBackToXdgThenHome) {
    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        std::string expected;
    };
    // An XDG_DATA_HOME that is set but empty counts as unset. The last two cases share one folder,
    // so the third also shows that an existing folder is accepted.
    const Case cases[] = {
        {"xdg set", Path("xdg") + "/", Path("xdg/dungeon")},
        {"xdg empty", "", Path("home/.local/share/dungeon")},
        {"xdg unset", std::nullopt, Path("home/.local/share/dungeon")},
    };
    testing_support::ScopedEnv home("HOME", Path("home"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(ResolveDataFolder(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(DataFolderTest, FolderThatCannotBeCreatedIsLoggedAndStillReturned) {
    // A plain file cannot have children, so creating a folder below it must fail.
    Plant("file", "not a folder");
    engine::LogCapture log;
    std::string problem;
    EXPECT_EQ(ResolveDataFolder(Path("file/data"), &problem), Path("file/data"));
    EXPECT_EQ(log.Count("cannot create data folder: " + Path("file/data")), 1);
    EXPECT_EQ(problem, log.Lines().back());
    // Cleared so that the text found below can only come from the second call.
    problem.clear();
    // Here the path itself exists but is a file, which is reported like a folder that could not be
    // made.
    EXPECT_EQ(ResolveDataFolder(Path("file"), &problem), Path("file"));
    EXPECT_EQ(problem.find("cannot create data folder: " + Path("file")), 0u);
}

// A lock is refused to whoever comes second unless both share it, and is free again once its
// holder is gone; a shared holder is not made to wait (kShared would block the test if it were).
TEST_F(DataFolderTest, TheFolderLockIsHeldByOneGameAtATime) {
    using Mode = FolderLock::Mode;
    // secondHeld is what the second lock must report while the first is still alive.
    struct Case {
        const char* what;
        Mode first, second;
        bool secondHeld;
    };
    const Case cases[] = {
        {"a game, then a second game", Mode::kAlone, Mode::kAlone, false},
        {"a server, then a game alone", Mode::kShared, Mode::kAlone, false},
        {"two servers", Mode::kShared, Mode::kShared, true},
    };
    const std::string file = Path("dungeon.lock");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const FolderLock first(file, c.first);
            ASSERT_TRUE(first.Held());
            // The second lock is a temporary and is gone by the end of the statement, so it cannot
            // be what holds the file in the check after the block.
            EXPECT_EQ(FolderLock(file, c.second).Held(), c.secondHeld);
        }
        // Asks for the strictest mode, which would be refused if a holder of either mode remained.
        EXPECT_TRUE(FolderLock(file, Mode::kAlone).Held()) << "the first let it go";
    }
    const auto game = LockDataFolder(dir_.string());
    EXPECT_TRUE(game->Held());
    // Two locks exclude each other even within one process, which is what lets a single test play
    // both games.
    EXPECT_FALSE(LockDataFolder(dir_.string())->Held()) << "a second game on the folder";
    // A lock held by someone else is an ordinary answer through Held(), but a lock file that
    // cannot be opened throws.
    EXPECT_THROW(FolderLock(Path("missing/dungeon.lock"), Mode::kAlone), std::runtime_error);
}

}  // namespace
