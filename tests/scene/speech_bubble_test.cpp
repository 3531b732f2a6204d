#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "actors/Shop.h"
#include "core/Util.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Scene.h"
#include "presentation/TypeWriter.h"
#include "scene/SpeechBubble.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

struct Floor {
    const char* name;
    std::vector<std::string> rows;
};

// The middle of a cell, where its number is drawn, in world units.
engine::Rect NumberOf(int i, int j) {
    const engine::Vec3 c = Game::Util::ToRealPos(i, j, 0);
    return {c.x - 0.4f, c.y - 0.4f, 0.8f, 0.8f};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Whether the cell shows a number the player can see: an enemy's points, a shop's price, a
// coin. What the hero's light has not reached yet shows nothing.
bool ShowsNumber(const TestWorld& w, int i, int j) {
    const Game::DungeonObjBase* obj = w.EnemyAt(i, j);
    if (!obj) obj = w.ShopAt(i, j);
    if (!obj) obj = w.CoinAt(i, j);
    return obj && obj->VisualShown();
}

// The hero stands next to enemies, shops and coins on every side the bubble could take.
const Floor kFloors[] = {
    {"enemy right above, shop beside",
     {"..........",  //
      "....5.....",  //
      "....HS....",  //
      ".........."}},
    {"shop above, enemy below",
     {"..........",  //
      "...S......",  //
      "....H.....",  //
      "....3.....",  //
      ".........."}},
    {"numbers above and below",
     {"...........",  //
      "..4.4.4.4..",  //
      ".S.S.S.S.S.",  //
      ".....H.....",  //
      "..1.2.3.4..",  //
      ".c.c.c.c.c.",  //
      "..........."}},
    {"crowded all round",
     {"...........",  //
      "...........",  //
      "...........",  //
      "...2.2.2...",  //
      "..S.S.S.S..",  //
      "...c.H.c...",  //
      "..1.2.3.4..",  //
      "...S.S.S...",  //
      "...........",  //
      "...........",  //
      "..........."}},
};

struct Window {
    int width, height;
};
const Window kWindows[] = {{540, 960}, {1080, 1920}, {1280, 800}, {400, 960}};

}  // namespace

// The hero's speech must leave the numbers that every decision depends on readable.
TEST(SpeechBubble, CoversNoEnemyShopOrCoinNextToTheHero) {
    for (const Window& window : kWindows) {
        for (const Floor& floor : kFloors) {
            SCOPED_TRACE(std::string(floor.name) + " at " + std::to_string(window.width) + "x" +
                         std::to_string(window.height));
            TestWorld w;
            w.StartRunInWindow(window.width, window.height);
            const int i0 = 27, j0 = 28;
            w.LoadFloor(floor.rows, i0, j0);
            w.Seconds(3);  // the camera settles, the lights come on, the hero speaks

            auto& bubble = *w.Find("talkBubble")->GetComponent<Game::SpeechBubble>();
            const engine::Rect box = bubble.WorldBox();
            ASSERT_GT(box.width, 0) << "the hero says something";
            int numbers = 0;
            for (size_t row = 0; row < floor.rows.size(); ++row) {
                for (size_t col = 0; col < floor.rows[row].size(); ++col) {
                    const int i = i0 + static_cast<int>(col), j = j0 + static_cast<int>(row);
                    if (!ShowsNumber(w, i, j)) continue;
                    ++numbers;
                    EXPECT_FALSE(Overlap(box, NumberOf(i, j)))
                        << "covers the number at row " << row << ", column " << col;
                }
            }
            EXPECT_GE(numbers, 2) << "the floor shows numbers around the hero";
            // And it covers the hero no more than the numbers.
            const engine::Vec3 h = w.Hero().GetNode().WorldPosition();
            EXPECT_FALSE(Overlap(box, {h.x - 0.4f, h.y - 0.4f, 0.8f, 0.8f}));
        }
    }
}

// Where nothing is in the way the bubble keeps its place just above the hero.
TEST(SpeechBubble, StandsAboveTheHeroOnAnOpenFloor) {
    TestWorld w;
    w.StartRun();
    w.Click("CloseGuidButton");
    w.LoadFloor({".......", ".......", "...H...", ".......", "......."}, 29, 30);
    w.Seconds(3);
    auto& bubble = *w.Find("talkBubble")->GetComponent<Game::SpeechBubble>();
    EXPECT_EQ(bubble.CurrentSpot(), Game::SpeechBubble::Spot::Above);
    const engine::Rect box = bubble.WorldBox();
    const engine::Vec3 h = w.Hero().GetNode().WorldPosition();
    EXPECT_GT(box.y, h.y + 0.5f);
    EXPECT_LT(box.y, h.y + 1.0f);
}

