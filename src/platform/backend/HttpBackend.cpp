/*
 * Turns each back-end call into a JSON request, hands it to the worker, and turns the reply into
 * typed results or an error. Requests go through Call, which adds the headers and sorts replies
 * into success, service error or unusable answer; calls refused locally go through Fail, so they
 * too are answered later by DeliverAnswers. Initialize has to come first, since it sets the server
 * and loads the kept account. The callbacks share account_ and confirmed_: sign-up and sign-in
 * replace them through Adopt, and deletion clears them. The JSON readers check presence and type
 * before taking a value, because a wrong type would otherwise throw.
 */
#include "platform/backend/HttpBackend.h"

#include <sys/random.h>

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/Log.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr const char* kHex = "0123456789abcdef";

// 128 random bits from the kernel, as hexadecimal: the account's password unless the build
// gives one.
std::string NewPassword() {
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may return fewer bytes than asked, or -1 when a signal interrupts it. Only a
    // positive count moves `got` forward, so the loop goes on until all 16 bytes are filled.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<size_t>(n);
    }
    std::string hex;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xa7 gives "a7", so 16 bytes make 32 digits.
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

// Percent-encodes a piece of a URL: "a b/c" becomes "a%20b%2fc", so a name cannot start a new path
// segment or query parameter. It works byte by byte, so a UTF-8 letter becomes several escapes.
// The bytes are unsigned because isalnum is undefined for negative values.
std::string Escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A value that can stand in a request header as it is: visible ASCII only, so a setting or a
// stored token can never add a header line of its own.
bool HeaderSafe(const std::string& value) {
    // An empty value is refused as well, so an id, key or token that was never set fails here and
    // not at the server.
    if (value.empty()) return false;
    for (unsigned char c : value)
        if (c <= ' ' || c >= 0x7f) return false;
    return true;
}

// Compact JSON on one line. Invalid UTF-8 in a string is written as the replacement character; the
// library's default handler would throw instead.
std::string Dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// An error made on this side: the code is -1 and `why` must not be None, or Transport() would take
// it for the service's own error.
BackendError Ours(NoAnswer why, std::string message) {
    return {-1, std::move(message), why};
}

BackendError NotOurs() {
    return Ours(NoAnswer::NotProtocol, "not a back-end answer");
}

// A missing field and one that is not a string both give nothing, so callers need only one test.
std::optional<std::string> Text(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<BackendUser> UserOf(const json& object) {
    auto id = Text(object, "objectId");
    auto name = Text(object, "username");
    if (!id || !name) return std::nullopt;
    return BackendUser{*id, *name};
}

// All or nothing: one malformed entry rejects the whole list, so a board is never shown with
// silent gaps. An empty "results" array is a valid answer and gives an empty list, which is not
// the same as nullopt.
std::optional<std::vector<LeaderboardEntry>> EntriesOf(const json& body) {
    const auto results = body.find("results");
    if (results == body.end() || !results->is_array()) return std::nullopt;
    std::vector<LeaderboardEntry> entries;
    for (const json& e : *results) {
        if (!e.is_object()) return std::nullopt;
        const auto rank = e.find("rank");
        const auto user = e.find("user");
        const auto value = e.find("statisticValue");
        if (rank == e.end() || !rank->is_number_integer() || user == e.end() ||
            !user->is_object() || value == e.end() || !value->is_number())
            return std::nullopt;
        const std::optional<BackendUser> who = UserOf(*user);
        const double v = value->get<double>();
        if (!who || !std::isfinite(v)) return std::nullopt;
        // A server from before runs were verified sends no mark: nothing of it is verified.
        const auto verified = e.find("verified");
        // Only a JSON true counts as verified; a 1 or "true" in that field reads as not verified
        // and does not spoil the entry.
        entries.push_back({rank->get<int>(), *who, v,
                           verified != e.end() && verified->is_boolean() && verified->get<bool>()});
    }
    return entries;
}

}  // namespace

// A parsed answer: the JSON object of a success, or the error.
struct HttpBackend::Answer {
    // Look at this first: when it is set, `body` holds nothing of use. When it is empty, Call has
    // made sure that `body` is an object.
    std::optional<BackendError> error;
    json body;
};

// The password is drawn once per client, so a sign-up tried again in the same process with an
// empty password sends the same one.
HttpBackend::HttpBackend(const std::string& dataFolder, HttpTimeouts timeouts)
    : file_(dataFolder), worker_(timeouts), ownPassword_(NewPassword()) {}

// Queues the failure behind the requests already sent, so `done` neither runs inside the caller
// nor overtakes an earlier answer.
void HttpBackend::Fail(BackendError error, std::function<void(BackendError)> done) {
    worker_.Answer([error = std::move(error), done = std::move(done)] { done(error); });
}

