#include "scene/KeyScript.h"

#include <algorithm>
#include <optional>

#include "core/GameMain.h"
#include "platform/engine/Node.h"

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

bool IsThrow(char key) {
    return key >= 'a' && key <= 'z';
}

}  // namespace

bool KeyScript::IsValid(const std::string& keys) {
    return std::all_of(keys.begin(), keys.end(), [](char c) { return c == '.' || ArrowOf(c); });
}

bool KeyScript::InTransition(const GameMain& g) {
    auto shown = [](const engine::Node* n) { return n && n->ActiveInHierarchy(); };
    // The end of a run keeps the cover up under its own screens: once the revive offer or the
    // game-over screen is there, the transition is over and the player has a choice to make.
    if (shown(g.rebornCanvas) || shown(g.gameOverPanel)) return false;
    return shown(g.loading) || (g.onLoad && !g.gameOver);
}

KeyScript::KeyScript(std::string keys, int framesPerKey, int maxTransitionFrames)
    : keys_(std::move(keys)),
      framesPerKey_(framesPerKey),
      maxTransitionFrames_(maxTransitionFrames) {}

// A throw needs two frames, one to arm it and one for the arrow.
int KeyScript::FramesOf(char key) const {
    return std::max(framesPerKey_, ArrowOf(key) && IsThrow(key) ? 2 : 1);
}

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

bool KeyScript::Feed(engine::Input& input, bool inTransition) {
    for (KeyCode k : release_) input.KeyUp(k);
    release_.clear();
    while (index_ < keys_.size()) {
        const char key = keys_[index_];
        if (frame_ < FramesOf(key)) {
            Press(input, key, frame_++);
            return true;
        }
        if (inTransition && waited_ < maxTransitionFrames_) {
            ++waited_;
            return true;
        }
        ++index_;
        frame_ = 0;
        waited_ = 0;
    }
    return false;
}

}  // namespace Game
