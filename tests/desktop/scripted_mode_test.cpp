// The real window in scripted mode, under a (virtual) display: it plays a script, keeps the
// last frame as a PNG and quits. Run by CTest under xvfb-run; skipped without a display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "persist/RunRecord.h"
#include "platform/engine/Camera.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/UiBox.h"
#include "platform/storage/DataFolder.h"
#include "scene/HeadlessGame.h"
#include "scene/RunReplay.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

struct ScriptRun {
    const char* name;
    uint64_t seed;
    bool leftHanded;
    bool tipsSeen;  // a returning player: no tutorial tip covers the floor
    const char* keys;
};

// The start of a command line that runs the game, with the libraries CTest asks to be loaded
// into it from the start (DUNGEON_APP_PRELOAD).
std::string GameCommand() {
    const char* preload = std::getenv("DUNGEON_APP_PRELOAD");
    const std::string env =
        preload && *preload ? std::string("LD_PRELOAD=\"") + preload + "\" " : std::string();
    return env + "SDL_AUDIODRIVER=dummy \"" + std::getenv("DUNGEON_APP") + "\"";
}

class ScriptedMode : public ::testing::TestWithParam<ScriptRun> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (CTest runs this under xvfb-run)";
        if (!std::getenv("DUNGEON_APP")) GTEST_SKIP() << "DUNGEON_APP does not name the game";
        folder_ = fs::temp_directory_path() /
                  ("dungeon-scripted-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }

    // Runs the window on the script with the layout and tips asked for.
    void PlayScript(const fs::path& shot) const {
        const ScriptRun& run = GetParam();
        std::ofstream prefs(folder_ / "prefs.json");
        prefs << "{\"leftContrl\":" << (run.leftHanded ? 1 : 0);
        for (int tip = 0; run.tipsSeen && tip < 5; ++tip) prefs << ",\"teach" << tip << "\":1";
        prefs << "}";
        prefs.close();
        const std::string command = GameCommand() + " --seed " + std::to_string(run.seed) +
                                    " --keys " + run.keys +
                                    " --frames 480 --key-interval 0.2 --data-dir \"" +
                                    folder_.string() + "\" --screenshot \"" + shot.string() + "\"";
        ASSERT_EQ(0, std::system(command.c_str())) << command;
    }
    fs::path folder_;
};

// One pixel of an RGB surface.
SDL_Color At(const SDL_Surface* s, int x, int y) {
    const auto* p =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    std::memcpy(&v, p, static_cast<size_t>(s->format->BytesPerPixel));
    SDL_Color c;
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}

// The share of a rectangle's pixels that are not the world's empty background.
double DrawnShare(const SDL_Surface* s, SDL_Rect r, SDL_Color background) {
    int drawn = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            const SDL_Color c = At(s, x, y);
            drawn += std::abs(c.r - background.r) + std::abs(c.g - background.g) +
                         std::abs(c.b - background.b) >
                     6;
        }
    }
    return static_cast<double>(drawn) / (r.w * r.h);
}

