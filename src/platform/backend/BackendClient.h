#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/BackendConfig.h"
#include "platform/backend/BackendError.h"

namespace platform {

struct BackendUser {
    std::string objectId;
    std::string username;
};

// A ranked run's start, issued by the server to the signed-in player: the run is played from
// `seed`, and its record names the ticket so that the server replays it from the same seed.
struct RunTicket {
    std::string id;
    uint64_t seed = 0;
    bool operator==(const RunTicket&) const = default;
};

struct LeaderboardEntry {
    int rank = 0;  // counted from 0
    BackendUser user;
    double value = 0;
    // The server reproduced the value itself by playing the player's run record again.
    bool verified = false;
};

struct LeaderboardQuery {
    std::string statistic;
    std::string memberType;
    int version = -1;
    int skip = 0;
    int limit = 100;
    std::vector<std::string> selectKeys;
};

// The cloud back-end client: users, saved objects, user statistics and leaderboards. Every
// answer is delivered on the frame thread; an error carries the service's code and message.
class BackendClient {
public:
    using Done = std::function<void(std::optional<BackendError>)>;
    using UserDone = std::function<void(std::optional<BackendError>, std::optional<BackendUser>)>;
    using EntriesDone =
        std::function<void(std::optional<BackendError>, std::vector<LeaderboardEntry>)>;

    virtual ~BackendClient() = default;
    virtual void Initialize(const BackendConfig& config, Done done) = 0;
    virtual void CurrentUser(UserDone done) = 0;
    virtual void SaveObject(const std::string& className,
                            const std::map<std::string, std::string>& fields, Done done) = 0;
    // On success the new user is the current one. An empty password asks the client for the
    // install's own random one.
    virtual void SignUp(const std::string& username, const std::string& password, Done done) = 0;
    virtual void UpdateStatistics(const BackendUser& user,
                                  const std::map<std::string, double>& statistics, bool overwrite,
                                  Done done) = 0;
    // A finished run's record with the score it claims; the server plays it again, and only a
    // score it reproduces reaches the board. `verified` tells which it was.
    using RunDone = std::function<void(std::optional<BackendError>, bool verified)>;
    virtual void SubmitRun(const BackendUser& user, int64_t score, const std::string& record,
                           RunDone done) = 0;
    // A ticket for the user's next ranked run.
    using TicketDone = std::function<void(std::optional<BackendError>, std::optional<RunTicket>)>;
    virtual void RequestTicket(const BackendUser& user, TicketDone done) = 0;
    // Deletes the signed-in account, its entry on the board and what it saved; on success
    // there is no current user, and the next launch signs up anew.
    virtual void DeleteAccount(Done done) = 0;
    virtual void LeaderboardResults(const LeaderboardQuery& query, EntriesDone done) = 0;
    virtual void LeaderboardAroundUser(const LeaderboardQuery& query, EntriesDone done) = 0;
    // Runs the callbacks of the answers that have arrived; the frame loop calls it once a
    // frame. A client that answers at once has nothing to deliver.
    virtual void DeliverAnswers() {}
};

// The client of a build with no back-end configured: every call fails at once.
class NoBackend final : public BackendClient {
public:
    void Initialize(const BackendConfig&, Done done) override { done(Offline()); }
    void CurrentUser(UserDone done) override { done(Offline(), std::nullopt); }
    void SaveObject(const std::string&, const std::map<std::string, std::string>&,
                    Done done) override {
        done(Offline());
    }
    void SignUp(const std::string&, const std::string&, Done done) override { done(Offline()); }
    void UpdateStatistics(const BackendUser&, const std::map<std::string, double>&, bool,
                          Done done) override {
        done(Offline());
    }
    void SubmitRun(const BackendUser&, int64_t, const std::string&, RunDone done) override {
        done(Offline(), false);
    }
    void RequestTicket(const BackendUser&, TicketDone done) override {
        done(Offline(), std::nullopt);
    }
    void DeleteAccount(Done done) override { done(Offline()); }
    void LeaderboardResults(const LeaderboardQuery&, EntriesDone done) override {
        done(Offline(), {});
    }
    void LeaderboardAroundUser(const LeaderboardQuery&, EntriesDone done) override {
        done(Offline(), {});
    }

private:
    static BackendError Offline() { return {-1, "no back-end configured", NoAnswer::Unusable}; }
};

}  // namespace platform
