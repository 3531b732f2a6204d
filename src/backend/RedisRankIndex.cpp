/*
 * Keeps a board's ranking in two Redis keys, a sorted set of members and a hash from user to
 * member, and changes both inside one script so that they stay in step between servers. Writes
 * build the member and score texts with two helpers and reads take them apart in Entry, so the
 * layout must change on both sides at once. Single calls borrow a pooled connection for one
 * command; the bulk fill loads the offer script once and pipelines calls to it over one
 * connection.
 */
#include "backend/RedisRankIndex.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <regex>

#include "backend/Store.h"

namespace backend {
namespace {

constexpr int kMaxConnections = 16;
// Two seconds and no microseconds, for connecting and again for each later read or write.
constexpr timeval kTimeout{2, 0};
// The largest int64_t has 19 digits, so every seq that is not negative pads to the same width;
// Entry cuts the member at this width.
constexpr int kSeqDigits = 20;
// Offers sent before their answers are read, when filling the index.
constexpr size_t kBatch = 1000;

// Keeps the user's better entry in one step, however many servers offer at once.
constexpr char kOffer[] = R"(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old then
  local oldScore = redis.call('ZSCORE', KEYS[1], old)
  if oldScore then
    local score = tonumber(ARGV[2])
    oldScore = tonumber(oldScore)
    if oldScore < score or (oldScore == score and old <= ARGV[3]) then return 0 end
  end
  redis.call('ZREM', KEYS[1], old)
end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
return 1
)";

// The user's member, its rank and its score, in one round trip.
constexpr char kFind[] = R"(
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then return nil end
local rank = redis.call('ZRANK', KEYS[1], member)
if not rank then return nil end
return {member, rank, redis.call('ZSCORE', KEYS[1], member)}
)";

// The user's member and its name, in one step.
constexpr char kRemove[] = R"(
local member = redis.call('HGET', KEYS[2], ARGV[1])
if member then redis.call('ZREM', KEYS[1], member) end
return redis.call('HDEL', KEYS[2], ARGV[1])
)";

// Seq 42 of user 7 gives 00000000000000000042:7. Redis orders members of equal score byte by byte,
// which matches the order of the numbers only because of the padding.
std::string Member(int64_t seq, int64_t userId) {
    char text[64];
    std::snprintf(text, sizeof text, "%0*lld:%lld", kSeqDigits, static_cast<long long>(seq),
                  static_cast<long long>(userId));
    return text;
}

// A score as Redis keeps it: a double written with every digit it needs.
std::string Score(double value) {
    char text[40];
    // Seventeen significant digits bring any finite double back unchanged; 512 is written as -512,
    // and Entry negates it again.
    std::snprintf(text, sizeof text, "%.17g", -value);
    return text;
}

std::string Text(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)
               ? std::string(r->str, r->len)
               : std::string();
}

}  // namespace

RedisRankIndex::RedisRankIndex(const std::string& url, const std::string& board)
    : set_("dungeon:board:" + board),
      members_("dungeon:board:" + board + ":members"),
      pool_(kMaxConnections, [url] {
          static const std::regex form(R"(redis://([^:/]+)(?::([0-9]+))?(?:/([0-9]+))?)");
          std::smatch m;
          if (!std::regex_match(url, m, form))
              throw StoreFailure("not a redis://host:port address: " + url);
          const int port = m[2].matched ? std::stoi(m[2]) : 6379;
          auto c = std::make_unique<Connection>(
              redisConnectWithTimeout(m[1].str().c_str(), port, kTimeout));
          // hiredis gives no context only when it cannot allocate one; other failures are set in
          // err. The Connection already owns the context, so throwing here frees it.
          if (!c->context || c->context->err)
              throw StoreFailure("redis at " + url + ": " +
                                 (c->context ? c->context->errstr : "out of memory"));
          // The connect timeout does not cover later commands; without this, a Redis that falls
          // silent would block the caller for good.
          redisSetTimeout(c->context, kTimeout);
          // Redis keeps the selected database per connection, so each new one must select it
          // before use.
          if (m[3].matched) {
              Reply r(static_cast<redisReply*>(
                  redisCommand(c->context, "SELECT %s", m[3].str().c_str())));
              if (!r || r->type == REDIS_REPLY_ERROR)
                  throw StoreFailure("redis at " + url + ": cannot select the database");
          }
          return c;
      }) {}

