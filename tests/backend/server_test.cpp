/*
 * Sends requests to a running server over HTTP and checks status, body, log and stored rows, once
 * for each backing. The tests get the process and a client that sends the application key from the
 * fixture; where the key must be absent or wrong they make a bare client. The malformed and
 * hostile requests sit in one table, which is run between two counts of the stored rows, so a
 * refused request that still added a row shows up.
 */
#include <regex>

#include "ServerFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

class Server : public ServerSuite {};

TEST_P(Server, HealthNeedsNoKey) {
    // Until the rank index has been filled at start-up, it would say "filling".
    ASSERT_TRUE(server_->WaitForLog(".*rank index filled.*", std::chrono::seconds(20)));
    // A client without the application key headers, since the health route has to answer callers
    // that have none.
    httplib::Client bare("127.0.0.1", server_->Port());
    const auto res = bare.Get("/v1/health");
    // res is empty when the connection failed, and reading it then would be undefined, so the test
    // stops here.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body), json({{"status", "ok"}, {"store", "ok"}, {"ranks", "ok"}}));
}

TEST_P(Server, SignUpSignsInAndSavesProbes) {
    const TestUser ann = SignUp(*client_, "ann");
    // The token is checked for its exact form, 64 lower-case hex digits, which the forged one
    // further down copies.
    EXPECT_TRUE(std::regex_match(ann.token, std::regex("[0-9a-f]{64}")));

    const ApiAnswer me = Call(*client_, "GET", "/v1/users/me", std::nullopt, ann.token);
    EXPECT_EQ(me.status, 200);
    // Comparing the whole object means that an added member, such as a password hash, fails the
    // test too.
    EXPECT_EQ(me.body, json({{"objectId", ann.objectId}, {"username", "ann"}}));

    const ApiAnswer anonymous =
        Call(*client_, "POST", "/v1/classes/TestObject", R"({"words":"Hello new!"})");
    EXPECT_EQ(anonymous.status, 201);
    const ApiAnswer signedIn =
        Call(*client_, "POST", "/v1/classes/TestObject", R"({"words":"Hello ann"})", ann.token);
    EXPECT_EQ(signedIn.status, 201);
    EXPECT_NE(anonymous.body["objectId"], signedIn.body["objectId"]);

    // Signing in as ANN has to find the account made as ann, whatever the case of the letters. It
    // must also give a new token and not hand out the first one again.
    const ApiAnswer again = Call(*client_, "POST", "/v1/login",
                                 json({{"username", "ANN"}, {"password", ann.password}}).dump());
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["objectId"], ann.objectId);
    EXPECT_NE(again.body["sessionToken"], ann.token);
}

TEST_P(Server, WrongPasswordAndUnknownNameGetTheSameAnswer) {
    SignUp(*client_, "known-player", "right-password");
    const ApiAnswer known = Call(*client_, "POST", "/v1/login",
                                 R"({"username":"known-player","password":"wrong-password"})");
    const ApiAnswer unknown = Call(*client_, "POST", "/v1/login",
                                   R"({"username":"nobody-at-all","password":"wrong-password"})");
    EXPECT_EQ(known.status, 401);
    EXPECT_EQ(known.status, unknown.status);
    // The raw bytes are compared, not only status and code, so that no difference in wording tells
    // a caller whether the name exists.
    EXPECT_EQ(known.raw, unknown.raw);
    EXPECT_EQ(known.body["code"], 210);
}

// One row of the table below. status is the HTTP status and code the number in the JSON body; body
// is absent for requests such as GET that carry none.
struct Hostile {
    const char* what;
    const char* method;
    std::string path;
    std::optional<std::string> body;
    int status;
    int code;
    // kKeys, the default, sends the right application key and no session; the two session values
    // add a token to it, and kNoKeys and kWrongKey send no session. Being last with a default, the
    // member can be left out of a row.
    enum { kKeys, kNoKeys, kWrongKey, kSession, kForgedSession } auth = kKeys;
};

// value goes into the text as it is, without quotes or checks, so a row can send what a JSON
// writer would not produce: Stat("NaN") puts a bare NaN in the body.
std::string Stat(const std::string& value) {
    return R"({"statistics":[{"statisticName":"world_allTime","statisticValue":)" + value +
           R"(}],"overwrite":false})";
}

