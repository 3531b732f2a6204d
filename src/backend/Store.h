#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace backend {

struct StoredUser {
    int64_t id = 0;
    std::string objectId;
    std::string username;
    std::string passwordHash;
};

// A signed-in session: its user and when it was last seen in use (seconds since the epoch).
struct StoredSession {
    int64_t userId = 0;
    int64_t lastUsed = 0;
};

// One entry of a leaderboard: the value and the order in which it was reached (smaller is
// earlier), so that ties keep their order across restarts.
struct ScoreWrite {
    int64_t userId = 0;
    double value = 0;
    int64_t seq = 0;
};

// What claiming a run ticket for a record found.
struct TicketClaim {
    enum class State {
        Unknown,   // no such ticket was issued
        Foreign,   // it was issued to another account
        Spent,     // another record was verified on it
        Busy,      // this very record is being verified on it right now
        Answered,  // this very record was verified on it already: `answer` is what was said
        Claimed,   // it is this record's now
    };
    State state = State::Unknown;
    std::string answer;

    // A ticket as the store holds it.
    struct Seen {
        int64_t userId = 0;
        std::optional<std::string> recordHash;  // the record that claimed it
        int64_t claimedAt = 0;                  // Unix seconds
        std::optional<std::string> answer;      // what its record was answered
    };
    // What a claim of the ticket for `recordHash` by `userId` finds; Claimed means the store
    // is to write the claim.
    static TicketClaim Of(const Seen& seen, int64_t userId, const std::string& recordHash,
                          int64_t staleBefore);
};

// An entry with its place on the board, counted from 0.
struct RankedEntry {
    int64_t userId = 0;
    double value = 0;
    int64_t seq = 0;
    int64_t rank = 0;
};

// A ServerReport object with the name of the player it came from (empty when it came from no
// signed-in player) and when it was stored, in seconds since the epoch.
struct StoredReport {
    std::string words;
    std::string username;
    int64_t createdAt = 0;
};

// The store cannot answer (disk full, database locked for too long, connection lost).
struct StoreFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the server keeps users, sessions, objects and statistics. Every call is one
// transaction that is durable when it returns; calls may come from many threads at once.
// Failures throw StoreFailure and leave nothing of the call behind.
class Store {
public:
    virtual ~Store() = default;

    // The new user, signed in with the session whose token hashes to `tokenHash`; nothing
    // when `nameKey` is taken.
    virtual std::optional<StoredUser> CreateUser(const std::string& username,
                                                 const std::string& nameKey,
                                                 const std::string& passwordHash,
                                                 const std::string& tokenHash) = 0;
    virtual std::optional<StoredUser> UserByNameKey(const std::string& nameKey) = 0;
    virtual std::optional<StoredUser> UserById(int64_t id) = 0;
    // The users of `ids` that exist, in any order, read in one go (a page of the board).
    virtual std::vector<StoredUser> UsersByIds(const std::vector<int64_t>& ids) = 0;
    virtual void AddSession(const std::string& tokenHash, int64_t userId) = 0;
    virtual std::optional<StoredSession> Session(const std::string& tokenHash) = 0;
    // Moves the session's last use on to `when`.
    virtual void TouchSession(const std::string& tokenHash, int64_t when) = 0;
    virtual void EndSession(const std::string& tokenHash) = 0;
    // The user's new password hash; every session of the user ends, and the one whose token
    // hashes to `tokenHash` begins.
    virtual void ReplacePassword(int64_t userId, const std::string& passwordHash,
                                 const std::string& tokenHash) = 0;
    // The new object's id.
    virtual std::string SaveObject(const std::string& className, const std::string& words,
                                   std::optional<int64_t> userId) = 0;
    // All of `writes` in one transaction. A write replaces a user's entry only when it is
    // better: a higher value, or the same value reached earlier.
    virtual void WriteScores(const std::string& statistic,
                             const std::vector<ScoreWrite>& writes) = 0;
    // The user's entry, if there is one.
    virtual std::optional<ScoreWrite> Score(const std::string& statistic, int64_t userId) = 0;
    virtual void ForEachScore(const std::string& statistic,
                              const std::function<void(const ScoreWrite&)>& visit) = 0;
    // The board as the store orders it, for while the rank index is being filled: higher
    // values first, then whoever reached the value first. Each goes through an index of the
    // order, though a rank costs a count of the entries before it.
    virtual std::vector<RankedEntry> ScoreRange(const std::string& statistic, int64_t first,
                                                int64_t count) = 0;
    virtual std::optional<RankedEntry> ScoreRank(const std::string& statistic, int64_t userId) = 0;
    virtual int64_t ScoreCount(const std::string& statistic) = 0;
    // Takes the user off every board: their entries and verified runs. The entries removed.
    virtual int64_t RemoveScores(int64_t userId) = 0;
    // Deletes the user with their sessions, entries, verified runs and objects; whether the
    // user existed.
    virtual bool DeleteUser(int64_t userId) = 0;
    // Up to `limit` ServerReport objects, newest first.
    virtual std::vector<StoredReport> Reports(int64_t limit) = 0;
    // A trivial query that fails fast when the store does not answer (the health check).
    virtual void Ping() = 0;
    // A value the server reproduced by playing the user's run record again.
    virtual void AddVerifiedRun(int64_t userId, double value) = 0;
    // The reproduced values of the users of `ids`, as (user, value) pairs.
    virtual std::vector<std::pair<int64_t, double>> VerifiedRuns(
        const std::vector<int64_t>& ids) = 0;

    // The secret that the seeds of run tickets are drawn from: made at random on first use, and
    // the same afterwards for every server on this store.
    virtual std::string Secret() = 0;
    virtual void AddTicket(const std::string& ticketId, int64_t userId) = 0;
    // Claims the user's ticket for the record whose SHA-256 is `recordHash`. A claim left
    // unanswered since before `staleBefore` (Unix seconds: a server that died verifying) is
    // taken over.
    virtual TicketClaim ClaimTicket(const std::string& ticketId, int64_t userId,
                                    const std::string& recordHash, int64_t staleBefore) = 0;
    // Keeps the answer given to the claimed ticket's record; without one, the claim is dropped
    // and the ticket can be claimed again (the record could not be verified for now).
    virtual void SettleTicket(const std::string& ticketId,
                              const std::optional<std::string>& answer) = 0;
    // The saves (by the SHA-256 of their text) that the user's verified runs left, each of
    // which one continued run may go on from.
    virtual void AddRunSave(int64_t userId, const std::string& saveHash) = 0;
    virtual bool HasRunSave(int64_t userId, const std::string& saveHash) = 0;
    // Whether the save was there to take; it is gone afterwards.
    virtual bool TakeRunSave(int64_t userId, const std::string& saveHash) = 0;
};

}  // namespace backend
