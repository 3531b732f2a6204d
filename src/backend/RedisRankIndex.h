#pragma once

#include <hiredis/hiredis.h>

#include <chrono>
#include <memory>
#include <string>

#include "backend/ConnectionPool.h"
#include "backend/RankIndex.h"

namespace backend {

// The rank index that several server processes share: a Redis sorted set. Its score is the
// negated value and its member the zero-padded seq followed by the user, so Redis's own order
// (score, then member) is the board's: higher values first, then whoever reached the value
// first. A hash beside it names each user's member. A third key marks the set complete: it is
// written only when a fill has run to its end, and deleted when one begins, so a fill cut short
// (a killed server, a Redis restarted without its data) leaves no mark. A fourth is the fill's
// lock: one process fills at a time, and the lock expires when its holder dies. A Redis that
// does not answer makes every call throw StoreFailure.
class RedisRankIndex final : public RankIndex {
public:
    // `url`: redis://host:port or redis://host:port/db; `board` names the keys.
    RedisRankIndex(const std::string& url, const std::string& board);

    void Offer(int64_t userId, double value, int64_t seq) override;
    // Waits for the fill lock (a fill under way elsewhere) for as long as the lock can live.
    void Remove(int64_t userId) override;
    bool Complete() const override;
    // A stop ends the fill between two batches.
    bool Fill(const StoreEntries& read, const std::stop_token& stop) override;
    std::optional<RankedEntry> Find(int64_t userId) const override;
    std::vector<RankedEntry> Range(int64_t first, int64_t count) const override;
    int64_t Size() const override;

private:
    // One connection to Redis, closed when it goes.
    struct Connection {
        explicit Connection(redisContext* c) : context(c) {}
        ~Connection() { redisFree(context); }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        redisContext* context;
    };
    struct ReplyFree {
        void operator()(redisReply* r) const { freeReplyObject(r); }
    };
    using Reply = std::unique_ptr<redisReply, ReplyFree>;

    // Sends one command; throws StoreFailure when Redis does not answer or answers an error.
    Reply Command(const std::vector<std::string>& args) const;
    // Sends the offers in batches without waiting for each answer, and keeps the fill lock
    // `token` alive after each batch; throws StoreFailure when the lock was lost. False when
    // `stop` came first.
    bool OfferAll(const std::vector<ScoreWrite>& entries, const std::string& token,
                  const std::stop_token& stop);
    // Takes the fill lock: its token, or nothing when another process held it all through
    // `patience`.
    std::optional<std::string> Lock(std::chrono::milliseconds patience) const;
    // Runs one of the lock's scripts with the token; whether the lock was still the token's.
    bool WithLock(const char* script, const std::string& token,
                  const std::vector<std::string>& more = {}) const;
    // The entry of a member of the set and its score as Redis answered them.
    static RankedEntry Entry(const std::string& member, const std::string& score, int64_t rank);

    std::string set_;
    std::string members_;
    std::string complete_;
    std::string filling_;
    mutable ConnectionPool<Connection> pool_;
};

}  // namespace backend
