// Every text of the screens fits the box it is drawn in, in Chinese and in English, measured
// with the game's font at the reference size: no word is cut through and no line falls below
// the box, where it would run into the next control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeysHelp.h"
#include "PauseMenu.h"
#include "core/SaveOutcome.h"
#include "core/Texts.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Text.h"
#include "platform/sdl/FontFinder.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextLines.h"
#include "sdl/Offscreen.h"
#include "support/TestWorld.h"

namespace {

using Game::Language;
using Game::Texts;
using Game::Txt;
using testing_support::TestWorld;

// Each test runs once per language on a fresh fixture. The world supplies the labels and their
// boxes, and the font cache only measures; nothing is drawn.
class TextsFit : public ::testing::TestWithParam<Language> {
protected:
    TextsFit() : screen(16, 16), fonts(screen.Renderer(), platform::sdl::FindFont("")) {}

    void SetUp() override {
        // The skip returns from here and the test body is not run, since without a font there are
        // no widths to compare.
        if (!fonts.HasFont()) GTEST_SKIP() << "no font";
        if (GetParam() == Language::English) {
            ASSERT_TRUE(w.Click("LanguageToggle"));
        }
        w.Frame();
        // Guards against a toggle that had no effect, which would let both runs measure the same
        // language and pass.
        ASSERT_EQ(GetParam(), Texts::Current());
    }

    // What is wrong with the label's text in its box; empty when it fits.
    std::string Misfit(const engine::Text& label) {
        const auto* rt = label.GetNode().GetComponent<engine::RectTransform>();
        // A label without a box, or with no text, counts as fitting.
        if (!rt || label.text.empty()) return {};
        const engine::Rect box = rt->WorldRect();
        const int px = label.fontSize;
        // The word check and the line breaking share this measure, so both use the label's own
        // size and weight.
        auto width = [&](const std::string& s) { return fonts.Width(s, px, label.bold); };
        std::string word;
        // The added space ends the last word, so "Play now" has "now" checked inside the loop too.
        // The test for 0x80 needs the cast to unsigned: where char is signed, the bytes of a
        // Chinese character are negative and would pass for letters.
        for (char c : label.text + ' ') {
            const bool ends = c == ' ' || c == '\n';
            // Only words of letters have to stay whole; Chinese breaks between any two.
            if (ends && !word.empty() && static_cast<unsigned char>(word[0]) < 0x80 &&
                width(word) > box.width)
                return "the word \"" + word + "\" is wider than the box";
            word = ends ? std::string() : word + c;
        }
        // The box width loses its fraction, so a box 200.6 wide is broken at 200, on the strict
        // side.
        const auto lines =
            platform::sdl::BreakLines(label.text, static_cast<int>(box.width), width);
        // Three lines of 40 make 120 and fail in a box 100 high; a text exactly as high as its box
        // fits.
        const int height = static_cast<int>(lines.size()) * fonts.LineHeight(px, label.bold);
        if (height > box.height)
            return std::to_string(lines.size()) + " lines, " + std::to_string(height) +
                   " high in a box " + std::to_string(static_cast<int>(box.height)) + " high";
        return {};
    }

    void ExpectAllFit(engine::Scene& scene) {
        // Expecting rather than asserting lets one run report every misfit, each with its reason.
        for (const engine::Text* label : scene.Root().GetComponentsInChildren<engine::Text>())
            EXPECT_EQ("", Misfit(*label)) << label->GetNode().Name() << ": " << label->text;
    }

    // Puts each text in the label that shows it now and then, and checks it there.
    void ExpectFitIn(const char* name, const std::vector<std::string>& texts) {
        engine::Node* node = w.Find(name);
        // A failed assertion leaves only this helper, so the calling test still goes on to its
        // next label.
        ASSERT_NE(nullptr, node) << name;
        auto* label = node->GetComponent<engine::Text>();
        ASSERT_NE(nullptr, label) << name;
        for (const std::string& text : texts) {
            label->text = text;
            EXPECT_EQ("", Misfit(*label)) << name << ": " << text;
        }
    }
    // Reads the language in force at the call, so it must run after SetUp has switched it.
    static std::string Text(Txt id) { return std::string(Texts::Get(id)); }

