#pragma once

#include <hiredis/hiredis.h>

#include <memory>
#include <string>

#include "backend/ConnectionPool.h"
#include "backend/RankIndex.h"

namespace backend {

// The rank index that several server processes share: a Redis sorted set. Its score is the
// negated value and its member the zero-padded seq followed by the user, so Redis's own order
// (score, then member) is the board's: higher values first, then whoever reached the value
// first. A hash beside it names each user's member. A Redis that does not answer makes every
// call throw StoreFailure.
class RedisRankIndex final : public RankIndex {
public:
    // `url`: redis://host:port or redis://host:port/db; `board` names the keys.
    RedisRankIndex(const std::string& url, const std::string& board);

    void Offer(int64_t userId, double value, int64_t seq) override;
    // Sends the offers in batches without waiting for each answer.
    void OfferAll(const std::vector<ScoreWrite>& entries) override;
    void Remove(int64_t userId) override;
    std::optional<RankedEntry> Find(int64_t userId) const override;
    std::vector<RankedEntry> Range(int64_t first, int64_t count) const override;
    int64_t Size() const override;
    bool Shared() const override { return true; }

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
    // The entry of a member of the set and its score as Redis answered them.
    static RankedEntry Entry(const std::string& member, const std::string& score, int64_t rank);

    std::string set_;
    std::string members_;
    mutable ConnectionPool<Connection> pool_;
};

}  // namespace backend
