#pragma once

namespace platform::sdl {

// Turns the real time that passes between displayed frames into whole simulation steps of a
// fixed length, so that what happens in the game depends only on the frame numbers at which
// its inputs arrived, never on how fast the machine draws. A stall (a dragged window, a
// debugger) runs at most `maxSteps` steps and forgets the rest, so the game never races to
// catch up.
class FixedStep {
public:
    FixedStep(double stepSeconds, int maxSteps);

    // `seconds` of real time have passed: the number of steps to run now. `speed` plays the
    // game that many times faster (a replay); the cap grows with it.
    int Advance(double seconds, double speed = 1);

private:
    double step_;
    int maxSteps_;
    double owed_ = 0;  // simulated seconds not yet stepped
};

}  // namespace platform::sdl
