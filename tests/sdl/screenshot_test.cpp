#include "platform/sdl/Screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Offscreen.h"
#include "platform/engine/Log.h"

namespace {

namespace fs = std::filesystem;

// A picture asked for where a pipe or a folder stands is refused at once, with one log line; a
// plain path gets its picture.
TEST(Screenshot, IsKeptInAPlainFileAndRefusedWhereAPipeOrAFolderStands) {
    const fs::path dir = fs::temp_directory_path() / ("dungeon-shot-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = (dir / "fifo.png").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    desktop_test::Offscreen screen(8, 8);
    screen.Clear(10, 20, 30);
    struct Case {
        std::string path;
        bool kept;
    };
    const Case cases[] = {
        {(dir / "shot.png").string(), true}, {fifo, false}, {dir.string(), false}};
    engine::Log::SetStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::LogCapture log;
        EXPECT_EQ(platform::sdl::SaveScreenshot(screen.Renderer(), c.path), c.kept);
        EXPECT_EQ(log.Count("screenshot failed: " + c.path), c.kept ? 0 : 1);
    }
    engine::Log::SetStderr(true);
    EXPECT_GT(fs::file_size(dir / "shot.png"), 0u);
    fs::remove_all(dir);
}

}  // namespace
