// The key script as the game's keyboard sees it, frame by frame.
#include <gtest/gtest.h>

#include "platform/engine/Scene.h"
#include "scene/KeyScript.h"

namespace {

using engine::KeyCode;
using Game::KeyScript;

// One frame as letters: what was pressed this frame ("<" left, "^" up, " " space...) and
// what was held, e.g. "+< *< " for "left pressed and held".
std::string Frame(const engine::Input& in) {
    static const std::pair<KeyCode, char> keys[] = {{KeyCode::LeftArrow, '<'},
                                                    {KeyCode::RightArrow, '>'},
                                                    {KeyCode::UpArrow, '^'},
                                                    {KeyCode::DownArrow, 'v'},
                                                    {KeyCode::Space, '_'}};
    std::string out;
    for (auto [k, c] : keys) {
        if (in.GetKeyDown(k)) out += std::string("+") + c;
        if (in.GetKeyUp(k)) out += std::string("-") + c;
    }
    for (auto [k, c] : keys)
        if (in.GetKey(k)) out += std::string("*") + c;
    return out.empty() ? "." : out;
}

std::vector<std::string> Play(const std::string& keys, int framesPerKey,
                              const std::vector<bool>& transition = {}) {
    engine::Scene scene;
    KeyScript script(keys, framesPerKey, 3);
    std::vector<std::string> frames;
    for (size_t f = 0;; ++f) {
        const bool busy = f < transition.size() && transition[f];
        if (!script.Feed(scene, busy)) break;
        scene.Tick(1.0f / 120);
        frames.push_back(Frame(scene.GetInput()));
    }
    scene.Tick(1.0f / 120);  // the last release lands in the frame after the script
    frames.push_back(Frame(scene.GetInput()));
    return frames;
}

struct ScriptCase {
    const char* name;
    std::string keys;
    int framesPerKey;
    std::vector<std::string> frames;
};

class KeyScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScripts, PressTheKeysAPlayerWould) {
    const ScriptCase& c = GetParam();
    EXPECT_EQ(c.frames, Play(c.keys, c.framesPerKey));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyScripts,
    ::testing::Values(
        ScriptCase{"WalkIsATap", "L", 3, {"+<*<", "-<", ".", "."}},
        ScriptCase{"ThrowArmsTheSpaceBarFirst", "u", 3, {"+_*_", "+^*^*_", "-^-_", "."}},
        ScriptCase{"WaitPressesNothing", ".", 2, {".", ".", "."}},
        ScriptCase{"KeysFollowAtASteadyPace", "RD", 2, {"+>*>", "->", "+v*v", "-v", "."}},
        ScriptCase{
            "AThrowTakesTwoFramesEvenWhenKeysAreFaster", "d", 1, {"+_*_", "+v*v*_", "-v-_"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyScriptTransitions, TheNextKeyWaitsUntilTheTransitionIsOverOrTooLong) {
    // The first key starts a transition lasting two frames: the second key comes two frames
    // late. A transition that never ends is waited for three frames at most.
    EXPECT_EQ((std::vector<std::string>{"+<*<", "-<", ".", "+>*>", "->"}),
              Play("LR", 1, {false, true, true, false}));
    EXPECT_EQ((std::vector<std::string>{"+<*<", "-<", ".", ".", "+>*>", "->"}),
              Play("LR", 1, {false, true, true, true, true}));
}

TEST(KeyScriptLetters, OnlyTheScriptAlphabetIsValid) {
    EXPECT_TRUE(KeyScript::IsValid("LRUDlrud.SAWGNTM"));
    EXPECT_TRUE(KeyScript::IsValid(""));
    EXPECT_FALSE(KeyScript::IsValid("LRx"));
    EXPECT_FALSE(KeyScript::IsValid("Lq"));
    EXPECT_FALSE(KeyScript::IsValid("L R"));
}

}  // namespace
