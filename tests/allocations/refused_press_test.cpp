#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "actors/Player.h"
#include "core/Config.h"
#include "presentation/TypeWriter.h"
#include "support/TestWorld.h"

namespace {

using Dir = Game::Config::Dir;

struct RefusedPress {
    const char* name;
    std::vector<std::string> floor;  // the hero presses left, into what stands there
    int originI = 10;
    friend void PrintTo(const RefusedPress& p, std::ostream* os) { *os << p.name; }
};

class RefusedPresses : public ::testing::TestWithParam<RefusedPress> {};

// A press the floor refuses changes nothing: the hero bumps, the light looks again and finds
// what it found before. Once the first ones have warmed up what is reused, such a step and the
// frames until the next press take nothing from the heap.
TEST_P(RefusedPresses, AStepThatChangesNothingAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address checker every recycled block comes from the heap";
#endif
    testing_support::TestWorld w;
    w.StartRunInWindow(1080, 1920);
    w.LoadFloor(GetParam().floor, GetParam().originI, 10);
    w.Frames(120);
    const int x = w.Hero().cur_x, y = w.Hero().cur_y;
    auto refusedStep = [&w] {
        w.Step(Dir::L);
        w.Frames(41);  // 0.35 s of frames, until the next press
    };
    for (int warm = 0; warm < 3; ++warm) refusedStep();
    // Sounds stay registered until a sweep of the finished ones, every 120 s; after it the
    // next sounds reuse their entries. What the sound card heard is forgotten, so that the
    // record of the next sound fits in the room the earlier ones took.
    w.Seconds(121);
    w.Audio().ClearHistory();
    // The hero chats after 5 s without a word; the measured step comes just after a line, so
    // that no new text is being written meanwhile.
    const Game::TypeWriter& talk = *w.Find("textTalk")->GetComponent<Game::TypeWriter>();
    while (!talk.isActive) w.Frame();
    while (talk.isActive) w.Frame();
    const int64_t before = bench::Allocations();
    refusedStep();
    EXPECT_EQ(bench::Allocations() - before, 0);
    EXPECT_EQ(w.Hero().cur_x, x) << "the press was refused";
    EXPECT_EQ(w.Hero().cur_y, y);
}

INSTANTIATE_TEST_SUITE_P(IntoWhatBlocks, RefusedPresses,
                         ::testing::Values(RefusedPress{"Rock", {"#H..c", "#..S.", "#.e.>"}},
                                           RefusedPress{"AnEnemy", {"9H...", ".....", "c..S>"}},
                                           RefusedPress{"AShop", {"SH.e.", ".....", "c...>"}},
                                           RefusedPress{
                                               "TheEdgeOfTheGrid", {"H..e.", ".....", "c.S.>"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
