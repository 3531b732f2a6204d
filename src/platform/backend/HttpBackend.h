#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendUserFile.h"
#include "platform/backend/HttpWorker.h"

namespace platform {

// The cloud back-end client over HTTP+JSON (docs/backend-protocol.md), talking to
// `dungeon-backend` on a worker thread. Every answer, failures included, arrives through
// DeliverAnswers on the frame thread, never inside the call that asked. The account this
// install signed up is kept in the data folder between launches.
class HttpBackend final : public BackendClient {
public:
    explicit HttpBackend(const std::string& dataFolder, HttpTimeouts timeouts = {});

    void Initialize(const BackendConfig& config, Done done) override;
    // The account kept from an earlier launch, confirmed by the server; a session the server
    // no longer knows is renewed with the kept password, and an account it no longer knows
    // is forgotten (no user).
    void CurrentUser(UserDone done) override;
    void SaveObject(const std::string& className, const std::map<std::string, std::string>& fields,
                    Done done) override;
    void SignUp(const std::string& username, const std::string& password, Done done) override;
    void UpdateStatistics(const BackendUser& user, const std::map<std::string, double>& statistics,
                          bool overwrite, Done done) override;
    void SubmitRun(const BackendUser& user, int64_t score, const std::string& record,
                   RunDone done) override;
    void RequestTicket(const BackendUser& user, TicketDone done) override;
    // With the account's kept password; on success the user file is gone too.
    void DeleteAccount(Done done) override;
    void LeaderboardResults(const LeaderboardQuery& query, EntriesDone done) override;
    void LeaderboardAroundUser(const LeaderboardQuery& query, EntriesDone done) override;
    void DeliverAnswers() override { worker_.DeliverAnswers(); }

    // Requests not answered or answers not delivered yet (tools wait for them before leaving).
    size_t Pending() const { return worker_.Pending(); }

private:
    struct Answer;
    using AnswerDone = std::function<void(const Answer&)>;

    void Call(const std::string& method, const std::string& path, const nlohmann::json* body,
              bool withSession, AnswerDone done);
    void Fail(BackendError error, std::function<void(BackendError)> done);
    void SignIn(UserDone done);
    void Adopt(const nlohmann::json& body, const std::string& password);
    void Leaderboard(const std::string& path, const LeaderboardQuery& query, bool withSkip,
                     bool withSession, EntriesDone done);

    BackendUserFile file_;
    HttpWorker worker_;
    std::optional<BackendConfig> config_;
    std::optional<StoredAccount> account_;
    bool confirmed_ = false;   // the server has accepted account_'s session in this process
    std::string ownPassword_;  // this install's password, until an account keeps one
};

}  // namespace platform
