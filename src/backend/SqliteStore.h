#pragma once

#include "backend/ConnectionPool.h"
#include "backend/SqliteConnection.h"
#include "backend/Store.h"

namespace backend {

// The embedded store: one SQLite file in write-ahead-log mode with full synchronisation, so a
// transaction that has returned survives a crash or a power cut. The schema carries its
// version and is brought up to date when the store opens.
class SqliteStore final : public Store {
public:
    static constexpr int kSchemaVersion = 5;

    // Throws StoreFailure when the file cannot be opened or holds a newer schema.
    explicit SqliteStore(const std::string& path);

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
    void AddVerifiedRun(int64_t userId, double value) override;
    std::vector<std::pair<int64_t, double>> VerifiedRuns(const std::vector<int64_t>& ids) override;
    std::optional<ScoreWrite> Score(const std::string& statistic, int64_t userId) override;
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
    void Migrate();
    // Runs `work` in one write transaction on a leased connection; rolls back when it throws.
    template <class Work>
    auto Write(Work&& work);

    using Pool = ConnectionPool<SqliteConnection>;
    Pool pool_;
};

}  // namespace backend
