/*
 * Checks the tip panel and the typewriter that fills it, along with the hero's speech line that
 * uses the same writer. Tip requests go out through the notification center, the guide manager
 * found in the test world shows or drops them, and its writer then spells the text out frame by
 * frame. The manager's memory of closed tips is checked both in its map and in the stored
 * preferences. The later tests drive a writer on a node of its own, so that timing, labels and
 * sounds can be measured apart from the game's panels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "actors/Player.h"
#include "core/Config.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Text.h"
#include "platform/storage/MemoryPreferences.h"
#include "presentation/GuidManager.h"
#include "presentation/TypeWriter.h"
#include "support/TestWorld.h"

using Game::Config;
using Game::GuidManager;
using Game::TypeWriter;
using testing_support::TestWorld;
using Tip = Config::HELP_TYPE;

namespace {

// The length of one test frame in seconds. It must match the step that TestWorld advances by,
// because WriteOut turns frames into seconds with it and the timing bounds allow for it.
constexpr double kDt = 1.0 / 120;

GuidManager& GuidOf(TestWorld& w) {
    return *w.Find("GuidManager")->GetComponent<GuidManager>();
}

// Asks for a tip the way the game does, by event. The dispatch runs inside this call, so tests
// look at the panel straight afterwards without a frame in between.
void PostTip(Tip tip) {
    Game::NotificationCenter::Get().PostDispatchEvent(
        Game::ENotificationMsgType::EGuidShow,
        std::make_shared<Game::EventArgsHelpIndex>(static_cast<int32_t>(tip)));
}

// The texts are indexed by the enum's value, so Config::help has to stay in HELP_TYPE order.
std::string HelpText(Tip tip) {
    return std::string(Config::help[static_cast<size_t>(tip)]);
}

// The panel is up and its writer is on the tip's text.
bool Showing(TestWorld& w, Tip tip) {
    // This compares the words the writer was given, not the label, so it holds from the moment a
    // tip opens, before a character is written.
    GuidManager& guid = GuidOf(w);
    return guid.isShow && guid.guidCanvas->ActiveSelf() && guid.textGuid->words == HelpText(tip);
}

bool PanelUp(TestWorld& w) {
    return GuidOf(w).guidCanvas->ActiveSelf();
}

// The cap is 7200 frames, a minute at kDt, so a stuck writer fails instead of hanging. A fatal
// assertion here leaves only this helper; the calling test carries on.
void FinishWriting(TestWorld& w, const TypeWriter& writer) {
    for (int n = 0; writer.isActive && n < 120 * 60; ++n) w.Frame();
    ASSERT_FALSE(writer.isActive) << "the text was never finished";
}

void CloseTip(TestWorld& w) {
    ASSERT_TRUE(w.Click("CloseGuidButton"));
    w.Frame();
}

// ---- The tip manager ------------------------------------------------------------------------

TEST(Tips, TheFirstTipIsWrittenOnThePanelWhenTheRunStarts) {
    TestWorld w;
    EXPECT_FALSE(PanelUp(w));
    w.StartRun();
    GuidManager& guid = GuidOf(w);
    EXPECT_TRUE(Showing(w, Tip::First));
    EXPECT_FALSE(guid.ShopHelp->ActiveSelf());
    FinishWriting(w, *guid.textGuid);
    EXPECT_EQ(guid.textGuid->myText->text, HelpText(Tip::First));
}

TEST(Tips, AClosedTipIsNeverShownAgainWhileAnOpenOneComesBackAfterARestart) {
    // Declared outside the inner block so that it outlives the first world: destroying that world
    // and building another on the same preferences stands for a restart.
    platform::MemoryPreferences prefs;
    TestWorld::Options options;
    options.prefs = &prefs;
    {
        TestWorld w(options);
        w.StartRun();
        ASSERT_TRUE(Showing(w, Tip::First));
        FinishWriting(w, *GuidOf(w).textGuid);
        CloseTip(w);
        EXPECT_FALSE(PanelUp(w));
        EXPECT_FALSE(GuidOf(w).isShow);
        // The stored key is "teach" followed by the tip's index, here 0 for the first tip.
        EXPECT_EQ(prefs.GetInt("teach0"), 1);

        PostTip(Tip::First);
        EXPECT_FALSE(PanelUp(w)) << "closed tips stay closed within the same launch";
        // The game ends while the coin tip is still on screen.
        PostTip(Tip::Coin);
        EXPECT_TRUE(Showing(w, Tip::Coin));
    }
    TestWorld w(options);
    w.StartRun();
    EXPECT_FALSE(PanelUp(w));
    // The run's own request for the first tip found the stored key, so the tip was entered as seen
    // without opening the panel.
    EXPECT_TRUE(GuidOf(w).guidMap.contains(0));
    PostTip(Tip::Coin);
    EXPECT_TRUE(Showing(w, Tip::Coin)) << "a tip that was never closed is shown again";
}

TEST(Tips, ARequestWhileATipIsUpIsDroppedAndTheNextSightingAsksAgain) {
    TestWorld w;
    w.StartRun();
    ASSERT_TRUE(Showing(w, Tip::First));
    GuidManager& guid = GuidOf(w);
    FinishWriting(w, *guid.textGuid);
    // The hero starts at column 1 and the coin lies at column 4, so the two steps below end at
    // column 3, beside the coin but not on it.
    w.LoadFloor({"######", "#H..c#", "######"});
    w.Step(Config::Dir::R);  // the coin comes into the light
    EXPECT_TRUE(Showing(w, Tip::First));
    EXPECT_EQ(guid.curIndex, 0);
    // A dropped request must leave no entry in the map, or the tip would count as seen and the
    // later sighting could not show it.
    EXPECT_FALSE(guid.guidMap.contains(1));

    CloseTip(w);
    w.Step(Config::Dir::R);  // still in the light: the coin asks again
    w.Frames(2);
    EXPECT_TRUE(Showing(w, Tip::Coin));
    EXPECT_EQ(guid.curIndex, 1);
}

// A coin that comes into the light as the hero falls does not lay its tip over the revive
// offer; the next sighting after the revival tells of it.
TEST(Tips, NoTipOverTheReviveOfferButAfterTheRevival) {
    TestWorld w;
    w.StartRun();
    CloseTip(w);
    // One more than the hero has, so the loss is sure to bring him down.
    w.Hero().LoseCoin(w.Hero().hp + 1);
    w.Seconds(2);
    ASSERT_TRUE(w.Find("rebornCanvas")->ActiveInHierarchy());
    PostTip(Tip::Coin);
    w.Frame();
    EXPECT_FALSE(PanelUp(w));
    EXPECT_FALSE(GuidOf(w).guidMap.contains(1));

    Game::NotificationCenter::Get().PostDispatchEvent(Game::ENotificationMsgType::EADRewardReborn);
    w.Frame();
    PostTip(Tip::Coin);
    EXPECT_TRUE(Showing(w, Tip::Coin));
}

TEST(Tips, ATipWithAStoredKeyIsEnteredAsSeenAndNotShown) {
    TestWorld w;
    // The key is stored before the request, since the request is what looks it up. No run is
    // started, so the first tip is not in the way.
    w.Prefs().SetInt("teach2", 1);
    GuidManager& guid = GuidOf(w);
    PostTip(Tip::Enemy);
    EXPECT_FALSE(PanelUp(w));
    EXPECT_FALSE(guid.isShow);
    EXPECT_TRUE(guid.guidMap.contains(2));
    EXPECT_EQ(guid.curIndex, 2);
    PostTip(Tip::Coin);
    EXPECT_TRUE(Showing(w, Tip::Coin));
}

TEST(Tips, OnlyTheShopTipShowsTheShopIllustration) {
    TestWorld w;
    GuidManager& guid = GuidOf(w);
    // Shop comes first so that the next tip also proves the illustration is hidden again. Each tip
    // must be closed before the following request, which would otherwise be dropped.
    for (Tip tip : {Tip::Shop, Tip::NextLevel, Tip::First, Tip::Coin, Tip::Enemy}) {
        SCOPED_TRACE(static_cast<int>(tip));
        PostTip(tip);
        ASSERT_TRUE(Showing(w, tip));
        EXPECT_EQ(guid.ShopHelp->ActiveSelf(), tip == Tip::Shop);
        FinishWriting(w, *guid.textGuid);
        CloseTip(w);
    }
}

// A player who closes a tip at once meets the next tip with its own text, written from its
// start, not the rest of the closed one.
TEST(Tips, APanelClosedMidTextLeavesTheNextTipItsOwnText) {
    TestWorld w;
    GuidManager& guid = GuidOf(w);
    PostTip(Tip::First);
    w.Frames(20);
    CloseTip(w);
    PostTip(Tip::Coin);
    EXPECT_TRUE(Showing(w, Tip::Coin));
    EXPECT_EQ(guid.textGuid->myText->text, "");
    w.Frames(20);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // label is a prefix of the coin text. An empty label passes too.
    EXPECT_EQ(HelpText(Tip::Coin).rfind(guid.textGuid->myText->text, 0), 0u)
        << guid.textGuid->myText->text;
    FinishWriting(w, *guid.textGuid);
    EXPECT_EQ(guid.textGuid->myText->text, HelpText(Tip::Coin));
}

// The handler runs within the post, so its failed cast reaches the caller as an exception, and the
// panel stays down.
TEST(Tips, ATipRequestOfTheWrongKindIsAnInvalidCast) {
    TestWorld w;
    EXPECT_THROW(Game::NotificationCenter::Get().PostDispatchEvent(
                     Game::ENotificationMsgType::EGuidShow,
                     std::make_shared<Game::EventArgsDir>(Config::Dir::L)),
                 std::bad_cast);
    EXPECT_FALSE(PanelUp(w));
}

// ---- The typewriter -------------------------------------------------------------------------

// A tip-style writer on a label of its own; the hero's bubble is hidden so that its idle chatter
// does not mix into the blips counted here.
class TypeWriterTest : public ::testing::Test {
protected:
    // The node is inactive while it is put together, so the writer first wakes with its label
    // present and isPlayer already false.
    TypeWriterTest() {
        w.Find("textTalk")->SetActive(false);
        node.SetActive(false);
        label = &node.AddComponent<engine::Text>();
        writer = &node.AddComponent<TypeWriter>();
        writer->isPlayer = false;
        node.SetActive(true);
    }

    // Counts from the start of the world, so callers compare before and after.
    int Blips() { return w.Audio().Count("event:/talk"); }

    // Ticks until the text is written, keeping every label the writer showed on the way.
    std::vector<std::string> WriteOut(double& seconds) {
        // Starts with the current label and adds an entry only on a change. Two characters written
        // in one frame would show up as a missing entry.
        std::vector<std::string> shown{label->text};
        int frames = 0;
        while (writer->isActive && frames < 120 * 60) {
            w.Frame();
            ++frames;
            if (label->text != shown.back()) shown.push_back(label->text);
        }
        seconds = frames * kDt;
        return shown;
    }

    TestWorld w;
    engine::Node& node = w.scene.CreateNode("writer", w.Refs().canvas);
    engine::Text* label = nullptr;
    TypeWriter* writer = nullptr;
};

TEST_F(TypeWriterTest, WritesOneCharacterPerDelayWithABlipOnEverySecond) {
    struct Case {
        std::string text;
        std::vector<std::string> labels;
        int blips;
    };
    // Blips are half the characters, rounded down: 10 give 5, 4 give 2, 1 gives none. The Chinese
    // line checks that whole characters are written, not single bytes.
    const Case cases[] = {
        {"0123456789",
         {"", "0", "01", "012", "0123", "01234", "012345", "0123456", "01234567", "012345678",
          "0123456789"},
         5},
        {"金币，好", {"", "金", "金币", "金币，", "金币，好"}, 2},
        {"a", {"", "a"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int blipsBefore = Blips();
        writer->ShowText(c.text);
        double seconds = 0;
        EXPECT_EQ(WriteOut(seconds), c.labels);
        const double chars = static_cast<double>(c.labels.size() - 1);
        EXPECT_GE(seconds, chars * 0.4 - 1e-9);
        // Each character may run over its 0.4 s delay by up to one frame: ten characters take
        // between 4 and about 4.08 s.
        EXPECT_LE(seconds, chars * (0.4 + kDt) + 1e-9);
        EXPECT_EQ(Blips() - blipsBefore, c.blips);
        EXPECT_EQ(writer->currentPos, 0);
    }
}

TEST_F(TypeWriterTest, ANewTextWhileWritingIsIgnored) {
    writer->ShowText("abcd");
    w.Seconds(0.5);
    writer->ShowText("xyz");
    double seconds = 0;
    WriteOut(seconds);
    EXPECT_EQ(label->text, "abcd");
    EXPECT_EQ(writer->words, "abcd");
}

TEST_F(TypeWriterTest, AHiddenWriterWaitsAndGoesOnWhereItStopped) {
    writer->ShowText("abcdef");
    // Characters are due at about 0.4 and 0.8 s and the third at 1.2 s, so 0.85 s falls safely
    // between.
    w.Seconds(0.85);  // two characters
    ASSERT_EQ(label->text, "ab");
    node.SetActive(false);
    // Long enough for the whole text to be finished if the writer kept running while hidden.
    w.Seconds(3);
    node.SetActive(true);
    EXPECT_EQ(label->text, "ab");
    w.Seconds(0.41);
    EXPECT_EQ(label->text, "abc");
    double seconds = 0;
    WriteOut(seconds);
    EXPECT_EQ(label->text, "abcdef");
}

TEST(SpeechBubble, SaysANewLineFiveSecondsAfterTheLastOneWasWritten) {
    TestWorld w;
    auto& bubble = *w.Find("textTalk")->GetComponent<TypeWriter>();
    // The test does not fix which line is said, so it checks only that the line is one of the
    // configured talks.
    auto isTalk = [](const std::string& line) {
        return std::find(Config::talks.begin(), Config::talks.end(), line) != Config::talks.end();
    };
    ASSERT_TRUE(bubble.isPlayer);
    ASSERT_TRUE(bubble.isActive) << "the hero starts talking as soon as the bubble is up";
    EXPECT_TRUE(isTalk(bubble.words));

    const double begun = w.scene.GetTime().time;
    while (bubble.isActive) w.Frame();
    const double finished = w.scene.GetTime().time;
    EXPECT_EQ(bubble.myText->text, bubble.words);
    while (!bubble.isActive) w.Frame();
    const double next = w.scene.GetTime().time;

    EXPECT_GE(next - finished, 5.0 - 1e-6);
    // Two frames of slack cover the rounding of both moments to whole frames.
    EXPECT_LE(next - finished, 5.0 + 2 * kDt);
    EXPECT_GT(next - begun, 5.5) << "the idle time counts from the end of writing";
    EXPECT_TRUE(isTalk(bubble.words));
    EXPECT_EQ(bubble.myText->text, "");
}

}  // namespace
