/*
 * Drives the sign-up panel against a scripted back-end, with no server involved. Each test builds
 * a TestWorld on a ScriptedBackend, types a name into the panel, clicks the button and runs a
 * frame so the click is handled. The back-end records each sign-up and hands out queued errors in
 * order, and the tests then compare the panel, the log and the game's user with that script.
 */
#include "online/Login.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/GameMain.h"
#include "core/Texts.h"
#include "support/ScriptedBackend.h"
#include "support/TestWorld.h"

using namespace Game;
using testing_support::ScriptedBackend;
using testing_support::TestWorld;

namespace {

// A node that was not found counts as not shown, so EXPECT_FALSE also passes when the node is
// absent.
bool Shown(const engine::Node* node) {
    return node && node->ActiveSelf();
}

// A first launch: the back-end answers and knows nobody, so the sign-up panel is open.
struct FirstLaunch {
    // Declared before the world, which is given a pointer to it: members are destroyed in reverse
    // order, so the back-end outlives the world.
    ScriptedBackend backend;
    std::unique_ptr<TestWorld> world;

    FirstLaunch() {
        TestWorld::Options options;
        options.backend = &backend;
        world = std::make_unique<TestWorld>(options);
    }
    Login& Panel() { return *world->Game().loginPanel->GetComponent<Login>(); }
    void Type(const std::string& name) { Panel().input->text = name; }
    // The frame carries out the click, so results can be checked on return. A failed assertion
    // here leaves only this helper, not the calling test.
    void PressSignUp() {
        ASSERT_TRUE(world->Click("SignUpButton"));
        world->Frame();
    }
};

TEST(SignUp, RefusedNameKeepsThePanelWithTheServiceMessageAndAnotherNameGetsIn) {
    FirstLaunch launch;
    TestWorld& w = *launch.world;
    ASSERT_TRUE(Shown(w.Game().loginPanel));
    ASSERT_FALSE(Shown(w.Game().gameStartPanel));
    launch.backend.signUpErrors = {{202, "用户名已被占用"}};

    launch.Type(" ann ");
    launch.PressSignUp();
    ASSERT_EQ(launch.backend.signUps.size(), 1u);
    EXPECT_EQ(launch.backend.signUps[0].username, " ann ");  // as typed, untrimmed
    EXPECT_TRUE(w.Log().Contains(" ann "));
    EXPECT_TRUE(w.Log().Contains("202 : 用户名已被占用"));
    EXPECT_EQ(launch.Panel().errorText->text, "用户名已被占用");
    EXPECT_TRUE(Shown(w.Game().loginPanel));
    EXPECT_FALSE(Shown(w.Game().gameStartPanel));
    EXPECT_FALSE(w.Game().user.has_value());

    // Taken after the refusal, so the difference of 2 below comes from the successful sign-up
    // alone.
    const int music = w.Audio().Count("event:/bgm");
    launch.Type("bob");
    launch.PressSignUp();
    EXPECT_FALSE(Shown(w.Game().loginPanel));
    EXPECT_TRUE(Shown(w.Game().gameStartPanel));
    ASSERT_TRUE(w.Game().user.has_value());
    EXPECT_EQ(w.Game().user->username, "bob");
    // The user look-up opens the start screen and the sign-up opens it once more.
    EXPECT_EQ(w.Audio().Count("event:/bgm"), music + 2);
    EXPECT_TRUE(w.Game().serverFine);
}

// In English the player reads why in English; the log keeps the service's own words.
TEST(SignUp, InEnglishARefusalIsToldInEnglish) {
    // The world is built before the switch to English, so the refusal text must be chosen when it
    // is shown, not at launch.
    FirstLaunch launch;
    TestWorld& w = *launch.world;
    Texts::Use(Language::English);
    const struct {
        int code;
        const char* shown;
    } cases[] = {{202, "That name is taken"},
                 {217, "Visible characters only, 20 at most"},
                 {500, "Sign-up failed (error 500)"}};
    // Queued up front: the three presses below take 202, 217 and 500 in turn. The last has no
    // wording of its own and shows its number.
    for (const auto& c : cases) launch.backend.signUpErrors.push_back({c.code, "服务的原话"});
    for (const auto& c : cases) {
        launch.Type("ann");
        launch.PressSignUp();
        EXPECT_EQ(c.shown, launch.Panel().errorText->text);
        EXPECT_TRUE(w.Log().Contains(std::to_string(c.code) + " : 服务的原话"));
    }
    // The language is not tied to this world, so it is put back for the tests that follow.
    Texts::Use(Language::Chinese);
}

TEST(SignUp, PasswordIsTheBuildsOwnOrEmptyForTheClientsRandomOne) {
    // Each password gets a new back-end and world, so exactly one recorded sign-up is expected per
    // pass.
    for (const std::string password : {"", "246810"}) {
        ScriptedBackend backend;
        TestWorld::Options options;
        options.backend = &backend;
        TestWorld w(options);
        w.GetServices().settings.signUpPassword = password;
        w.Game().loginPanel->GetComponent<Login>()->input->text = "cat";
        ASSERT_TRUE(w.Click("SignUpButton"));
        w.Frame();
        ASSERT_EQ(backend.signUps.size(), 1u);
        EXPECT_EQ(backend.signUps[0].password, password);
    }
}

TEST(SignUp, NoAnswerFromTheServiceLeavesThePanelAsItWas) {
    FirstLaunch launch;
    TestWorld& w = *launch.world;
    platform::BackendError unreachable{-1, "Couldn't connect to server",
                                       platform::NoAnswer::Refused};
    launch.backend.signUpErrors = {unreachable};
    // A marker text: it would vanish if the panel were cleared or given a message, so finding it
    // again shows the panel was left alone.
    launch.Panel().errorText->text = "earlier text";

    launch.Type("ann");
    launch.PressSignUp();
    EXPECT_EQ(launch.Panel().errorText->text, "earlier text");
    EXPECT_FALSE(w.Log().Contains("-1 : Couldn't connect to server"));
    EXPECT_TRUE(Shown(w.Game().loginPanel));
    EXPECT_FALSE(Shown(w.Game().gameStartPanel));
}

}  // namespace
