#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

// What playing a run record again gave.
struct RunVerdict {
    enum class Outcome {
        Reproduced,  // it arrived at the end the record claims
        Differs,     // it went astray, or arrived at another end
        TooCostly,   // it needed more processor time than a record may
        Unplayable,  // not a record this game can play
    };
    Outcome outcome = Outcome::Unplayable;
    int64_t score = 0;    // the score the replay arrived at
    std::string problem;  // where and why it went astray
    // The text of the save the run left, which a continued run may go on from.
    std::optional<std::string> saved;
};

// Plays run records again with the game's own headless tool, each in a process of its own
// under a processor-time cap, at most `workers` at once; more records wait for a turn, up to
// `queue` of them.
class RunVerifier {
public:
    struct Options {
        std::string replayer;  // the dungeon-cli program
        int workers = 2;
        int queue = 32;
        int cpuSeconds = 10;
    };

    explicit RunVerifier(Options options);

    bool Enabled() const { return !options_.replayer.empty(); }
    // Plays a ranked run from `ticketSeed`, whatever seed its record names. Throws
    // ApiError::Unavailable when the queue is full or no replayer is set.
    RunVerdict Verify(const std::string& record, uint64_t ticketSeed);

private:
    RunVerdict Replay(const std::string& record, uint64_t ticketSeed) const;

    Options options_;
    std::mutex mutex_;
    std::condition_variable turn_;
    int running_ = 0;
    int waiting_ = 0;
};

}  // namespace backend
