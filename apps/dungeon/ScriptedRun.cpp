/*
 * Drives the game from a script by queueing input before each frame. BeforeFrame moves through
 * three phases: it clicks the start button until the click lands on a shown one, answers the save
 * offer and waits out the transition, then feeds the key script. Clicks go through the pointer
 * router at the place where the control is drawn.
 */
#include "ScriptedRun.h"

#include "core/GameMain.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Scene.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/PointerRouter.h"
#include "platform/sdl/UiBox.h"

namespace desktop {
ScriptedRun::ScriptedRun(std::string keys, int framesPerKey, int maxTransitionFrames,
                         int64_t frames, SaveOffer offer)
    : script_(std::move(keys), framesPerKey, maxTransitionFrames),
      maxTransitionFrames_(maxTransitionFrames),
      frames_(frames),
      offer_(offer) {}

bool ScriptedRun::ClickAt(engine::Scene& scene, const char* name,
                          platform::sdl::PointerRouter& pointer, SDL_Point window) {
    engine::Node* button = scene.FindByName(name);
    if (!button || !button->ActiveInHierarchy()) return false;
    std::optional<platform::sdl::UiBox> box = platform::sdl::UiBox::Of(*button);
    // The button's position is in canvas units, so the nearest ancestor with a Canvas supplies the
    // reference size needed to turn its middle into window pixels.
    engine::Node* canvasNode = button;
    while (canvasNode && !canvasNode->GetComponent<engine::Canvas>())
        canvasNode = canvasNode->Parent();
    if (!box || !canvasNode) return false;
    const auto* canvas = canvasNode->GetComponent<engine::Canvas>();
    const auto view = platform::sdl::CanvasView::Fit(canvas->referenceWidth,
                                                     canvas->referenceHeight, window.x, window.y);
    const engine::Rect r = box->Rect();
    const SDL_FPoint at = view.ToWindow(engine::Vec2{r.x + r.width / 2, r.y + r.height / 2});
    pointer.Down(scene, platform::sdl::PointerRouter::kMouse, at, window);
    pointer.Up(scene, platform::sdl::PointerRouter::kMouse, at, window);
    return true;
}

void ScriptedRun::BeforeFrame(engine::Scene& scene, platform::sdl::PointerRouter& pointer,
                              SDL_Point window) {
    const Game::GameMain* game = Game::GameMain::GetGameMain();
    switch (phase_) {
        case Phase::AtStartScreen:
            if (ClickAt(scene, "StartButton", pointer, window)) phase_ = Phase::Starting;
            return;
        case Phase::Starting:
            // Once the answer is clicked the frame ends here, so that click is handled before the
            // transition is looked at.
            if (!answered_ && offer_ != SaveOffer::Ask) {
                const char* answer =
                    offer_ == SaveOffer::Continue ? "ContinueButton" : "NewRunButton";
                if (ClickAt(scene, answer, pointer, window)) {
                    answered_ = true;
                    return;
                }
            }
            // The click lands in the frame after it was made; from then on the cover is up.
            if (game && Game::KeyScript::InTransition(*game) && ++waited_ < maxTransitionFrames_)
                return;
            phase_ = Phase::Playing;
            [[fallthrough]];
        case Phase::Playing:
            script_.Feed(scene, game && Game::KeyScript::InTransition(*game));
            return;
    }
}

}  // namespace desktop