TEST_P(Server, RefusesMalformedAndHostileRequestsAndStoresNothing) {
    const TestUser owner = SignUp(*client_, "hostile-owner");
    // Small enough to stay below the size limit, so the refusal is 400 for the nesting and not
    // 413.
    const std::string deep(8000, '[');
    const std::vector<Hostile> cases = {
        {"not JSON", "POST", "/v1/users", "{username:", 400, 107},
        {"JSON but not an object", "POST", "/v1/users", R"(["a","secret1"])", 400, 107},
        {"nested far too deep", "POST", "/v1/classes/TestObject", deep, 400, 107},
        {"name of the wrong type", "POST", "/v1/users", R"({"username":7,"password":"secret1"})",
         400, 107},
        {"an unknown member", "POST", "/v1/users",
         R"({"username":"x1","password":"secret1","admin":true})", 400, 107},
        {"empty name", "POST", "/v1/users", R"({"username":"","password":"secret1"})", 400, 200},
        {"21 characters", "POST", "/v1/users",
         R"({"username":"一二三四五六七八九十一二三四五六七八九十一","password":"secret1"})", 400,
         217},
        {"a control character", "POST", "/v1/users",
         R"({"username":"bad\u0007name","password":"secret1"})", 400, 217},
        {"a newline", "POST", "/v1/users", R"({"username":"bad\nname","password":"secret1"})", 400,
         217},
        {"an invisible character", "POST", "/v1/users",
         R"({"username":"bad\u200bname","password":"secret1"})", 400, 217},
        {"right-to-left override", "POST", "/v1/users",
         R"({"username":"\u202eevil","password":"secret1"})", 400, 217},
        {"leading space", "POST", "/v1/users", R"({"username":" ann","password":"secret1"})", 400,
         217},
        {"password too short", "POST", "/v1/users", R"({"username":"shorty","password":"12345"})",
         400, 201},
        {"password too long", "POST", "/v1/users",
         R"({"username":"longpw","password":")" + std::string(129, 'p') + R"("})", 400, 201},
        {"the name taken", "POST", "/v1/users",
         R"({"username":"HOSTILE-owner","password":"secret1"})", 400, 202},
        {"oversized body", "POST", "/v1/classes/TestObject",
         R"({"words":")" + std::string(17 * 1024, 'w') + R"("})", 413, 413},
        {"unknown class", "POST", "/v1/classes/_User", R"({"words":"x"})", 400, 103},
        {"unknown field", "POST", "/v1/classes/TestObject", R"({"words":"x","score":1})", 400, 105},
        {"words not a string", "POST", "/v1/classes/ServerReport", R"({"words":["x"]})", 400, 107},
        {"words too long", "POST", "/v1/classes/ServerReport",
         R"({"words":")" + std::string(1025, 'w') + R"("})", 400, 104},
        {"no application key", "POST", "/v1/classes/TestObject", R"({"words":"x"})", 401, 401,
         Hostile::kNoKeys},
        {"wrong application key", "POST", "/v1/users", R"({"username":"k1","password":"secret1"})",
         401, 401, Hostile::kWrongKey},
        {"object with a forged session", "POST", "/v1/classes/TestObject", R"({"words":"x"})", 401,
         209, Hostile::kForgedSession},
        {"statistic without a session", "PUT", "/v1/users/me/statistics", Stat("5"), 401, 209},
        {"statistic with a forged session", "PUT", "/v1/users/me/statistics", Stat("5"), 401, 209,
         Hostile::kForgedSession},
        {"NaN", "PUT", "/v1/users/me/statistics", Stat("NaN"), 400, 107, Hostile::kSession},
        {"infinity", "PUT", "/v1/users/me/statistics", Stat("1e400"), 400, 107, Hostile::kSession},
        {"a huge number", "PUT", "/v1/users/me/statistics", Stat("1e16"), 400, 107,
         Hostile::kSession},
        {"value as text", "PUT", "/v1/users/me/statistics", Stat("\"5\""), 400, 107,
         Hostile::kSession},
        {"value true", "PUT", "/v1/users/me/statistics", Stat("true"), 400, 107, Hostile::kSession},
        {"another statistic", "PUT", "/v1/users/me/statistics",
         R"({"statistics":[{"statisticName":"weekly","statisticValue":5}]})", 404, 141,
         Hostile::kSession},
        {"overwrite", "PUT", "/v1/users/me/statistics",
         R"({"statistics":[{"statisticName":"world_allTime","statisticValue":5}],"overwrite":true})",
         400, 107, Hostile::kSession},
        {"no statistics", "PUT", "/v1/users/me/statistics", R"({"statistics":[]})", 400, 107,
         Hostile::kSession},
        {"one good value, one NaN-like", "PUT", "/v1/users/me/statistics",
         R"({"statistics":[{"statisticName":"world_allTime","statisticValue":5},)"
         R"({"statisticName":"world_allTime","statisticValue":"inf"}]})",
         400, 107, Hostile::kSession},
        {"limit over 100", "GET", "/v1/leaderboards/world_allTime/results?limit=101", std::nullopt,
         400, 107},
        {"negative skip", "GET", "/v1/leaderboards/world_allTime/results?skip=-1", std::nullopt,
         400, 107},
        {"limit not a number", "GET", "/v1/leaderboards/world_allTime/results?limit=1e3",
         std::nullopt, 400, 107},
        {"unknown user field", "GET",
         "/v1/leaderboards/world_allTime/results?selectUserKeys=username,passwordHash",
         std::nullopt, 400, 105},
        {"unknown board", "GET", "/v1/leaderboards/weekly/results", std::nullopt, 404, 141},
        {"unknown member type", "GET", "/v1/leaderboards/world_allTime/results?memberType=Guild",
         std::nullopt, 404, 141},
        {"around me without session", "GET", "/v1/leaderboards/world_allTime/results/around-me",
         std::nullopt, 401, 209},
        {"unknown route", "DELETE", "/v1/users/me/statistics", std::nullopt, 404, 404,
         Hostile::kSession},
        {"delete without the password", "DELETE", "/v1/users/me", "{}", 400, 107,
         Hostile::kSession},
        {"delete with a wrong password", "DELETE", "/v1/users/me", R"({"password":"wrong-pw"})",
         403, 211, Hostile::kSession},
        {"delete with a forged session", "DELETE", "/v1/users/me",
         R"({"password":"secret-password"})", 401, 209, Hostile::kForgedSession},
        {"new password too short", "PUT", "/v1/users/me/password",
         R"({"password":"secret-password","newPassword":"12345"})", 400, 201, Hostile::kSession},
    };
    const std::array<int64_t, 4> before = Rows();
    // Without a row to start from, zero before and zero after would be equal and prove nothing.
    ASSERT_GT(before[0], 0) << "the rows are counted in the server's own records";
    for (const Hostile& c : cases) {
        httplib::Client bare("127.0.0.1", server_->Port());
        httplib::Client* client = client_.get();
        httplib::Headers extra;
        std::optional<std::string> session;
        if (c.auth == Hostile::kNoKeys) client = &bare;
        if (c.auth == Hostile::kWrongKey) {
            client = &bare;
            // The application id is right and only the key is wrong, so the refusal has to come
            // from the key.
            extra = {{"X-Dungeon-App-Id", kAppId}, {"X-Dungeon-App-Key", "wrong-key"}};
        }
        if (c.auth == Hostile::kSession) session = owner.token;
        // The forged token has the length and digits of a real one, so its form cannot be the
        // reason it is refused.
        if (c.auth == Hostile::kForgedSession) session = std::string(64, 'a');
        const ApiAnswer a = Call(*client, c.method, c.path, c.body, session, extra);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.raw;
        // A missing code reads as 0, which no row expects, so it fails the check.
        EXPECT_EQ(a.body.value("code", 0), c.code) << c.what << ": " << a.raw;
        EXPECT_TRUE(a.body.contains("error")) << c.what;
    }
    // Equal counts show that the refused sign-ups, objects and deletions left the number of
    // counted rows as it was.
    EXPECT_EQ(Rows(), before);
    // This also shows that the refused deletions and the refused password change left the owner's
    // session working.
    const ApiAnswer still = Call(*client_, "GET", "/v1/users/me", std::nullopt, owner.token);
    EXPECT_EQ(still.status, 200) << "the server survived the table";
}

