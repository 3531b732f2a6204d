#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "persist/RunRecord.h"
#include "scene/HeadlessGame.h"

namespace Game {

// Plays a run record again in a headless game, one frame at a time: it opens the start screen,
// starts (or continues) the run with the record's random streams, presses what the player
// pressed on the frames they pressed it, and checks the floors and the end against the record.
class RunReplay {
public:
    struct Outcome {
        bool over = false;
        bool reproduced = false;
        std::string problem;      // why it was not, when it was not
        bool unplayable = false;  // the record cannot be played at all: no floor from its streams
        int64_t frame = -1;       // the run's frame at which it first went astray
        int32_t score = 0;
        int32_t floor = 0;
    };

    // Why this build cannot play the record, or nothing when it can.
    static std::optional<std::string> Refusal(const RunRecord& record);

    // Prepares the game's preferences, the ticket of a ranked run and, for a continued run,
    // its save; the game must not have ticked yet. With `ticketSeed`, a ranked run starts from
    // that seed whatever its record says (the server's own, for a run it verifies).
    RunReplay(HeadlessGame& game, RunRecord record,
              std::optional<uint64_t> ticketSeed = std::nullopt);

    // Plays one frame; false once the replay is over (see Result).
    bool Step();
    // Plays to the end.
    const Outcome& Play();
    const Outcome& Result() const { return outcome_; }
    // The run's frame reached so far (negative before its first floor), and its last frame.
    int64_t Frame() const { return frame_; }
    int64_t LastFrame() const { return record_.endFrame; }

private:
    enum class Phase { Launch, Start, Approach, Play, Over };

    void Tick();
    void Fail(std::string problem);
    void Launch();
    void Start();
    void Approach();
    void PlayFrame();
    void Feed(const RunRecord::Event& e);
    // Whether the state as this frame ended has the record's digest (or the record takes none
    // down); the replay fails when not.
    bool SameState();
    // Whether a floor was refused for its random stream; the replay then ends as unplayable.
    bool FloorRefused();
    void End();

    HeadlessGame& game_;
    RunRecord record_;
    Phase phase_ = Phase::Launch;
    int waited_ = 0;  // frames spent in the current phase before the run
    int64_t frame_ = -1;
    size_t nextEvent_ = 0;
    size_t nextFloor_ = 1;
    int64_t floorsSeen_ = 0;
    Outcome outcome_;
};

}  // namespace Game