void HttpBackend::Initialize(const BackendConfig& config, Done done) {
    std::string server = config.server;
    while (!server.empty() && server.back() == '/') server.pop_back();
    const bool url = server.rfind("http://", 0) == 0 || server.rfind("https://", 0) == 0;
    // Everything is checked before config_ is touched. Refused settings therefore leave the client
    // as it was, and on a first call that means every later request fails as not initialised.
    if (!url || !HeaderSafe(server) || !HeaderSafe(config.appId) || !HeaderSafe(config.appKey)) {
        engine::Log::Write("back-end settings unusable (server address, application id or key)");
        return Fail(Ours(NoAnswer::Unusable, "back-end settings unusable"), done);
    }
    config_ = config;
    config_->server = server;
    account_ = file_.Load();
    // The stored token goes into a header as it is, so it must pass the same test as the settings.
    // Only the account in memory is dropped here.
    if (account_ && !HeaderSafe(account_->sessionToken)) {
        engine::Log::Write("back-end user file damaged, no user: " + file_.Path());
        account_.reset();
    }
    // A loaded session is unproven, so the next CurrentUser asks the server about it, also after a
    // repeated Initialize.
    confirmed_ = false;
    worker_.Answer([done = std::move(done)] { done(std::nullopt); });
}

// Sends one request and gives `done` a sorted Answer on the frame thread. `body` may be null for a
// request without one; it is serialised before this returns, so the caller's local JSON need not
// outlive the call.
void HttpBackend::Call(const std::string& method, const std::string& path, const json* body,
                       bool withSession, AnswerDone done) {
    if (!config_) {
        return Fail(Ours(NoAnswer::Unusable, "the back-end client is not initialised"),
                    [done](BackendError e) {
                        done({e, {}});
                    });
    }
    HttpWorker::Request request;
    request.method = method;
    request.url = config_->server + path;
    // "Expect:" with no value stops libcurl from adding its own Expect: 100-continue header, which
    // could hold back a larger body while it waits for the server's go-ahead.
    request.headers = {"X-Dungeon-App-Id: " + config_->appId,
                       "X-Dungeon-App-Key: " + config_->appKey, "Accept: application/json",
                       "Expect:"};
    // The token is copied now, not when the worker gets to the request, so a later change of
    // account_ does not affect requests already queued. Without an account the header is simply
    // left out.
    if (withSession && account_)
        request.headers.push_back("X-Dungeon-Session: " + account_->sessionToken);
    if (body) {
        request.headers.push_back("Content-Type: application/json");
        request.body = Dump(*body);
    }
    // The log gets the path without its query: "/v1/leaderboards/x/results?limit=100" is logged up
    // to "results". With no '?' find gives npos and substr keeps the whole path.
    const std::string what = method + " " + path.substr(0, path.find('?'));
    worker_.Send(std::move(request), [what, done = std::move(done)](const HttpWorker::Response& r) {
        if (!r.error.empty()) {
            engine::Log::Write("back-end unreachable: " + what + ": " + r.error);
            return done({Ours(r.failure, r.error), {}});
        }
        // With exceptions off, bad JSON gives a discarded value that is not an object, so it falls
        // through to the "not understood" case below.
        json parsed = json::parse(r.body, nullptr, false);
        if (r.status >= 200 && r.status < 300) {
            if (parsed.is_object()) return done({std::nullopt, std::move(parsed)});
        } else if (parsed.is_object()) {
            // The service's code is taken from the body, not from the HTTP status: {"code": 210,
            // "error": "..."} gives 210 under any status outside 2xx. Without both fields the
            // reply counts as coming from something other than the back-end.
            const auto code = parsed.find("code");
            const std::optional<std::string> message = Text(parsed, "error");
            if (code != parsed.end() && code->is_number_integer() && message)
                return done({BackendError{code->get<int>(), *message}, {}});
        }
        engine::Log::Write("back-end answer not understood: " + what + ": HTTP " +
                           std::to_string(r.status));
        done({Ours(NoAnswer::NotProtocol,
                   "not a back-end answer (HTTP " + std::to_string(r.status) + ")"),
              {}});
    });
}

