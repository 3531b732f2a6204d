#pragma once

#include <pqxx/pqxx>

#include "backend/ConnectionPool.h"
#include "backend/Store.h"

namespace backend {

// The store shared by several server processes: a PostgreSQL database. Every call is one
// transaction, answered once PostgreSQL has committed it. The schema carries the same version
// as the embedded store's and is brought up to date by whichever server starts first.
class PgStore final : public Store {
public:
    static constexpr int kSchemaVersion = 5;

    // `url`: postgresql://user@host:port/database. Throws StoreFailure when the database
    // cannot be reached or holds a newer schema.
    explicit PgStore(const std::string& url);

    std::optional<StoredUser> CreateUser(const std::string& username, const std::string& nameKey,
                                         const std::string& passwordHash,
                                         const std::string& tokenHash) override;
    std::optional<StoredUser> UserByNameKey(const std::string& nameKey) override;
    std::optional<StoredUser> UserById(int64_t id) override;
    std::vector<StoredUser> UsersByIds(const std::vector<int64_t>& ids) override;
    void AddSession(const std::string& tokenHash, int64_t userId) override;
    std::optional<StoredSession> Session(const std::string& tokenHash) override;
    void TouchSession(const std::string& tokenHash, int64_t when) override;
    void EndSession(const std::string& tokenHash) override;
    void ReplacePassword(int64_t userId, const std::string& passwordHash,
                         const std::string& tokenHash) override;
    std::string SaveObject(const std::string& className, const std::string& words,
                           std::optional<int64_t> userId) override;
    void WriteScores(const std::string& statistic, const std::vector<ScoreWrite>& writes) override;
    std::optional<ScoreWrite> Score(const std::string& statistic, int64_t userId) override;
    void AddVerifiedRun(int64_t userId, double value) override;
    std::vector<std::pair<int64_t, double>> VerifiedRuns(const std::vector<int64_t>& ids) override;
    void ForEachScore(const std::string& statistic,
                      const std::function<void(const ScoreWrite&)>& visit) override;
    std::vector<RankedEntry> ScoreRange(const std::string& statistic, int64_t first,
                                        int64_t count) override;
    std::optional<RankedEntry> ScoreRank(const std::string& statistic, int64_t userId) override;
    int64_t ScoreCount(const std::string& statistic) override;
    int64_t RemoveScores(int64_t userId) override;
    bool DeleteUser(int64_t userId) override;
    std::vector<StoredReport> Reports(int64_t limit) override;
    void Ping() override;

    std::string Secret() override;
    void AddTicket(const std::string& ticketId, int64_t userId) override;
    TicketClaim ClaimTicket(const std::string& ticketId, int64_t userId,
                            const std::string& recordHash, int64_t staleBefore) override;
    void SettleTicket(const std::string& ticketId,
                      const std::optional<std::string>& answer) override;
    void AddRunSave(int64_t userId, const std::string& saveHash) override;
    bool HasRunSave(int64_t userId, const std::string& saveHash) override;
    bool TakeRunSave(int64_t userId, const std::string& saveHash) override;

private:
    using Pool = ConnectionPool<pqxx::connection>;

    void Migrate(const std::string& url);
    // Runs `work` in one transaction on a leased connection; a failure of the database
    // becomes StoreFailure and a broken connection is not used again.
    template <class Work>
    auto Run(Work&& work);

    Pool pool_;
};

}  // namespace backend
