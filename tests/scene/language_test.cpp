// The language switch of the start screen: every screen says its texts in the language chosen,
// at once, while what the game logs and stores stays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "core/GameMain.h"
#include "core/Texts.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Text.h"
#include "platform/engine/Toggle.h"
#include "presentation/GuidManager.h"
#include "presentation/TypeWriter.h"
#include "support/TestWorld.h"

namespace {

using Game::kChinese;
using Game::kEnglish;
using Game::Language;
using Game::Texts;
using Game::Txt;
using testing_support::TestWorld;

// Prefers the text of a child called "label" and falls back to the node itself. A missing node or
// text comes back as a message, so a failed comparison prints which one was absent.
std::string LabelOf(TestWorld& w, const char* name) {
    engine::Node* node = w.Find(name);
    if (!node) return "no " + std::string(name);
    if (engine::Node* label = node->Find("label")) node = label;
    auto* text = node->GetComponent<engine::Text>();
    return text ? text->text : "no text on " + std::string(name);
}

// A click flips the toggle, so "on" is the state expected afterwards and not a state to set:
// passing the current one fails. The ASSERTs end only this helper, and the calling test runs on.
void ChooseEnglish(TestWorld& w, bool on) {
    ASSERT_TRUE(w.Click("LanguageToggle"));
    w.Frame();
    ASSERT_EQ(on, w.Find("LanguageToggle")->GetComponent<engine::Toggle>()->IsOn());
}

TEST(Language, TheSwitchChangesEveryScreenAtOnceAndBack) {
    TestWorld w;
    ASSERT_EQ(Language::Chinese, Texts::Current());
    EXPECT_EQ("开始冒险", LabelOf(w, "StartButton"));

    ChooseEnglish(w, true);
    EXPECT_EQ(Language::English, Texts::Current());
    // The start screen, a hidden dialog, the how-to-play page with its tips, the sign-up hint.
    EXPECT_EQ("Start Adventure", LabelOf(w, "StartButton"));
    EXPECT_EQ("English", LabelOf(w, "LanguageToggle"));
    EXPECT_EQ("Play Again", LabelOf(w, "RestartButton"));
    EXPECT_EQ(kEnglish.help[3], LabelOf(w, "tip3"));
    // The hint belongs to the input field and is no label, so it is read from the field's
    // placeholder.
    EXPECT_EQ("Name", w.Find("input")->GetComponent<engine::InputField>()->placeholder);

    ChooseEnglish(w, false);
    EXPECT_EQ("开始冒险", LabelOf(w, "StartButton"));
    EXPECT_EQ(kChinese.help[3], LabelOf(w, "tip3"));
    EXPECT_EQ("名字", w.Find("input")->GetComponent<engine::InputField>()->placeholder);
}

// The page's turn button says where it goes in the language chosen after it was turned.
TEST(Language, TheHowToPlayPageTurnsInTheLanguageChosen) {
    TestWorld w;
    ASSERT_TRUE(w.Click("HowToPlayButton"));
    w.Frame();
    ASSERT_TRUE(w.Click("HowTurnButton"));
    w.Frame();
    EXPECT_EQ("上一页", LabelOf(w, "HowTurnButton"));
    ASSERT_TRUE(w.Click("HowCloseButton"));
    w.Frame();
    ChooseEnglish(w, true);
    // The page was left turned when it closed, yet the button offers the next page again: the
    // caption follows both the return to the first page and the new language.
    EXPECT_EQ("Next Page", LabelOf(w, "HowTurnButton"));
    ASSERT_TRUE(w.Click("HowToPlayButton"));
    w.Frame();
    ASSERT_TRUE(w.Click("HowTurnButton"));
    w.Frame();
    EXPECT_EQ("Previous Page", LabelOf(w, "HowTurnButton"));
}

TEST(Language, TheTipsAndTheHerosLinesAreInEnglish) {
    TestWorld w;
    ChooseEnglish(w, true);
    w.StartRun();
    const auto& guid = *w.Find("GuidManager")->GetComponent<Game::GuidManager>();
    ASSERT_TRUE(guid.isShow);
    EXPECT_EQ(kEnglish.help[0], guid.textGuid->words);
    const auto& bubble = *w.Find("textTalk")->GetComponent<Game::TypeWriter>();
    // Each pass first lets the line in progress end, then waits for the next to begin, so three
    // separate lines are looked at. The test does not foresee which line comes, only that it is in
    // the English table.
    for (int n = 0; n < 3; ++n) {
        while (bubble.isActive) w.Frame();
        while (!bubble.isActive) w.Frame();
        EXPECT_NE(kEnglish.talks.end(),
                  std::find(kEnglish.talks.begin(), kEnglish.talks.end(), bubble.words))
            << bubble.words;
    }
}

// The same run in both languages logs the same lines and leaves the same save file and marks.
TEST(Language, LogAndStoredValuesDoNotChangeWithIt) {
    struct Outcome {
        std::vector<std::string> log;
        std::string save;
        int highScore;
        bool firstTipSeen;
    };
    // Each call plays in a world of its own, so the two runs share no preferences or files through
    // it. EXPECT stands here because a gtest ASSERT returns without a value, which a lambda
    // returning an Outcome cannot do.
    auto play = [](bool english) {
        TestWorld w;
        if (english) ChooseEnglish(w, true);
        w.StartRun();
        EXPECT_TRUE(w.Click("CloseGuidButton"));
        for (Game::Config::Dir d :
             {Game::Config::Dir::L, Game::Config::Dir::L, Game::Config::Dir::D})
            w.Step(d);
        w.Seconds(1);
        EXPECT_TRUE(w.Click("SaveButton"));
        w.Seconds(1);
        w.Game().GoGameOver();
        w.Seconds(3);
        std::ifstream in(w.DataFolder() / "savedata.json");
        return Outcome{w.Log().Lines(), std::string(std::istreambuf_iterator<char>(in), {}),
                       w.Prefs().GetInt("highScore"), w.Prefs().HasKey("teach0")};
    };
    const Outcome zh = play(false), en = play(true);
    EXPECT_EQ(zh.log, en.log);
    // Two unreadable files would compare equal as empty texts, so one must be shown to hold
    // something. The mark of the first tip is checked for the same reason: two missing marks would
    // agree as well.
    EXPECT_FALSE(zh.save.empty());
    EXPECT_EQ(zh.save, en.save);
    EXPECT_EQ(zh.highScore, en.highScore);
    EXPECT_TRUE(zh.firstTipSeen);
    EXPECT_EQ(zh.firstTipSeen, en.firstTipSeen);
}

}  // namespace
