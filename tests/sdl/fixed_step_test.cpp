#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/FixedStep.h"

namespace {

using platform::sdl::FixedStep;

constexpr double kStep = 1.0 / 120;

struct Case {
    const char* name;
    std::vector<double> frames;  // real seconds of each displayed frame
    double speed;
    std::vector<int> steps;  // steps run after each frame
};

class FixedStepCases : public testing::TestWithParam<Case> {};

TEST_P(FixedStepCases, RunsWholeStepsOfRealTime) {
    FixedStep step(kStep, 8);
    const Case& c = GetParam();
    std::vector<int> got;
    for (double seconds : c.frames) got.push_back(step.Advance(seconds, c.speed));
    EXPECT_EQ(got, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepCases,
    testing::Values(
        Case{"OneStepPerFrameAt120", {kStep, kStep, kStep}, 1, {1, 1, 1}},
        // A 60 Hz display runs two steps a frame; a 144 Hz one now and then none.
        Case{"TwoStepsPerFrameAt60", {1.0 / 60, 1.0 / 60}, 1, {2, 2}},
        Case{
            "FastDisplaySkipsSteps", {1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144}, 1, {0, 1, 1, 1}},
        // Fractions of a step are owed, not lost.
        Case{"RemaindersAddUp",
             {0.6 * kStep, 0.6 * kStep, 0.6 * kStep, 0.2 * kStep},
             1,
             {0, 1, 0, 1}},
        // A stall runs the cap and forgets the rest, so the game does not race afterwards.
        Case{"StallIsCapped", {2.0, kStep}, 1, {8, 1}},
        Case{"NegativeTimeRunsNothing", {-1.0, kStep}, 1, {0, 1}},
        Case{"ReplaySpeedRunsMoreSteps", {kStep, kStep}, 4, {4, 4}},
        Case{"ReplaySpeedRaisesTheCap", {1.0}, 4, {32}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
