/*
 * Answers the game client's requests: signing up and in, reports, scores, run records, leaderboard
 * pages and health. The routes that write here check the input, and the session where they need
 * one, before they ask the rate limits, and the limits come before the write. A refusal is thrown
 * as an ApiError and a success is returned as a Reply. The client holds the session token itself
 * while the store is given only its SHA-256 hash, so each look-up hashes what the caller sent.
 */
#include "backend/BackendService.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>
#include <unordered_map>

#include "backend/ApiError.h"
#include "backend/Reply.h"
#include "backend/RequestBody.h"
#include "backend/Secrets.h"
#include "backend/UserName.h"

namespace backend {
namespace {

using nlohmann::json;

constexpr size_t kMaxWordsBytes = 1024;
// A run record of a long evening is a few hundred kilobytes at most.
constexpr size_t kMaxRecordBytes = 256 * 1024;
constexpr int64_t kMaxRunScore = 1'000'000'000;
constexpr double kMaxStatistic = 1e15;
constexpr int kMaxLimit = 100;
constexpr int64_t kMaxSkip = 1'000'000'000;
constexpr size_t kTokenBytes = 32;  // 256 bits
const char* const kClasses[] = {"TestObject", "ServerReport"};
// How often at most a session's last use is written.
constexpr int64_t kTouchEvery = 3600;

// Negative values are allowed. The bound of 1e15 lies below 2^53, so a double holds each whole
// number in the range exactly.
double Statistic(const json& value) {
    if (!value.is_number()) throw ApiError::BadRequest();
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kMaxStatistic) throw ApiError::BadRequest();
    return v;
}

// The one value of a query parameter; two of one name are refused.
std::optional<std::string> Param(const QueryParams& query, const char* name) {
    // A parameter that is absent gives nullopt, but one sent without a value gives an empty
    // string, which the callers refuse unless empty has a meaning for them.
    const auto [first, last] = query.equal_range(name);
    if (first == last) return std::nullopt;
    if (std::next(first) != last) throw ApiError::BadRequest();
    return first->second;
}

int64_t IntParam(const QueryParams& query, const char* name, int64_t fallback, int64_t low,
                 int64_t high) {
    const std::optional<std::string> text = Param(query, name);
    if (!text) return fallback;
    // Twelve characters have room for the largest bound in use, the ten digits of kMaxSkip, and
    // are too few to overflow stoll.
    if (text->empty() || text->size() > 12) throw ApiError::BadRequest();
    size_t used = 0;
    int64_t v = 0;
    try {
        v = std::stoll(*text, &used);
    } catch (const std::exception&) {
        throw ApiError::BadRequest();
    }
    // stoll stops at the first character it cannot use: "20abc" gives 20 with two of five
    // characters used, and is refused here.
    if (used != text->size() || v < low || v > high) throw ApiError::BadRequest();
    return v;
}

// Checks the parameters every leaderboard query shares; true when user names are selected.
bool BoardQuery(const std::string& statistic, const QueryParams& query, bool allowSkip) {
    if (statistic != Leaderboard::kName) throw ApiError::NoLeaderboard();
    // An unknown parameter is refused, not ignored. AroundMe does not allow skip, because it works
    // out its own starting place.
    for (const auto& [key, value] : query) {
        if (key != "memberType" && key != "version" && key != "limit" && key != "selectUserKeys" &&
            !(allowSkip && key == "skip"))
            throw ApiError::BadRequest();
    }
    // Absent and the one accepted value mean the same; for version that value is -1.
    if (Param(query, "memberType").value_or("_User") != "_User") throw ApiError::NoLeaderboard();
    if (Param(query, "version").value_or("-1") != "-1") throw ApiError::BadRequest();
    bool withName = false;
    const std::string keys = Param(query, "selectUserKeys").value_or("");
    // Walks the comma-separated list: in "username,objectId" the first key ends at 8, the second
    // starts at 9, and start then passes the end. An empty list selects no names, while an empty
    // key between two commas is an unknown field.
    for (size_t start = 0; start < keys.size();) {
        const size_t comma = std::min(keys.find(',', start), keys.size());
        const std::string key = keys.substr(start, comma - start);
        if (key == "username")
            withName = true;
        else if (key != "objectId")
            throw ApiError::UnknownField();
        start = comma + 1;
    }
    return withName;
}

// Two lower-case hex digits for each byte, 64 characters in all. Anything else is turned away
// before it costs a hash and a query.
bool ValidTokenForm(const std::string& token) {
    if (token.size() != kTokenBytes * 2) return false;
    for (const char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string BackendService::NewToken() {
    return RandomHex(kTokenBytes);
}

// The token goes out in clear here. The store has only its hash, so a token the client loses
// cannot be handed out again, only replaced by a new sign-in.
json BackendService::UserAnswer(const StoredUser& user, const std::string& token) {
    return {{"objectId", user.objectId}, {"username", user.username}, {"sessionToken", token}};
}

// signInPerMinute sets three separate limits: by address, by name and for password checks by user.
// touchEvery_ is an hour or half the session lifetime, whichever is less: a lifetime of 600
// seconds gives 300, so a session in steady use is renewed before it runs out.
BackendService::BackendService(Store& store, Leaderboard& board, PasswordHasher& passwords,
                               RunVerifier& runs, const ServerSettings& settings)
    : store_(store),
      board_(board),
      passwords_(passwords),
      runs_(runs),
      ranked_(store, board, runs),
      signUps_(settings.signUpPerMinute),
      signInsByAddress_(settings.signInPerMinute),
      signInsByName_(settings.signInPerMinute),
      writesByAddress_(settings.writesPerMinuteAddress),
      writesByUser_(settings.writesPerMinuteUser),
      ticketsByUser_(settings.ticketsPerMinuteUser),
      passwordChecksByUser_(settings.signInPerMinute),
      sessionLifetime_(settings.sessionLifetime),
      touchEvery_(std::min<int64_t>(kTouchEvery, settings.sessionLifetime / 2)) {}

Reply BackendService::SignUp(const Caller& caller, const json& body) {
    Object(body, {"username", "password"});
    const std::string& name = Text(body, "username");
    if (const std::optional<ApiError> bad = CheckUserName(name)) throw *bad;
    const std::string& password = Password(body);
    // Comes after the checks of form, so a mistyped name or password does not use up the limit,
    // and before the look-up and the costly hash.
    if (!signUps_.Allow(caller.address)) throw ApiError::TooMany();
    const std::string key = NameKey(name);
    // A cheap look first spares the hash for a name that is plainly taken.
    if (store_.UserByNameKey(key)) throw ApiError::NameTaken();
    const std::string token = NewToken();
    const std::optional<StoredUser> user =
        store_.CreateUser(name, key, passwords_.Hash(password), Sha256Hex(token));
    // Another sign-up may have taken the key since the look above. That look is a shortcut; the
    // result of CreateUser decides.
    if (!user) throw ApiError::NameTaken();
    return {201, UserAnswer(*user, token)};
}

Reply BackendService::SignIn(const Caller& caller, const json& body) {
    Object(body, {"username", "password"});
    const std::string& name = Text(body, "username");
    const std::string& password = Password(body);
    // Twenty characters of four UTF-8 bytes make 80. A longer name gets the same answer as a wrong
    // password, before a key or hash is computed for it.
    if (name.size() > 4 * 20) throw ApiError::WrongLogin();
    const std::string key = NameKey(name);
    // The name is counted by its key, so spellings with the same key share one limit, and guesses
    // at one account are held down even when they come from many addresses. A refused address
    // leaves the name's limit unasked.
    if (!signInsByAddress_.Allow(caller.address) || !signInsByName_.Allow(key))
        throw ApiError::TooMany();
    std::optional<StoredUser> user = store_.UserByNameKey(key);
    // An unknown name is not answered at once: it goes through Verify without a hash and ends in
    // the same WrongLogin as a wrong password.
    bool match = passwords_.Verify(
        user ? std::optional<std::string>(user->passwordHash) : std::nullopt, password);
    // An account whose new key another account had kept the key of the servers before. The
    // second hash is computed whether or not that key is anybody's, so the time tells nothing.
    if (const std::string legacy = LegacyNameKey(name); !match && legacy != key) {
        // Replaces the user together with the match, so the session and the answer below belong to
        // the account whose password was checked last.
        user = store_.UserByNameKey(legacy);
        match = passwords_.Verify(
            user ? std::optional<std::string>(user->passwordHash) : std::nullopt, password);
    }
    if (!match) throw ApiError::WrongLogin();
    const std::string token = NewToken();
    store_.AddSession(Sha256Hex(token), user->id);
    return {200, UserAnswer(*user, token)};
}

// Only a missing session makes the caller anonymous; one that was sent but is malformed or expired
// still throws.
std::optional<int64_t> BackendService::OptionalSessionUser(const Caller& caller) {
    if (!caller.session) return std::nullopt;
    return SessionUser(caller);
}

int64_t BackendService::SessionUser(const Caller& caller) {
    if (!caller.session || !ValidTokenForm(*caller.session)) throw ApiError::NoSession();
    const std::string hash = Sha256Hex(*caller.session);
    const std::optional<StoredSession> session = store_.Session(hash);
    if (!session) throw ApiError::NoSession();
    const int64_t now = std::time(nullptr);
    // Counts from the last use that was written, not from the last request. With touchEvery_ at
    // 3600, a request ten minutes after a write changes nothing, and the first one after an hour
    // or more writes the time anew.
    const int64_t idle = now - session->lastUsed;
    if (idle > sessionLifetime_) {
        // An expired session is removed when it is next presented; one idle for exactly the
        // lifetime is still accepted.
        store_.EndSession(hash);
        throw ApiError::NoSession();
    }
    // The last use is written seldom, so that most requests only read.
    if (idle >= touchEvery_) store_.TouchSession(hash, now);
    return session->userId;
}

// Without a user only the address is limited. The address is asked first, so a refusal there
// leaves the user's limit unasked.
void BackendService::LimitWrites(const Caller& caller, std::optional<int64_t> userId) {
    if (!writesByAddress_.Allow(caller.address)) throw ApiError::TooMany();
    if (userId && !writesByUser_.Allow(std::to_string(*userId))) throw ApiError::TooMany();
}

Reply BackendService::Me(const Caller& caller) {
    const std::optional<StoredUser> user = store_.UserById(SessionUser(caller));
    // A session whose user no longer exists is answered like an expired one, which tells the
    // player to sign in again.
    if (!user) throw ApiError::NoSession();
    return {200, {{"objectId", user->objectId}, {"username", user->username}}};
}

Reply BackendService::SaveObject(const Caller& caller, const std::string& className,
                                 const json& body) {
    bool known = false;
    for (const char* c : kClasses) known = known || className == c;
    if (!known) throw ApiError::UnknownClass();
    Object(body, {"words"}, ApiError::UnknownField());
    const std::string& words = Text(body, "words");
    // Counted in bytes, not characters: 1024 bytes hold 341 Chinese characters of three bytes
    // each.
    if (words.size() > kMaxWordsBytes) throw ApiError::TooLong();
    // Words may be sent without signing in; they are then stored without a user and limited by
    // address alone.
    const std::optional<int64_t> userId = OptionalSessionUser(caller);
    LimitWrites(caller, userId);
    return {201, {{"objectId", store_.SaveObject(className, words, userId)}}};
}

Reply BackendService::UpdateStatistics(const Caller& caller, const json& body) {
    const int64_t userId = SessionUser(caller);
    Object(body, {"statistics", "overwrite"});
    // overwrite may be left out or be false; true is refused, and so is anything that is not a
    // boolean.
    if (const auto it = body.find("overwrite");
        it != body.end() && (!it->is_boolean() || it->get<bool>()))
        throw ApiError::BadRequest();
    const auto list = body.find("statistics");
    if (list == body.end() || !list->is_array() || list->empty() || list->size() > 16)
        throw ApiError::BadRequest();
    // Only the highest value of the list counts: 30, 50 and 40 submit 50. The first value is
    // compared with itself rather than with 0, so a list holding only -5 gives -5.
    std::optional<double> best;
    for (const json& item : *list) {
        Object(item, {"statisticName", "statisticValue"});
        const auto value = item.find("statisticValue");
        if (value == item.end()) throw ApiError::BadRequest();
        const double v = Statistic(*value);
        if (Text(item, "statisticName") != Leaderboard::kName) throw ApiError::NoLeaderboard();
        best = std::max(best.value_or(v), v);
    }
    // Asked once for the request, however many values its list holds.
    LimitWrites(caller, userId);
    double value = 0;
    bool pending = false;
    if (runs_.Enabled()) {
        // A server that plays run records again lets a score onto the board only with the
        // record that reproduces it: until that comes, a better value is held pending.
        const std::optional<ScoreWrite> entry = store_.Score(Leaderboard::kName, userId);
        // Strictly better, or the first score. With 100 on the board, 120 is answered as 120 and
        // pending, while 100 or 90 is answered as 100 and not pending. Nothing is written in this
        // branch.
        pending = !entry || *best > entry->value;
        value = pending ? *best : entry->value;
    } else {
        value = board_.Submit(userId, *best);
    }
    return {200,
            {{"statistics", json::array({{{"statisticName", Leaderboard::kName},
                                          {"statisticValue", ValueJson(value)},
                                          {"pending", pending}}})}}};
}

Reply BackendService::IssueTicket(const Caller& caller, const json& body) {
    const int64_t userId = SessionUser(caller);
    // A ticket request carries no fields, so the body must be an empty object.
    Object(body, {});
    LimitWrites(caller, userId);
    // Tickets have a limit of their own on top of the one for writes.
    if (!ticketsByUser_.Allow(std::to_string(userId))) throw ApiError::TooMany();
    return ranked_.Issue(userId);
}

Reply BackendService::SubmitRun(const Caller& caller, const json& body) {
    const int64_t userId = SessionUser(caller);
    Object(body, {"score", "record"});
    const auto score = body.find("score");
    // Whole numbers from 0 to kMaxRunScore; 12.0 is refused as not an integer. An unsigned value
    // too large for int64_t turns negative in the conversion and fails the first comparison.
    if (score == body.end() || !score->is_number_integer() || score->get<int64_t>() < 0 ||
        score->get<int64_t>() > kMaxRunScore)
        throw ApiError::BadRequest();
    const std::string& record = Text(body, "record");
    // Checked before the limits and before the record is handed on to be played again; exactly
    // 262144 bytes still pass.
    if (record.size() > kMaxRecordBytes) throw ApiError::BodyTooLarge();
    LimitWrites(caller, userId);
    return ranked_.Submit(userId, score->get<int64_t>(), record);
}

// Fetches the users and the verified runs of the whole page with one call each, not one per row.
// The maps serve only for look-up, so the rows keep the order of `entries`.
json BackendService::Entries(const std::vector<RankedEntry>& entries, bool withName) {
    std::vector<int64_t> ids;
    ids.reserve(entries.size());
    for (const RankedEntry& e : entries) ids.push_back(e.userId);
    std::unordered_map<int64_t, StoredUser> users;
    for (StoredUser& u : store_.UsersByIds(ids)) users.emplace(u.id, std::move(u));
    // Keyed by user and score together: an entry is marked verified only if a verified run has
    // exactly its value. An entry of 120 beside a verified run of 100 is not.
    std::set<std::pair<int64_t, double>> verified;
    for (const auto& run : store_.VerifiedRuns(ids)) verified.insert(run);
    json results = json::array();
    for (const RankedEntry& e : entries) {
        const auto user = users.find(e.userId);
        if (user == users.end()) continue;  // an entry is written only for a user that exists
        json who = {{"objectId", user->second.objectId}};
        if (withName) who["username"] = user->second.username;
        results.push_back({{"rank", e.rank},
                           {"user", std::move(who)},
                           {"statisticValue", ValueJson(e.value)},
                           {"verified", verified.contains({e.userId, e.value})}});
    }
    return results;
}

// Needs no session. count is the size of the whole board, not of the page, so a client can tell
// how far it may skip.
Reply BackendService::Results(const std::string& statistic, const QueryParams& query) {
    const bool withName = BoardQuery(statistic, query, true);
    const int64_t skip = IntParam(query, "skip", 0, 0, kMaxSkip);
    const int64_t limit = IntParam(query, "limit", 20, 1, kMaxLimit);
    const RankQueries& index = board_.Ranks();
    return {200,
            {{"results", Entries(index.Range(skip, limit), withName)}, {"count", index.Size()}}};
}

Reply BackendService::AroundMe(const Caller& caller, const std::string& statistic,
                               const QueryParams& query) {
    const int64_t userId = SessionUser(caller);
    const bool withName = BoardQuery(statistic, query, false);
    const int64_t limit = IntParam(query, "limit", 20, 1, kMaxLimit);
    const RankQueries& index = board_.Ranks();
    const std::optional<RankedEntry> mine = index.Find(userId);
    // A player without a score is no error: the list is empty, and count still gives the size of
    // the board.
    if (!mine) return {200, {{"results", json::array()}, {"count", index.Size()}}};
    // Centred on the caller, shifted inwards at either end of the board.
    const int64_t size = index.Size();
    // With 100 entries and a limit of 20, rank 50 starts at 40, rank 3 would start at -7 and is
    // raised to 0, and rank 98 is lowered from 88 to 80 so that the page stays full. On a board
    // shorter than the limit the start is 0.
    const int64_t first =
        std::max<int64_t>(0, std::min(mine->rank - limit / 2, std::max<int64_t>(0, size - limit)));
    return {200, {{"results", Entries(index.Range(first, limit), withName)}, {"count", size}}};
}

Reply BackendService::Health() {
    std::string store = "ok";
    // A store that fails is part of the answer here, so the failure is caught and the state of the
    // ranks is still reported.
    try {
        store_.Ping();
    } catch (const StoreFailure&) {
        store = "failing";
    }
    const Leaderboard::IndexState state = board_.State();
    const std::string ranks = state == Leaderboard::IndexState::kComplete  ? "ok"
                              : state == Leaderboard::IndexState::kFilling ? "filling"
                                                                           : "failing";
    // An index that is still filling does not count as failing, so the status stays 200 while it
    // is built; either part failing gives 503.
    const bool failing = store == "failing" || ranks == "failing";
    return {failing ? 503 : 200,
            {{"status", failing ? "failing" : "ok"}, {"store", store}, {"ranks", ranks}}};
}

}  // namespace backend