// The backing fits the line being said: wider for a longer line, and back again for a short
// one.
TEST(SpeechBubble, FitsEachNewLine) {
    TestWorld w;
    w.StartRun();
    w.Click("CloseGuidButton");
    w.LoadFloor({".......", ".......", "...H...", ".......", "......."}, 29, 30);
    auto& writer = *w.Find("textTalk")->GetComponent<Game::TypeWriter>();
    const auto& bubble = *w.Find("talkBubble")->GetComponent<Game::SpeechBubble>();
    auto widthSaying = [&](const std::string& words) {
        writer.OnFinish();
        writer.ShowText(words);
        w.Seconds(0.5);
        return bubble.WorldBox().width;
    };
    const float shortLine = widthSaying("Coins, coins.");
    const float longLine = widthSaying("Who left all these coins lying about down here?");
    EXPECT_GT(longLine, shortLine);
    EXPECT_EQ(widthSaying("Coins, coins."), shortLine);
    EXPECT_LT(widthSaying("Hm."), shortLine);
}

namespace {

using Dir = Game::Config::Dir;
using Spot = Game::SpeechBubble::Spot;

// The cells of the floor whose number the box hides.
std::vector<std::string> HiddenNumbers(const TestWorld& w, const engine::Rect& box) {
    std::vector<std::string> hidden;
    for (int i = 0; i < Game::Config::MAX_I; ++i)
        for (int j = 0; j < Game::Config::MAX_J; ++j)
            if (ShowsNumber(w, i, j) && Overlap(box, NumberOf(i, j)))
                hidden.push_back(std::to_string(i) + "," + std::to_string(j));
    return hidden;
}

// The hero at (30, 29) says a long line, wide enough to span five cells above it.
constexpr int kI0 = 25, kJ0 = 27;
constexpr int kHeroI = 30, kHeroJ = 29;

struct Change {
    const char* name;
    std::vector<std::string> rows;  // with its top left cell at (kI0, kJ0), rock all round
    void (*change)(TestWorld& w);
    bool movesOff;  // a number comes to stand where the bubble was
};

const Change kChanges[] = {
    {"an enemy walks in under it",
     {"1..........",  //
      "#####.#####",  //
      "#####H#####",  //
      "#####.#####"},
     [](TestWorld& w) {
         // Down and up again while the enemy comes along the top row and into the cell above.
         for (int k = 0; k < 16 && !(w.Hero().cur_y == kHeroJ && w.EnemyAt(kHeroI, kHeroJ - 1));
              ++k) {
             w.Step(w.Hero().cur_y == kHeroJ ? Dir::D : Dir::U);
             w.Seconds(0.4);
         }
         ASSERT_NE(w.EnemyAt(kHeroI, kHeroJ - 1), nullptr);
         ASSERT_EQ(w.Hero().cur_y, kHeroJ);
     },
     true},
    {"a coin drops where it stands",
     {"###########",  //
      "#####.#####",  //
      "#####H#####",  //
      "###########"},
     [](TestWorld& w) {
         // The drop lands on a random cell within reach: the cell above is the only floor there.
         for (int k = 0; k < 10 && !w.CoinAt(kHeroI, kHeroJ - 1); ++k)
             w.Map().AddCoinDrop(1, kHeroI, kHeroJ - 1);
         ASSERT_NE(w.CoinAt(kHeroI, kHeroJ - 1), nullptr) << "the only floor cell within reach";
     },
     true},
    {"a new floor has a shop where it stood",
     {"...........",  //
      "...........",  //
      ".....H.....",  //
      "..........."},
     [](TestWorld& w) {
         w.LoadFloor({"...........",  //
                      ".....S.....",  //
                      ".....H.....",  //
                      "..........."},
                     kI0, kJ0);
     },
     true},
    {"an enemy beside it eats a coin",
     {"...........",  //
      "...........",  //
      ".....H.c1..",  //
      "..........."},
     [](TestWorld& w) {
         w.Step(Dir::L);
         ASSERT_NE(w.EnemyAt(kHeroI + 2, kHeroJ), nullptr);
         w.Seconds(2);  // the coin's object is gone: a look at it would read freed memory
     },
     false},
};

}  // namespace

// The bubble looks again at what stands near it whenever the floor's cells change: a number
// that comes under it sends it elsewhere, and an object that is gone is not looked at again.
TEST(SpeechBubble, FollowsWhatComesAndGoesNearIt) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.StartRun();
        w.Click("CloseGuidButton");
        w.LoadFloor(c.rows, kI0, kJ0);
        auto& writer = *w.Find("textTalk")->GetComponent<Game::TypeWriter>();
        writer.isPlayer = false;  // no idle line cuts in
        writer.OnFinish();
        writer.ShowText("Who left all these coins lying about down here?");
        writer.OnFinish();
        w.Seconds(1);
        const auto& bubble = *w.Find("talkBubble")->GetComponent<Game::SpeechBubble>();
        ASSERT_EQ(bubble.CurrentSpot(), Spot::Above);
        const engine::Rect before = bubble.WorldBox();

        c.change(w);
        w.Seconds(0.5);
        EXPECT_EQ(HiddenNumbers(w, bubble.WorldBox()), std::vector<std::string>{});
        if (c.movesOff) {
            EXPECT_FALSE(HiddenNumbers(w, before).empty()) << "a number came there";
        }
        EXPECT_EQ(bubble.CurrentSpot() != Spot::Above, c.movesOff);
    }
}