void HttpBackend::CurrentUser(UserDone done) {
    // Answered without a request when there is nothing to ask about or the session is already
    // confirmed. Having no account is a success with no user, not an error.
    if (!config_ || !account_ || confirmed_) {
        if (!config_)
            return Fail(Ours(NoAnswer::Unusable, "the back-end client is not initialised"),
                        [done](BackendError e) { done(e, std::nullopt); });
        std::optional<BackendUser> user;
        if (account_) user = account_->user;
        return worker_.Answer([done = std::move(done), user] { done(std::nullopt, user); });
    }
    Call("GET", "/v1/users/me", nullptr, true, [this, done](const Answer& a) {
        // The session has run out or the server has forgotten it: sign in again.
        if (a.error && !a.error->Transport() && a.error->code == 209) return SignIn(done);
        // Any other error keeps account_ and the file, so a launch without a network does not lose
        // the player's account.
        if (a.error) return done(a.error, std::nullopt);
        if (std::optional<BackendUser> user = UserOf(a.body)) {
            confirmed_ = true;
            // The server's id and name win over the stored ones; the file is written only when one
            // of them differs.
            if (user->objectId != account_->user.objectId ||
                user->username != account_->user.username) {
                account_->user = *user;
                file_.Save(*account_);
            }
            return done(std::nullopt, account_->user);
        }
        done(NotOurs(), std::nullopt);
    });
}

// Needs account_ to be set. The expired session is not sent; the kept name and password stand in
// for it, and the reply brings a new token.
void HttpBackend::SignIn(UserDone done) {
    const json body = {{"username", account_->user.username}, {"password", account_->password}};
    const std::string password = account_->password;
    Call("POST", "/v1/login", &body, false,
         [this, done = std::move(done), password](const Answer& a) {
             // The service refused the kept name and password, so the account is dropped from disk
             // and memory. The caller gets a success with no user, the same answer as on a fresh
             // install.
             if (a.error && !a.error->Transport() && a.error->code == 210) {
                 engine::Log::Write("the back-end no longer knows this install's user; no user");
                 file_.Forget();
                 account_.reset();
                 return done(std::nullopt, std::nullopt);
             }
             if (a.error) return done(a.error, std::nullopt);
             // Adopt reports failure by leaving account_ empty, hence the test after it.
             Adopt(a.body, password);
             if (!account_) return done(NotOurs(), std::nullopt);
             done(std::nullopt, account_->user);
         });
}

// Takes the account of a sign-up or sign-in answer as the current one and keeps it.
void HttpBackend::Adopt(const json& body, const std::string& password) {
    const std::optional<BackendUser> user = UserOf(body);
    const std::optional<std::string> token = Text(body, "sessionToken");
    if (!user || !token || !HeaderSafe(*token)) {
        // An unusable answer clears the account in memory but leaves the file alone, so what was
        // saved earlier can still be loaded by the next Initialize.
        account_.reset();
        confirmed_ = false;
        return;
    }
    // The password is the one that was sent, since the reply is read only for the user and the
    // token. A fresh token needs no further check, so confirmed_ is set with it.
    account_ = StoredAccount{*user, *token, password};
    confirmed_ = true;
    file_.Save(*account_);
}

void HttpBackend::SignUp(const std::string& username, const std::string& password, Done done) {
    const std::string chosen = password.empty() ? ownPassword_ : password;
    const json body = {{"username", username}, {"password", chosen}};
    Call("POST", "/v1/users", &body, false, [this, done, chosen](const Answer& a) {
        // A refused sign-up, for example for a name already taken, returns before Adopt and leaves
        // the current account as it was.
        if (a.error) return done(a.error);
        Adopt(a.body, chosen);
        done(account_ ? std::nullopt : std::optional(NotOurs()));
    });
}

void HttpBackend::SaveObject(const std::string& className,
                             const std::map<std::string, std::string>& fields, Done done) {
    // Starts as an object so that an empty map is sent as {} and not as null. Every value goes out
    // as a JSON string.
    json body = json::object();
    for (const auto& [name, value] : fields) body[name] = value;
    Call("POST", "/v1/classes/" + Escape(className), &body, true,
         [done](const Answer& a) { done(a.error); });
}

void HttpBackend::UpdateStatistics(const BackendUser& user,
                                   const std::map<std::string, double>& statistics, bool overwrite,
                                   Done done) {
    // The server updates the signed-in player's own statistics and nobody else's.
    if (!account_ || user.objectId != account_->user.objectId)
        return Fail(Ours(NoAnswer::Unusable, "not the signed-in user"),
                    [done](BackendError e) { done(e); });
    // An explicit array, so an empty map sends [] and not null. A statistic "depth" of 3 becomes
    // {"statisticName": "depth", "statisticValue": 3.0}.
    json list = json::array();
    for (const auto& [name, value] : statistics)
        list.push_back({{"statisticName", name}, {"statisticValue", value}});
    const json body = {{"statistics", list}, {"overwrite", overwrite}};
    Call("PUT", "/v1/users/me/statistics", &body, true, [done](const Answer& a) { done(a.error); });
}

