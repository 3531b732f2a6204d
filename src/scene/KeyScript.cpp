/*
 * Feed is called once for each frame and walks the script with index_ as the current key. A key
 * first runs its control steps, if it has any, then lasts its number of frames, then waits out a
 * transition; each stage returns true while it needs another frame. The counters for frames, waits
 * and steps belong to the current key and go back to 0 when the next one begins. Keys pressed in
 * one call are noted in release_ and let go at the start of the next. Waits are bounded by frame
 * counts, so a script moves on even when an advertisement or a transition does not finish.
 */
#include "scene/KeyScript.h"

#include <algorithm>
#include <optional>

#include "core/GameMain.h"
#include "core/Services.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Node.h"
#include "presentation/AnyThingSDK.h"

namespace Game {
namespace {

using engine::KeyCode;

std::optional<KeyCode> ArrowOf(char key) {
    switch (key) {
        case 'L':
        case 'l':
            return KeyCode::LeftArrow;
        case 'R':
        case 'r':
            return KeyCode::RightArrow;
        case 'U':
        case 'u':
            return KeyCode::UpArrow;
        case 'D':
        case 'd':
            return KeyCode::DownArrow;
        default:
            return std::nullopt;
    }
}

// True for any small letter, so callers pair it with ArrowOf, which leaves l, r, u and d as the
// throws.
bool IsThrow(char key) {
    return key >= 'a' && key <= 'z';
}

}  // namespace

// The lists are static, so the reference stays good while step_ counts through one over several
// frames. An unknown key gets the empty list too.
const std::vector<KeyScript::ControlStep>& KeyScript::ControlOf(char key) {
    using K = ControlStep::Kind;
    static const std::vector<ControlStep> none;
    static const std::vector<ControlStep> save{{K::Click, "SaveButton"}};
    static const std::vector<ControlStep> giveUp{{K::Click, "GiveUpButton"}};
    static const std::vector<ControlStep> restart{{K::Click, "RestartButton"}};
    static const std::vector<ControlStep> closeTip{{K::Click, "CloseGuidButton"}};
    static const std::vector<ControlStep> minimap{{K::Click, "MapButton"}};
    // The HUD's button opens the floor-bonus panel, whose own button asks for the
    // advertisement once it has loaded; the reward note opens the frame after the
    // advertisement has closed, and then it and the panel are closed.
    static const std::vector<ControlStep> floorBonus{{K::Click, "AdButton"},
                                                     {K::Frame},
                                                     {K::WaitForAd},
                                                     {K::Click, "ShowAdButton"},
                                                     {K::Frame},
                                                     {K::WatchAd},
                                                     {K::Frame},
                                                     {K::Click, "RewardOkButton"},
                                                     {K::Click, "CloseAdCanvasButton"}};
    static const std::vector<ControlStep> revive{{K::WaitForAd, nullptr, Config::ADType::Reborn},
                                                 {K::Click, "RebornWatchButton"},
                                                 {K::Frame},
                                                 {K::WatchAd}};
    switch (key) {
        case 'S':
            return save;
        case 'G':
            return giveUp;
        case 'N':
            return restart;
        case 'T':
            return closeTip;
        case 'M':
            return minimap;
        case 'A':
            return floorBonus;
        case 'W':
            return revive;
        default:
            return none;
    }
}

// An empty script passes.
bool KeyScript::IsValid(const std::string& keys) {
    return std::all_of(keys.begin(), keys.end(),
                       [](char c) { return c == '.' || ArrowOf(c) || !ControlOf(c).empty(); });
}

bool KeyScript::AdReady(Config::ADType ad) {
    const AnyThingSDK* sdk = AnyThingSDK::GetAnyThingSDK();
    return sdk && Services::Current().ads.IsReady(sdk->PlacementId(ad));
}

bool KeyScript::InTransition(const GameMain& g) {
    auto shown = [](const engine::Node* n) { return n && n->ActiveInHierarchy(); };
    // The end of a run keeps the cover up under its own screens: once the revive offer or the
    // game-over screen is there, the transition is over and the player has a choice to make.
    if (shown(g.rebornCanvas) || shown(g.gameOverPanel)) return false;
    // A load under way counts even while its cover is not shown, unless the game is over.
    return shown(g.loading) || (g.onLoad && !g.gameOver);
}

KeyScript::KeyScript(std::string keys, int framesPerKey, int maxTransitionFrames)
    : keys_(std::move(keys)),
      framesPerKey_(framesPerKey),
      maxTransitionFrames_(maxTransitionFrames) {}

// A throw needs two frames, one to arm it and one for the arrow.
int KeyScript::FramesOf(char key) const {
    // With framesPerKey_ at 1, 'L' lasts 1 frame and 'l' lasts 2; at 5 both last 5. The result is
    // at least 1, so each key takes a frame.
    return std::max(framesPerKey_, ArrowOf(key) && IsThrow(key) ? 2 : 1);
}

// For 'l', frame 0 presses Space and frame 1 presses Left, with Space still down; both are let go
// in the next Feed. 'L' presses Left on frame 0. Later frames of a key press nothing.
void KeyScript::Press(engine::Input& input, char key, int frame) {
    const std::optional<KeyCode> arrow = ArrowOf(key);
    if (!arrow) return;
    const int arrowFrame = IsThrow(key) ? 1 : 0;
    if (IsThrow(key) && frame == 0) input.KeyDown(KeyCode::Space);
    if (frame != arrowFrame) return;
    input.KeyDown(*arrow);
    release_.push_back(*arrow);
    if (IsThrow(key)) release_.push_back(KeyCode::Space);
}

bool KeyScript::Control(engine::Scene& scene, const std::vector<ControlStep>& steps) {
    auto shown = [&scene](const char* name) {
        const engine::Node* node = scene.FindByName(name);
        return node && node->ActiveInHierarchy();
    };
    // The frames a wait of so many seconds may take, at the pace of the transition limit.
    auto frames = [this](double seconds) {
        // The limit stands for kAdPlaySeconds: with 600 frames, 60 seconds gives 600 and 10
        // seconds gives 100.
        return static_cast<int>(maxTransitionFrames_ * seconds / kAdPlaySeconds);
    };
    while (step_ < steps.size()) {
        const ControlStep& s = steps[step_];
        switch (s.kind) {
            case ControlStep::Kind::WaitForAd:
                // When the frames run out the step is passed over and the clicks after it are
                // still tried.
                if (!AdReady(s.ad) && adFrames_ < frames(kAdOpenSeconds)) {
                    ++adFrames_;
                    return true;
                }
                adFrames_ = 0;
                ++step_;
                break;
            case ControlStep::Kind::Click:
                // A name not found is skipped, so the script does not stall on it.
                if (engine::Node* node = scene.FindByName(s.node)) scene.GetInput().Click(*node);
                ++step_;
                break;
            case ControlStep::Kind::Frame:
                // Moves on before returning, so that the next call resumes at the following step.
                ++step_;
                return true;
            case ControlStep::Kind::WatchAd:
                // First waits for the panel to appear, then, with the count begun again, for it to
                // go. If it did not appear in time, the second wait is passed at once.
                if (!adOpened_ && !shown(kAdPanel) && adFrames_ < frames(kAdOpenSeconds)) {
                    ++adFrames_;
                    return true;
                }
                if (!adOpened_) {
                    adOpened_ = true;
                    adFrames_ = 0;
                }
                if (shown(kAdPanel) && adFrames_ < frames(kAdPlaySeconds)) {
                    ++adFrames_;
                    return true;
                }
                adOpened_ = false;
                adFrames_ = 0;
                ++step_;
                break;
        }
    }
    return false;
}

bool KeyScript::Feed(engine::Scene& scene, bool inTransition) {
    engine::Input& input = scene.GetInput();
    // Letting go comes before new presses, so a key tapped twice in a row goes up before it goes
    // down again. It also runs after the last key, which frees what that key held.
    for (KeyCode k : release_) input.KeyUp(k);
    release_.clear();
    while (index_ < keys_.size()) {
        const char key = keys_[index_];
        const std::vector<ControlStep>& control = ControlOf(key);
        if (!control.empty() && Control(scene, control)) return true;
        // Control keys come here once their steps are done and, having no arrow, just use up their
        // frames.
        if (frame_ < FramesOf(key)) {
            Press(input, key, frame_++);
            return true;
        }
        if (inTransition && waited_ < maxTransitionFrames_) {
            ++waited_;
            return true;
        }
        // The loop takes up the next key within the same call, so no frame is lost between keys.
        // With 3 frames per key and no transition, "LR" presses on calls 1 and 4, and call 7
        // returns false.
        ++index_;
        frame_ = 0;
        waited_ = 0;
        step_ = 0;
    }
    return false;
}

}  // namespace Game
