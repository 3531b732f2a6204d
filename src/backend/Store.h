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
    // The user and everything of theirs: sessions, statistics, verified runs and saved objects.
    virtual void DeleteUser(int64_t userId) = 0;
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
    // A value the server reproduced by playing the user's run record again.
    virtual void AddVerifiedRun(int64_t userId, double value) = 0;
    // The reproduced values of the users of `ids`, as (user, value) pairs.
    virtual std::vector<std::pair<int64_t, double>> VerifiedRuns(
        const std::vector<int64_t>& ids) = 0;
};

}  // namespace backend