int Colours(const SDL_Surface* s) {
    std::set<Uint32> seen;
    for (int y = 0; y < s->h; y += 2)
        for (int x = 0; x < s->w; x += 2) {
            const SDL_Color c = At(s, x, y);
            seen.insert((Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b);
        }
    return static_cast<int>(seen.size());
}

// Where the first coin of the HUD's coin bar is in a 540 × 960 window, from the scene's own
// layout at the start of a run (three coins).
SDL_Rect FirstCoin() {
    testing_support::TestWorld w;
    w.StartRun();
    engine::Rect r = platform::sdl::UiBox::Of(*w.Find("imageBullet"))->Rect();
    r.width /= 3;
    const SDL_FRect px = platform::sdl::CanvasView::Fit(1080, 1920, 540, 960).ToWindow(r);
    return {static_cast<int>(px.x) + 1, static_cast<int>(px.y) + 1, static_cast<int>(px.w) - 2,
            static_cast<int>(px.h) - 2};
}

TEST_P(ScriptedMode, PlaysTheScriptAndKeepsARealLastFrame) {
    const ScriptRun& run = GetParam();
    const fs::path shot = folder_ / "last.png";
    ASSERT_NO_FATAL_FAILURE(PlayScript(shot));

    SDL_Surface* image = IMG_Load(shot.string().c_str());
    ASSERT_NE(nullptr, image) << IMG_GetError();
    EXPECT_EQ(540, image->w);
    EXPECT_EQ(960, image->h);
    const engine::Color bg = engine::Camera{}.background;
    const SDL_Color background{static_cast<Uint8>(bg.r * 255 + 0.5f),
                               static_cast<Uint8>(bg.g * 255 + 0.5f),
                               static_cast<Uint8>(bg.b * 255 + 0.5f), 255};
    EXPECT_GT(Colours(image), 40);
    EXPECT_GT(DrawnShare(image, FirstCoin(), background), 0.9);
    // The camera follows the hero: it stands at the middle of the window.
    EXPECT_GT(DrawnShare(image, {270 - 24, 480 - 24, 48, 48}, background), 0.5);
    SDL_FreeSurface(image);
    // The layout that was asked for is the one the game kept.
    std::ifstream kept(folder_ / "prefs.json");
    const std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_NE(std::string::npos,
              text.find(run.leftHanded ? "\"leftContrl\":1" : "\"leftContrl\":0"));
}

// The window leaves a record of the run it played; the record plays again to the same end,
// headless and in the window.
TEST_P(ScriptedMode, TheRunItPlayedReplaysHeadlessAndInTheWindow) {
    ASSERT_NO_FATAL_FAILURE(PlayScript(folder_ / "last.png"));
    const std::string recordFile = Game::RunRecord::FilePath(folder_.string());
    std::string why;
    const std::optional<Game::RunRecord> record = Game::RunRecord::Load(recordFile, &why);
    ASSERT_TRUE(record) << why;
    EXPECT_EQ(record->end, Game::RunRecord::End::Quit);
    EXPECT_EQ(record->leftHanded, GetParam().leftHanded);
    EXPECT_FALSE(record->events.empty());

    const fs::path replayFolder = folder_ / "replay";
    fs::create_directories(replayFolder);
    Game::HeadlessGame::Options o;
    o.dataFolder = replayFolder.string();
    Game::HeadlessGame game(o);
    Game::RunReplay replay(game, *record);
    const Game::RunReplay::Outcome& outcome = replay.Play();
    EXPECT_TRUE(outcome.reproduced) << outcome.problem << " at frame " << outcome.frame;
    EXPECT_EQ(replay.Frame(), record->endFrame);

    const fs::path shot = folder_ / "replayed.png";
    const std::string command = GameCommand() + " --replay \"" + recordFile +
                                "\" --speed 20 --screenshot \"" + shot.string() + "\"";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    EXPECT_TRUE(fs::exists(shot));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScriptedMode,
                         ::testing::Values(ScriptRun{"RightHanded", 11, false, false, "RR.LL.U"},
                                           ScriptRun{"LeftHanded", 29, true, true, "LL.rD.."}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hero's column in the data folder's save file.
int SavedColumn(const fs::path& folder) {
    std::ifstream in(folder / "savedata.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("\"pi\":");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 5));
}

// One script saves the run with the control keys, a second continues it and walks two cells
// to the right; a third answers the offer as it is told, walks one cell to the left and saves.
TEST(ScriptedModeSaveOffer, ContinuesOrStartsAnewAsTold) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (CTest runs this under xvfb-run)";
    if (!std::getenv("DUNGEON_APP")) GTEST_SKIP() << "DUNGEON_APP does not name the game";
    const fs::path base =
        fs::temp_directory_path() / ("dungeon-offer-" + std::to_string(::getpid()));
    auto play = [](const fs::path& folder, const std::string& args) {
        const std::string command = GameCommand() + " --seed 7 " + args +
                                    " --frames 400 --key-interval 0.2 --data-dir \"" +
                                    folder.string() + "\"";
        return std::system(command.c_str());
    };
    const fs::path saved = base / "saved";
    fs::create_directories(saved);
    ASSERT_EQ(0, play(saved, "--keys TS"));
    const int start = SavedColumn(saved);
    ASSERT_EQ(0, play(saved, "--continue --keys RRS"));
    ASSERT_EQ(start + 2, SavedColumn(saved));
    struct Answer {
        const char* flag;
        int column;  // where the third script ends, from the start
    };
    for (const Answer& a : {Answer{"--continue", 1}, Answer{"--new-run", -1}}) {
        SCOPED_TRACE(a.flag);
        const fs::path folder = base / a.flag;
        fs::copy(saved, folder);
        ASSERT_EQ(0, play(folder, std::string(a.flag) + " --keys LS"));
        EXPECT_EQ(start + a.column, SavedColumn(folder));
    }
    std::error_code ec;
    fs::remove_all(base, ec);
}

// A second game on a folder another game holds shows why in its window and writes nothing
// there; once the other game lets the folder go, the same launch plays and saves.
TEST(ScriptedModeFolderHeld, ASecondGameSaysSoAndWritesNothing) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (CTest runs this under xvfb-run)";
    if (!std::getenv("DUNGEON_APP")) GTEST_SKIP() << "DUNGEON_APP does not name the game";
    const fs::path folder =
        fs::temp_directory_path() / ("dungeon-held-" + std::to_string(::getpid()));
    const fs::path shot = folder.string() + ".png";
    fs::create_directories(folder);
    const std::string command = GameCommand() + " --seed 7 --keys TS --frames 400 --data-dir \"" +
                                folder.string() + "\" --screenshot \"" + shot.string() + "\"";
    {
        const auto other = platform::LockDataFolder(folder.string());
        ASSERT_TRUE(other->Held());
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1)
            << "nothing but the lock file";
        SDL_Surface* picture = IMG_Load(shot.string().c_str());
        ASSERT_NE(picture, nullptr) << "the message was kept as the screenshot";
        bool lit = false;
        for (int y = 0; y < picture->h && !lit; y += 2)
            for (int x = 0; x < picture->w && !lit; x += 2) lit = At(picture, x, y).r > 128;
        SDL_FreeSurface(picture);
        EXPECT_TRUE(lit) << "the message's letters are on screen";
    }
    EXPECT_EQ(0, std::system(command.c_str()));
    EXPECT_TRUE(fs::exists(folder / "savedata.json"));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::remove(shot, ec);
}

}  // namespace
