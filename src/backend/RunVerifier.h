#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

// What playing a run record again gave.
struct RunVerdict {
    enum class Outcome {
        Reproduced,  // it arrived at the end the record claims
        Differs,     // it went astray, or arrived at another end
        TooCostly,   // it claims a longer run, or needed more processor time, than a record may
        Unplayable,  // not a record this game can play
    };
    Outcome outcome = Outcome::Unplayable;
    int64_t score = 0;    // the score the replay arrived at
    std::string problem;  // where and why it went astray
    // The text of the save the run left, which a continued run may go on from.
    std::optional<std::string> saved;
};

// Plays run records again with the game's own headless tool, each in a process of its own
// under a cap of processor time (from the run's claimed length) and of address space, at most
// `workers` at once; more records wait for a turn in the order they came, up to `queue` of
// them. An account has one record waiting or playing at a time, so no account holds the line.
class RunVerifier {
public:
    struct Options {
        std::string replayer;  // the dungeon-cli program
        int workers = 2;
        int queue = 32;
        int cpuSeconds = 10;  // the most any record may take
        int memoryMib = 512;  // address space of a replay; 0 sets none
    };
    // The longest run a record may claim: the record format's own cap (docs/run-record.md),
    // six hours at 120 frames a second.
    static constexpr int64_t kMaxFrames = int64_t{6} * 3600 * 120;

    // What became of the records handed in so far.
    struct Counts {
        uint64_t reproduced = 0, differs = 0, tooCostly = 0, unplayable = 0;
        uint64_t busy = 0;  // refused: the account had a record in the line
        uint64_t full = 0;  // refused: the line was full
    };

    explicit RunVerifier(Options options);

    bool Enabled() const { return !options_.replayer.empty(); }
    // Throws ApiError::Busy when the account has a record in the line already, and
    // ApiError::Unavailable when the line is full or no replayer is set.
    // A ranked run plays from `ticketSeed`, whatever seed its record names.
    RunVerdict Verify(const std::string& record, int64_t account, uint64_t ticketSeed);

    // The records waiting or playing now.
    int Depth() const;
    Counts Outcomes() const;

private:
    // The processor seconds a record claiming `frames` frames may take.
    int CpuSecondsFor(int64_t frames) const;
    // Waits for the record's turn; the ticket is then out of the line and the record playing.
    void WaitForTurn(int64_t account, int cpuSeconds);
    // The record is out of the line, with its outcome, or none when the replay failed to run.
    void Leave(int64_t account, std::optional<RunVerdict::Outcome> outcome);
    void Count(RunVerdict::Outcome outcome);  // under the lock
    RunVerdict Replay(const std::string& record, int cpuSeconds, uint64_t ticketSeed) const;

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    int running_ = 0;
    uint64_t nextTicket_ = 0;
    std::deque<uint64_t> line_;        // the tickets of the waiting records, oldest first
    std::map<int64_t, int> accounts_;  // account -> the processor seconds its record may take
    Counts counts_;
};

}  // namespace backend