// Arguments go with their lengths, so spaces, percent signs and line breaks in a script need no
// quoting. The pointers refer into args, which must stay unchanged until the call returns.
RedisRankIndex::Reply RedisRankIndex::Command(const std::vector<std::string>& args) const {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    ConnectionPool<Connection>::Lease c(pool_);
    Reply reply(static_cast<redisReply*>(
        redisCommandArgv(c->context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    // No reply means the connection itself failed, and hiredis cannot use such a context again, so
    // it is discarded. The message is copied first because it lives in that context.
    if (!reply) {
        const std::string why = c->context->errstr;
        c.Discard();
        throw StoreFailure("redis: " + why);
    }
    if (reply->type == REDIS_REPLY_ERROR) throw StoreFailure("redis: " + Text(reply.get()));
    return reply;
}

RankedEntry RedisRankIndex::Entry(const std::string& member, const std::string& score,
                                  int64_t rank) {
    // Undoes Member and Score: the first 20 characters are the seq, the user starts after the
    // colon at 21. stoll reads base 10, so the leading zeros do not make the number octal.
    return {std::stoll(member.substr(kSeqDigits + 1)), -std::stod(score),
            std::stoll(member.substr(0, kSeqDigits)), rank};
}

void RedisRankIndex::Offer(int64_t userId, double value, int64_t seq) {
    // The "2" tells Redis that two keys follow, KEYS[1] the set and KEYS[2] the hash; the rest
    // become ARGV in the order the script reads them.
    Command({"EVAL", kOffer, "2", set_, members_, std::to_string(userId), Score(value),
             Member(seq, userId)});
}

void RedisRankIndex::OfferAll(const std::vector<ScoreWrite>& entries) {
    // Later calls name the script by this hash instead of sending its text each time. Command
    // gives its connection back before the lease below is taken, so one call never holds two.
    const std::string sha = Text(Command({"SCRIPT", "LOAD", kOffer}).get());
    ConnectionPool<Connection>::Lease c(pool_);
    // 2500 entries go as 1000, 1000 and 500. Reading the answers after each batch bounds how many
    // pile up; if a later batch fails, the offers already made stand.
    for (size_t first = 0; first < entries.size(); first += kBatch) {
        const size_t last = std::min(entries.size(), first + kBatch);
        for (size_t i = first; i < last; ++i) {
            const ScoreWrite& e = entries[i];
            const std::string args[] = {"EVALSHA",
                                        sha,
                                        "2",
                                        set_,
                                        members_,
                                        std::to_string(e.userId),
                                        Score(e.value),
                                        Member(e.seq, e.userId)};
            const char* argv[std::size(args)];
            size_t lengths[std::size(args)];
            for (size_t k = 0; k < std::size(args); ++k) {
                argv[k] = args[k].data();
                lengths[k] = args[k].size();
            }
            // hiredis copies the command into its output buffer, so args may go at the end of this
            // pass; the buffer is sent when the first answer is asked for.
            redisAppendCommandArgv(c->context, static_cast<int>(std::size(args)), argv, lengths);
        }
        for (size_t i = first; i < last; ++i) {
            void* raw = nullptr;
            if (redisGetReply(c->context, &raw) != REDIS_OK) {
                const std::string why = c->context->errstr;
                c.Discard();
                throw StoreFailure("redis: " + why);
            }
            const Reply reply(static_cast<redisReply*>(raw));
            if (reply->type == REDIS_REPLY_ERROR) throw StoreFailure("redis: " + Text(reply.get()));
        }
    }
}

void RedisRankIndex::Remove(int64_t userId) {
    Command({"EVAL", kRemove, "2", set_, members_, std::to_string(userId)});
}

std::optional<RankedEntry> RedisRankIndex::Find(int64_t userId) const {
    const Reply r = Command({"EVAL", kFind, "2", set_, members_, std::to_string(userId)});
    // A script's nil arrives as a nil reply, not an array, so a user without an entry ends here.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 3) return std::nullopt;
    return Entry(Text(r->element[0]), Text(r->element[2]), r->element[1]->integer);
}

std::vector<RankedEntry> RedisRankIndex::Range(int64_t first, int64_t count) const {
    std::vector<RankedEntry> out;
    // Redis counts negative positions from the end of the set, so they must not reach it.
    if (first < 0 || count <= 0) return out;
    // ZRANGE includes its last position: first 10 and count 5 ask for 10 to 14.
    const Reply r = Command(
        {"ZRANGE", set_, std::to_string(first), std::to_string(first + count - 1), "WITHSCORES"});
    // Members and scores alternate in one flat array: with first 10, the member at i = 4 has rank
    // 12.
    for (size_t i = 0; i + 1 < r->elements; i += 2)
        out.push_back(Entry(Text(r->element[i]), Text(r->element[i + 1]),
                            first + static_cast<int64_t>(i / 2)));
    return out;
}

int64_t RedisRankIndex::Size() const {
    return Command({"ZCARD", set_})->integer;
}

}  // namespace backend
