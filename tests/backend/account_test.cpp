/*
 * Drives a running backend over HTTP to check when sessions and accounts end and which names count
 * as already taken. The first group of tests shares one server per backing, so each test signs up
 * its own names, and exact counts depend on what earlier tests left there. The second group starts
 * a server per test with settings of its own. A token is probed by asking for the signed-in user:
 * 200 while its session lives, 401 once it has ended.
 */
#include <chrono>
#include <thread>

#include "ServerFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

class Accounts : public ServerSuite {};

// The request itself counts as a use, so probing a token also keeps its session from expiring.
int MeStatus(httplib::Client& client, const std::string& token) {
    return Call(client, "GET", "/v1/users/me", std::nullopt, token).status;
}

// Asserts nothing, so callers can expect a refusal too. A success opens a further session;
// user.token still holds the one from sign-up.
ApiAnswer SignIn(httplib::Client& client, const TestUser& user) {
    return Call(client, "POST", "/v1/login",
                json({{"username", user.name}, {"password", user.password}}).dump());
}

TEST_P(Accounts, SignOutEndsOnlyThatSession) {
    const TestUser ann = SignUp(*client_, "leaving-ann");
    const std::string other = SignIn(*client_, ann).body["sessionToken"];
    EXPECT_EQ(Call(*client_, "POST", "/v1/logout", std::nullopt, ann.token).status, 200);
    const ApiAnswer dead = Call(*client_, "GET", "/v1/users/me", std::nullopt, ann.token);
    EXPECT_EQ(dead.status, 401);
    EXPECT_EQ(dead.body["code"], 209);
    EXPECT_EQ(Call(*client_, "POST", "/v1/logout", std::nullopt, ann.token).status, 401);
    EXPECT_EQ(MeStatus(*client_, other), 200);
}

TEST_P(Accounts, NewPasswordEndsEveryOtherSession) {
    TestUser bea = SignUp(*client_, "moving-bea", "old-password");
    const std::string other = SignIn(*client_, bea).body["sessionToken"];
    // Sends the sign-up token each time, so it works only until a change succeeds: that ends the
    // calling session as well, and the answer carries its replacement.
    const auto change = [&](const std::string& old, const std::string& fresh) {
        return Call(*client_, "PUT", "/v1/users/me/password",
                    json({{"password", old}, {"newPassword", fresh}}).dump(), bea.token);
    };
    const ApiAnswer wrong = change("not-the-password", "new-password");
    EXPECT_EQ(wrong.status, 403);
    EXPECT_EQ(wrong.body["code"], 211);
    EXPECT_EQ(change("old-password", "short").body["code"], 201);
    EXPECT_EQ(MeStatus(*client_, other), 200) << "a refused change ends nothing";

    const ApiAnswer changed = change("old-password", "new-password");
    ASSERT_EQ(changed.status, 200) << changed.raw;
    EXPECT_EQ(changed.body["objectId"], bea.objectId);
    EXPECT_EQ(MeStatus(*client_, bea.token), 401);
    EXPECT_EQ(MeStatus(*client_, other), 401);
    EXPECT_EQ(MeStatus(*client_, changed.body["sessionToken"]), 200);
    EXPECT_EQ(SignIn(*client_, bea).status, 401) << "the old password is gone";
    // Only the test's own copy changes here; until now it held the old password, which is what the
    // refused sign-in above sent.
    bea.password = "new-password";
    EXPECT_EQ(SignIn(*client_, bea).status, 200);
}

TEST_P(Accounts, DeletingAnAccountTakesItsEntryAndFreesItsName) {
    const TestUser cid = SignUp(*client_, "Doomed Cid");
    const TestUser stays = SignUp(*client_, "staying-dot");
    ASSERT_EQ(Submit(*client_, cid, 900).status, 200);
    ASSERT_EQ(Submit(*client_, stays, 800).status, 200);
    // Gives the account a stored object, so that the row counts below can show deletion taking it
    // along.
    ASSERT_EQ(
        Call(*client_, "POST", "/v1/classes/ServerReport", R"({"words":"w"})", cid.token).status,
        201);
    const auto board = [&] {
        std::vector<std::string> ids;
        const ApiAnswer a =
            Call(*client_, "GET", "/v1/leaderboards/world_allTime/results?limit=100");
        for (const json& e : a.body["results"]) ids.push_back(e["user"]["objectId"]);
        return ids;
    };
    // Exactly two holds because no other test in this group submits a score to the shared server.
    ASSERT_EQ(board().size(), 2u);
    // The account has only its sign-up session at this point; an extra sign-in before the deletion
    // would make the expected drop of one session row wrong.
    const std::array<int64_t, 4> before = Rows();

    const ApiAnswer wrong =
        Call(*client_, "DELETE", "/v1/users/me", R"({"password":"not-the-password"})", cid.token);
    EXPECT_EQ(wrong.status, 403);
    EXPECT_EQ(Rows(), before) << "a wrong password deletes nothing";

    const ApiAnswer gone = Call(*client_, "DELETE", "/v1/users/me",
                                json({{"password", cid.password}}).dump(), cid.token);
    ASSERT_EQ(gone.status, 200) << gone.raw;
    EXPECT_EQ(board(), std::vector<std::string>{stays.objectId});
    EXPECT_EQ(MeStatus(*client_, cid.token), 401);
    EXPECT_EQ(SignIn(*client_, cid).status, 401);
    // One user, its session, its object and its entry are gone.
    EXPECT_EQ(Rows(),
              (std::array<int64_t, 4>{before[0] - 1, before[1] - 1, before[2] - 1, before[3] - 1}));
    // Differs from the deleted name only in case, so it would still clash if the name were held.
    // It comes after the row comparison because it adds rows itself.
    const TestUser again = SignUp(*client_, "doomed cid");
    EXPECT_NE(again.objectId, cid.objectId);
    EXPECT_EQ(board().size(), 1u) << "the new account starts with no entry";
}

