// The how-to-play pages name the keys the player plays with: the game's own text while the
// keys are the ones it comes with, the player's keys in both languages once they are not.
#include <gtest/gtest.h>

#include <string>

#include "KeysHelp.h"
#include "PauseMenu.h"
#include "core/Texts.h"
#include "platform/engine/Text.h"
#include "support/TestWorld.h"

namespace {

using Game::Texts;
using Game::Txt;
using testing_support::TestWorld;

std::string Controls(engine::Scene& scene) {
    engine::Node* node = scene.FindByName("controls");
    return node ? node->GetComponent<engine::Text>()->text : "(no controls paragraph)";
}

TEST(KeysHelp, KeepsTheGamesOwnWordsForTheKeysItComesWith) {
    TestWorld w;
    desktop::PauseMenu menu(w.scene, [] {});
    desktop::NameBoundKeys(w.scene, platform::sdl::KeyBindings{});
    desktop::NameBoundKeys(menu.GetScene(), platform::sdl::KeyBindings{});
    menu.Open();
    EXPECT_EQ(Texts::Get(Txt::Controls), Controls(w.scene));
    EXPECT_EQ(Texts::Get(Txt::Controls), Controls(menu.GetScene()));
}

TEST(KeysHelp, NamesThePlayersKeysOnBothPagesInEitherLanguage) {
    TestWorld w;
    desktop::PauseMenu menu(w.scene, [] {});
    platform::sdl::KeyBindings keys;
    ASSERT_EQ("", keys.Bind("throw", {"Left Shift"}));
    ASSERT_EQ("", keys.Bind("up", {"Up", "I"}));
    ASSERT_EQ("", keys.Bind("minimap", {"Tab"}));
    ASSERT_EQ("", keys.Bind("screenshot", {"M"}));  // the map had M; it plays Tab alone now
    desktop::NameBoundKeys(w.scene, keys);
    desktop::NameBoundKeys(menu.GetScene(), keys);

    for (bool english : {false, true}) {
        if (english) {
            ASSERT_TRUE(w.Click("LanguageToggle"));
            w.Frame();
        }
        menu.Open();
        for (engine::Scene* scene : {&w.scene, &menu.GetScene()}) {
            const std::string text = Controls(*scene);
            SCOPED_TRACE(text);
            EXPECT_NE(std::string::npos, text.find("Up/I Down/S Left/A Right/D"));
            EXPECT_NE(std::string::npos, text.find("Left Shift +"));
            EXPECT_NE(std::string::npos, text.find("Tab "));
            EXPECT_NE(std::string::npos, text.find("M "));
            EXPECT_EQ(std::string::npos, text.find("Space"));
            EXPECT_EQ(std::string::npos, text.find("WASD"));
            // The page reads in the language chosen.
            EXPECT_EQ(english, text.find("hold to go on") != std::string::npos);
        }
    }
}

}  // namespace
