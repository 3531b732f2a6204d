/*
 * Stands in for the back-end in tests: the test fills in the answers beforehand, and each
 * operation notes its request and then calls `done` before returning. Because the request is noted
 * first, a callback already finds it in the lists. Sign-ups and run submissions use up a list of
 * errors in turn, while the other operations give the same scripted answer until the test changes
 * it. Signing up and deleting the account also change the current user, which later CurrentUser
 * calls report.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"

namespace testing_support {

// A back-end that answers at once, as the test told it to, and keeps every request it got.
class ScriptedBackend final : public platform::BackendClient {
public:
    using Error = std::optional<platform::BackendError>;

    struct SavedObject {
        std::string className;
        std::map<std::string, std::string> fields;
    };
    struct StatisticsUpdate {
        platform::BackendUser user;
        std::map<std::string, double> statistics;
        bool overwrite = true;
    };

    // The script: what each operation answers.
    Error initializeError;
    // While this is set, CurrentUser reports no user even if `currentUser` holds one. With both
    // empty, it answers with neither an error nor a user.
    Error currentUserError;
    Error saveError;
    Error statisticsError;
    std::optional<platform::BackendUser> currentUser;
    // Sign-ups answer in turn with these errors; once they run out a sign-up succeeds and the
    // new user becomes the current one.
    std::vector<platform::BackendError> signUpErrors;
    Error leaderboardError;
    Error aroundMeError;
    Error deleteError;
    std::vector<platform::LeaderboardEntry> leaderboard;
    std::vector<platform::LeaderboardEntry> aroundMe;
    // Run submissions answer in turn with these errors; once they run out a run is verified.
    std::vector<platform::BackendError> runErrors;
    // The ticket every request for one is given; none (a failure) when empty.
    std::optional<platform::RunTicket> ticket;

    // What was asked.
    std::vector<platform::BackendConfig> initialized;
    // Counts the failed requests as well as the successful ones.
    int currentUserCalls = 0;
    int ticketRequests = 0;
    std::vector<SavedObject> saved;
    std::vector<StatisticsUpdate> statistics;
    // Kept for refused runs too, so a run sent again after an error appears twice.
    struct RunSubmission {
        platform::BackendUser user;
        int64_t score = 0;
        std::string record;
    };
    std::vector<RunSubmission> runs;
    struct SignUpRequest {
        std::string username, password;
    };
    std::vector<SignUpRequest> signUps;
    std::vector<platform::LeaderboardQuery> leaderboardQueries;
    std::vector<platform::LeaderboardQuery> aroundMeQueries;
    int deletions = 0;

    static platform::BackendError Fail(std::string message = "unreachable") {
        return {503, std::move(message)};
    }

    void Initialize(const platform::BackendConfig& config, Done done) override {
        initialized.push_back(config);
        done(initializeError);
    }
    // The error decides first, so a callback never gets an error and a user together.
    void CurrentUser(UserDone done) override {
        ++currentUserCalls;
        done(currentUserError, currentUserError ? std::nullopt : currentUser);
    }
    void SaveObject(const std::string& className, const std::map<std::string, std::string>& fields,
                    Done done) override {
        saved.push_back({className, fields});
        done(saveError);
    }
    void SignUp(const std::string& username, const std::string& password, Done done) override {
        signUps.push_back({username, password});
        // The new request is already counted, so its own place is size() - 1. With two errors
        // scripted, the first sign-up gets signUpErrors[0], the second signUpErrors[1] and the
        // third succeeds. Clearing `signUps` in mid-test starts the errors over.
        if (signUps.size() <= signUpErrors.size()) return done(signUpErrors[signUps.size() - 1]);
        // Set before `done` runs, so a callback that asks for the current user at once gets the
        // new one. Signing up "ann" gives the id "id-ann".
        currentUser = platform::BackendUser{"id-" + username, username};
        done(std::nullopt);
    }
    void UpdateStatistics(const platform::BackendUser& user,
                          const std::map<std::string, double>& values, bool overwrite,
                          Done done) override {
        // Each call is kept as its own entry and values are not merged, whatever `overwrite` says;
        // the flag is only recorded.
        statistics.push_back({user, values, overwrite});
        done(statisticsError);
    }
    void SubmitRun(const platform::BackendUser& user, int64_t score, const std::string& record,
                   RunDone done) override {
        runs.push_back({user, score, record});
        // Picks its error by position as SignUp does; a refused run is also reported as not
        // verified.
        if (runs.size() <= runErrors.size()) return done(runErrors[runs.size() - 1], false);
        done(std::nullopt, true);
    }
    void RequestTicket(const platform::BackendUser&, TicketDone done) override {
        ++ticketRequests;
        // Exactly one of the two arguments is filled: the ticket, or the error from Fail.
        done(ticket ? std::nullopt : Error(Fail()), ticket);
    }
    void DeleteAccount(Done done) override {
        ++deletions;
        // A failed deletion leaves the user signed in; a successful one clears it before `done` is
        // called.
        if (!deleteError) currentUser.reset();
        done(deleteError);
    }
    void LeaderboardResults(const platform::LeaderboardQuery& query, EntriesDone done) override {
        // The query is recorded but not applied: the scripted rows come back whole and in their
        // given order, or none at all on an error.
        leaderboardQueries.push_back(query);
        done(leaderboardError,
             leaderboardError ? std::vector<platform::LeaderboardEntry>{} : leaderboard);
    }
    void LeaderboardAroundUser(const platform::LeaderboardQuery& query, EntriesDone done) override {
        aroundMeQueries.push_back(query);
        done(aroundMeError, aroundMeError ? std::vector<platform::LeaderboardEntry>{} : aroundMe);
    }

    // Returns copies in the order they were saved, so later saves do not change a list already
    // taken.
    std::vector<SavedObject> SavedOf(const std::string& className) const {
        std::vector<SavedObject> out;
        for (const SavedObject& s : saved)
            if (s.className == className) out.push_back(s);
        return out;
    }
};

}  // namespace testing_support