INSTANTIATE_TEST_SUITE_P(Backings, Accounts, ::testing::ValuesIn(kBackings), NameOfBacking());

// Tests whose server needs settings of its own.
class OwnServer : public ::testing::TestWithParam<Backing> {
protected:
    // The services come first because the server's arguments are derived from them.
    std::unique_ptr<httplib::Client> Start(std::vector<std::string> args) {
        services_ = std::make_unique<BackingServices>(GetParam());
        server_ = std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, dir_.Path(),
                                                  services_->ServerArgs(std::move(args)));
        return server_->Client();
    }

private:
    // Members are destroyed in reverse order: the server goes before the services and the
    // directory it was started with.
    TempDir dir_;
    std::unique_ptr<BackingServices> services_;
    std::unique_ptr<ServerProcess> server_;
};

// A code of 0 stands for an answer without one, as in a successful sign-up.
struct NameClash {
    const char* taken;
    const char* tried;
    int status;
    int code;
};

TEST_P(OwnServer, NamesThatReadAlikeAreOneName) {
    // Sixteen sign-ups follow in quick succession, two per row, and none may be refused for its
    // rate.
    const std::unique_ptr<httplib::Client> client = Start({"--sign-up-per-minute", "0"});
    const std::vector<NameClash> cases = {
        {"Alice", "\u0410lice", 400, 202},                      // Cyrillic A
        {"Alice", "\uff21\uff4c\uff49\uff43\uff45", 400, 202},  // full-width
        {"Alice", "ALICE", 400, 202},
        {"fiona", "\ufb01ona", 400, 202},  // a ligature
        {"Straße Ω", "STRASSE ω", 400, 202},
        {"rnary", "mary", 400, 202},
        {"Alice", "Alicia", 201, 0},
        {"zalgo", "z\u0334\u0335\u0336algo", 400, 218},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each row with names of its own.
        const std::string suffix = " " + std::to_string(i);
        // "Alice" is taken in four rows; as "Alice 0", "Alice 1" and so on, they don't clash with
        // each other.
        SignUp(*client, cases[i].taken + suffix);
        const ApiAnswer a =
            Call(*client, "POST", "/v1/users",
                 json({{"username", cases[i].tried + suffix}, {"password", "secret1"}}).dump());
        EXPECT_EQ(a.status, cases[i].status) << cases[i].tried << ": " << a.raw;
        EXPECT_EQ(a.body.value("code", 0), cases[i].code) << cases[i].tried;
    }
}

TEST_P(OwnServer, SessionsEndUnusedAndLastWhileUsed) {
    // The busy session is used at about 1.2, 2.4 and 3.6 s: no gap reaches 2 s, though its total
    // age does. The idle one has then gone unused for 3.6 s. A step of 2 s or more would end both.
    constexpr auto kStep = std::chrono::milliseconds(1200);  // lifetime 2 s: kept while used
    const std::unique_ptr<httplib::Client> client = Start({"--session-lifetime", "2"});
    const TestUser idle = SignUp(*client, "idle-player");
    const TestUser busy = SignUp(*client, "busy-player");
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(kStep);
        EXPECT_EQ(MeStatus(*client, busy.token), 200) << "use " << i;
    }
    // The idle token's first use since sign-up; probing it inside the loop would have kept it
    // alive.
    const ApiAnswer expired = Call(*client, "GET", "/v1/users/me", std::nullopt, idle.token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["code"], 209);
    EXPECT_EQ(SignIn(*client, idle).status, 200) << "signing in again still works";
}

INSTANTIATE_TEST_SUITE_P(Backings, OwnServer, ::testing::ValuesIn(kBackings), NameOfBacking());

}  // namespace
}  // namespace backendtest
