/*
 * Puts a short message on an empty scene and then sleeps until an event comes. Run draws once,
 * leaves at once in scripted mode, and otherwise alternates between SDL's blocking wait and Draw.
 * Draw measures the window and builds its text afresh each time, so no layout is kept between
 * calls.
 */
#include "FolderBusyWindow.h"

#include <algorithm>

#include "core/Texts.h"
#include "platform/engine/Log.h"
#include "platform/sdl/FontFinder.h"
#include "platform/sdl/Screenshot.h"
#include "scene/art/Art.h"

namespace desktop {
namespace {

// The window is drawn again only when the desktop asks for it: a slow pace is plenty.
constexpr int kFrameRate = 30;
// The message's letters: this many of them would fill the window's width.
constexpr int kLettersPerWidth = 30;

}  // namespace

std::vector<std::string> FolderBusyLines(Game::Language language, const std::string& folder) {
    const Game::TextTable& texts = Game::Texts::Of(language);
    return {std::string(texts.ui[static_cast<size_t>(Game::Txt::FolderInUse)]),
            engine::Log::Printable(folder),
            std::string(texts.ui[static_cast<size_t>(Game::Txt::FolderInUseClose)])};
}

FolderBusyWindow::FolderBusyWindow(const AppSettings& settings)
    : settings_(settings),
      window_(WindowOptions(settings, kFrameRate)),
      renderer_(window_.Renderer(), platform::sdl::FindFont(settings.font), Game::art::Bank()) {}

void FolderBusyWindow::Draw() {
    const SDL_Point px = window_.PixelSize();
    renderer_.BeginFrame();
    renderer_.Draw(blank_, px.x, px.y);
    // The letter size follows the window's width: 900 pixels give 900 / 30 = 30, and a window
    // under 30 pixels wide, which would divide to 0, gets 1.
    renderer_.DrawOverlay(FolderBusyLines(settings_.game.language, settings_.game.dataFolder),
                          px.y / 3, std::max(1, px.x / kLettersPerWidth));
    const bool kept = window_.BeginPicture();
    if (renderer_.FinishFrame(true, kept)) window_.Show(false);
}

int FolderBusyWindow::Run() {
    Draw();
    if (settings_.Scripted()) {
        if (!settings_.screenshot.empty())
            platform::sdl::SaveScreenshot(window_.Renderer(), settings_.screenshot);
        return 2;
    }
    SDL_Event e;
    // SDL_WaitEvent returns 0 on an error, which ends the loop too.
    while (SDL_WaitEvent(&e) != 0) {
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && !e.key.repeat) ||
            e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP)
            break;
        // A resize arrives as a window event, so the message is laid out again for the new size.
        if (e.type == SDL_WINDOWEVENT) Draw();
    }
    return 2;
}

}  // namespace desktop