void HttpBackend::SubmitRun(const BackendUser& user, int64_t score, const std::string& record,
                            RunDone done) {
    // The request does not name the user; only the session says whose run it is. A run of any
    // other user is therefore refused before it is sent, or it would count for the signed-in one.
    if (!account_ || user.objectId != account_->user.objectId)
        return Fail(Ours(NoAnswer::Unusable, "not the signed-in user"),
                    [done](BackendError e) { done(e, false); });
    const json body = {{"score", score}, {"record", record}};
    Call("POST", "/v1/runs", &body, true, [done](const Answer& a) {
        if (a.error) return done(a.error, false);
        const auto verified = a.body.find("verified");
        // False is a real outcome, a score the server did not reproduce, so a missing mark must be
        // an error and not be read as false.
        if (verified == a.body.end() || !verified->is_boolean()) return done(NotOurs(), false);
        done(std::nullopt, verified->get<bool>());
    });
}

namespace {

// A ticket's id is 32 hexadecimal digits and its seed 16; anything else is no ticket of ours.
std::optional<RunTicket> TicketOf(const json& body) {
    const std::optional<std::string> id = Text(body, "ticket");
    const std::optional<std::string> seed = Text(body, "seed");
    const auto hex = [](const std::string& t, size_t size) {
        // kHex holds lower-case digits only, so an id with 'A' to 'F' is refused.
        return t.size() == size && t.find_first_not_of(kHex) == std::string::npos;
    };
    if (!id || !seed || !hex(*id, 32) || !hex(*seed, 16)) return std::nullopt;
    // Sixteen hexadecimal digits fill exactly 64 bits, so after the check above stoull can neither
    // overflow nor throw: "00000000000000ff" gives 255.
    return RunTicket{*id, std::stoull(*seed, nullptr, 16)};
}

}  // namespace

void HttpBackend::RequestTicket(const BackendUser& user, TicketDone done) {
    if (!account_ || user.objectId != account_->user.objectId)
        return Fail(Ours(NoAnswer::Unusable, "not the signed-in user"),
                    [done](BackendError e) { done(e, std::nullopt); });
    const json body = json::object();
    Call("POST", "/v1/tickets", &body, true, [done](const Answer& a) {
        if (a.error) return done(a.error, std::nullopt);
        if (std::optional<RunTicket> ticket = TicketOf(a.body)) return done(std::nullopt, ticket);
        done(NotOurs(), std::nullopt);
    });
}

void HttpBackend::DeleteAccount(Done done) {
    if (!account_)
        return Fail(Ours(NoAnswer::Unusable, "no user signed in"),
                    [done](BackendError e) { done(e); });
    // The kept password goes along with the session.
    const json body = {{"password", account_->password}};
    Call("DELETE", "/v1/users/me", &body, true, [this, done](const Answer& a) {
        if (a.error) return done(a.error);
        engine::Log::Write("the back-end account of this install is deleted");
        // File, account and flag are cleared before `done` runs, so a callback that calls
        // CurrentUser or SignUp at once already finds no user. On an error all three stay.
        file_.Forget();
        account_.reset();
        confirmed_ = false;
        done(std::nullopt);
    });
}

// Shared by both board requests: `path` is a fixed suffix and is not escaped, while the names from
// the query are.
void HttpBackend::Leaderboard(const std::string& path, const LeaderboardQuery& q, bool withSkip,
                              bool withSession, EntriesDone done) {
    std::string keys;
    // Each key is escaped by itself and the commas stay plain: "username" and "a b" give
    // "username,a%20b".
    for (const std::string& k : q.selectKeys) keys += (keys.empty() ? "" : ",") + Escape(k);
    std::string query = "?memberType=" + Escape(q.memberType) +
                        "&version=" + std::to_string(q.version) +
                        "&limit=" + std::to_string(q.limit);
    if (withSkip) query += "&skip=" + std::to_string(q.skip);
    if (!keys.empty()) query += "&selectUserKeys=" + keys;
    Call("GET", "/v1/leaderboards/" + Escape(q.statistic) + path + query, nullptr, withSession,
         [done = std::move(done)](const Answer& a) {
             if (a.error) return done(a.error, {});
             if (auto entries = EntriesOf(a.body)) return done(std::nullopt, std::move(*entries));
             done(NotOurs(), {});
         });
}

void HttpBackend::LeaderboardResults(const LeaderboardQuery& query, EntriesDone done) {
    // The board is requested without a session, so it can be read before anyone has signed up.
    Leaderboard("/results", query, true, false, std::move(done));
}

void HttpBackend::LeaderboardAroundUser(const LeaderboardQuery& query, EntriesDone done) {
    // The path says "me" and names no player, so the session must tell whose surroundings are
    // meant. `skip` is not sent for this request.
    if (!account_)
        return Fail(Ours(NoAnswer::Unusable, "no user signed in"),
                    [done](BackendError e) { done(e, {}); });
    Leaderboard("/results/around-me", query, false, true, std::move(done));
}

}  // namespace platform
