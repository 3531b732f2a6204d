#pragma once

#include <cstdint>
#include <optional>

#include "core/SaveOutcome.h"

namespace Game {

// The run's advertisement allowances that a continued save brings back.
struct RunAllowances {
    int32_t adFloorTimes = 0;
    int32_t adAllTimes = 0;
    int32_t adRebornTimes = 0;
};

// What the run controller asks of the floors; the map controller answers, wired by the scene
// builder. Every build finishes within the call.
class Floors {
public:
    virtual ~Floors() = default;

    // A new run: the hero back to its starting numbers, floor 1 built.
    virtual void FirstLevel() = 0;
    // One floor down: the hero keeps its numbers, a fresh floor is built.
    virtual void NextLevel() = 0;
    // Rebuilds the saved floor and hero and hands back the run's allowances from the save;
    // nothing when the save could not be read back (a fresh first floor stands instead).
    virtual std::optional<RunAllowances> LoadSave() = 0;
    // A save is there to continue: its file exists and its integrity check accepts it.
    virtual bool HasSave() const = 0;
    // Saves the live run; the run controller hands over its own allowances to keep with it.
    // Without a floor there is no run to save, and nothing is written.
    virtual SaveOutcome GenSaveData(const RunAllowances& run) const = 0;
    // Starts both gameplay streams afresh from `seed`, so that a ranked run plays out from the
    // seed its ticket names.
    virtual void SeedRun(uint64_t seed) = 0;
    // Clears the floor and forgets it (leaving a run for the start screen).
    virtual void LeaveFloor() = 0;
};

}  // namespace Game