    TestWorld w;
    // Must stay declared before the fonts, which are built on its renderer and have to be
    // destroyed first.
    desktop_test::Offscreen screen;
    platform::sdl::TextCache fonts;
};

// Takes the labels as they stand after SetUp's frame; texts put in later are covered by the tests
// below.
TEST_P(TextsFit, OnEveryScreenAndDialog) {
    ExpectAllFit(w.scene);
}

TEST_P(TextsFit, InThePauseMenuWhicheverWayItLeaves) {
    desktop::PauseMenu menu(w.scene, [] {});
    menu.Open();
    ExpectAllFit(menu.GetScene());
    // The menu is measured once before a run and again with one started.
    w.StartRun();
    menu.Open();
    ExpectAllFit(menu.GetScene());
}

TEST_P(TextsFit, InTheLabelsThatChangeAsThePlayerGoes) {
    ExpectFitIn("adLeft", {Texts::Format(Txt::AdsLeft, {"1", "4"})});
    ExpectFitIn("textTips", {Text(Txt::AdTipsFloor), Text(Txt::AdTipsAll)});
    std::vector<std::string> saveNotes;
    // Listed by hand: a new outcome is checked only once it is added here.
    for (const Game::SaveOutcome outcome :
         {Game::SaveOutcome::Saved, Game::SaveOutcome::NoFloor, Game::SaveOutcome::FileNotWritten,
          Game::SaveOutcome::DigestNotKept})
        saveNotes.push_back(Game::SaveNote(outcome, Texts::Table()));
    ExpectFitIn("toastText", saveNotes);
    ExpectFitIn("offlineText", {Text(Txt::LeaderboardOffline)});
    ExpectFitIn("deleteErrorText", {Text(Txt::DeleteAccountFailed)});
    ExpectFitIn("offlineReason",
                {Text(Txt::OfflineNoServer), Text(Txt::OfflineBadSettings),
                 Text(Txt::OfflineWrongKey), Text(Txt::OfflineRefused), Text(Txt::OfflineTimedOut),
                 Text(Txt::OfflineUnknownHost), Text(Txt::OfflineTls), Text(Txt::OfflineNotServer),
                 Text(Txt::OfflineServerError), Text(Txt::OfflineUnreachable)});
    std::vector<std::string> refusals;
    // The service's longest refusal, which the Chinese screens show as it stands.
    for (Txt why :
         {Txt::NameEmpty, Txt::NameInvalid, Txt::NameTaken, Txt::TooManyTries, Txt::SignUpRefused})
        refusals.push_back(Texts::Format(why, {"217", "用户名只能包含可见字符，最多20个字"}));
    ExpectFitIn("errorText", refusals);
    // Copied from the table whole, so a tip added there is checked without a change here.
    std::vector<std::string> tips(Texts::Table().help.begin(), Texts::Table().help.end());
    ExpectFitIn("textGuid", tips);
}

TEST_P(TextsFit, WithThePlayersOwnKeysOnTheHowToPlayPage) {
    platform::sdl::KeyBindings keys;
    // Bind answers with an empty string when it accepts the keys; anything else ends the test and
    // is printed.
    ASSERT_EQ("", keys.Bind("throw", {"Left Shift"}));
    ASSERT_EQ("", keys.Bind("press", {"Keypad Enter"}));
    ASSERT_EQ("", keys.Bind("up", {"Up", "Keypad 8"}));
    ASSERT_EQ("", keys.Bind("minimap", {"Tab"}));
    ASSERT_EQ("", keys.Bind("screenshot", {"F12"}));
    desktop::NameBoundKeys(w.scene, keys);
    const engine::Text* controls = w.Find("controls")->GetComponent<engine::Text>();
    // Proves the new key names reached the label; otherwise the old text would be measured and
    // could pass.
    ASSERT_NE(std::string::npos, controls->text.find("Keypad Enter"));
    EXPECT_EQ("", Misfit(*controls)) << controls->text;
}

// The language code becomes the end of each test's name, so it must be unique and hold only
// characters that googletest allows there.
INSTANTIATE_TEST_SUITE_P(Languages, TextsFit,
                         ::testing::Values(Language::Chinese, Language::English),
                         [](const auto& info) { return std::string(Texts::Code(info.param)); });

}  // namespace
