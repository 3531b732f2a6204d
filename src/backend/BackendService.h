#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "backend/Leaderboard.h"
#include "backend/PasswordHasher.h"
#include "backend/RankedRuns.h"
#include "backend/RateLimiter.h"
#include "backend/RunVerifier.h"
#include "backend/ServerSettings.h"
#include "backend/Store.h"

namespace backend {

// Who sent a request: the client's address and the session token it carried, if any.
struct Caller {
    std::string address;
    std::optional<std::string> session;
};

struct Reply;  // backend/Reply.h

using QueryParams = std::multimap<std::string, std::string>;

// What the routes do, apart from HTTP: each call checks its input completely before it
// changes anything, and refuses with an ApiError (thrown) that the caller turns into an answer.
class BackendService {
public:
    BackendService(Store& store, Leaderboard& board, PasswordHasher& passwords, RunVerifier& runs,
                   const ServerSettings& settings);

    // Whether the store and the rank index answer, each with one trivial query; 503 when
    // either does not. A rank index being filled is no failure: ranks come from the store.
    Reply Health();
    Reply SignUp(const Caller& caller, const nlohmann::json& body);
    Reply SignIn(const Caller& caller, const nlohmann::json& body);
    Reply Me(const Caller& caller);
    // Ends the caller's session.
    Reply SignOut(const Caller& caller);
    // With the account's password: a new one, every other session ended and a fresh token.
    Reply ChangePassword(const Caller& caller, const nlohmann::json& body);
    // With the account's password: the account and everything of it goes, its name is free.
    Reply DeleteAccount(const Caller& caller, const nlohmann::json& body);
    Reply SaveObject(const Caller& caller, const std::string& className,
                     const nlohmann::json& body);
    // On a server that verifies runs the value is held pending: only the run record that
    // reproduces it puts it on the board (SubmitRun).
    Reply UpdateStatistics(const Caller& caller, const nlohmann::json& body);
    // A ticket to start a ranked run from.
    Reply IssueTicket(const Caller& caller, const nlohmann::json& body);
    // A run record with the score it claims: played again from its ticket, and only a score it
    // reproduces reaches the board (as a verified entry); a mismatch is kept as a ServerReport.
    Reply SubmitRun(const Caller& caller, const nlohmann::json& body);
    Reply Results(const std::string& statistic, const QueryParams& query);
    Reply AroundMe(const Caller& caller, const std::string& statistic, const QueryParams& query);

private:
    static std::string NewToken();
    static nlohmann::json UserAnswer(const StoredUser& user, const std::string& token);
    // The signed-in user's id; throws when the session is missing, malformed, unknown or
    // unused for longer than its lifetime. Moves the session's last use on.
    int64_t SessionUser(const Caller& caller);
    // The signed-in user whose password is the body's `password`; throws when it is not.
    StoredUser CheckedUser(const Caller& caller, const nlohmann::json& body);
    std::optional<int64_t> OptionalSessionUser(const Caller& caller);
    void LimitWrites(const Caller& caller, std::optional<int64_t> userId);
    nlohmann::json Entries(const std::vector<RankedEntry>& entries, bool withName);

    Store& store_;
    Leaderboard& board_;
    PasswordHasher& passwords_;
    RunVerifier& runs_;
    RankedRuns ranked_;
    RateLimiter signUps_;
    RateLimiter signInsByAddress_;
    RateLimiter signInsByName_;
    RateLimiter writesByAddress_;
    RateLimiter writesByUser_;
    RateLimiter ticketsByUser_;
    RateLimiter passwordChecksByUser_;
    int64_t sessionLifetime_;
    int64_t touchEvery_;
};

}  // namespace backend