TEST_P(Server, LogsOneLinePerRequestAndNoSecrets) {
    constexpr std::chrono::seconds kLogWait(5);
    const TestUser user = SignUp(*client_, "logged-player", "a-very-secret-pw");
    Call(*client_, "GET", "/v1/users/me", std::nullopt, user.token);
    Call(*client_, "GET", "/v1/leaderboards/world_allTime/results?limit=5");
    // The log is written by another process, so the line may come after the answer and is waited
    // for.
    EXPECT_TRUE(server_->WaitForLog(R"(GET /v1/users/me 200 [0-9.]+ ms)", kLogWait));
    EXPECT_TRUE(server_->WaitForLog(R"(GET /v1/leaderboards/world_allTime/results 200 [0-9.]+ ms)",
                                    kLogWait));
    // Runs after both waits, so the lines for these requests are already there; on an empty log
    // the loop would pass without checking anything. The query must be missing as well: a line
    // names the path alone.
    for (const std::string& line : server_->Log()) {
        EXPECT_EQ(line.find("a-very-secret-pw"), std::string::npos) << line;
        EXPECT_EQ(line.find(user.token), std::string::npos) << line;
        EXPECT_EQ(line.find("limit=5"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Backings, Server, ::testing::ValuesIn(kBackings), NameOfBacking());

}  // namespace
}  // namespace backendtest
