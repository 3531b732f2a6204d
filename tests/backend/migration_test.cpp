/*
 * Builds a version 2 database by hand, starts the server on it and checks over HTTP that old
 * accounts and sessions still work. The SQL is a schema for the chosen backing plus rows for three
 * accounts and one session, and it has to run before the server starts, so that the server opens
 * an old database and not a new one. The account names are chosen to collide, or nearly, once
 * look-alike letters are taken into account.
 */
#include "ServerFixture.h"
#include "backend/PasswordHasher.h"
#include "backend/Secrets.h"

namespace backendtest {
namespace {

using nlohmann::json;

// The records of version 2, as the servers before sessions expired and names were read as
// they look wrote them: the embedded store's and PostgreSQL's.
constexpr char kSqliteVersion2[] = R"(
    CREATE TABLE users (id INTEGER PRIMARY KEY, object_id TEXT NOT NULL UNIQUE,
        username TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,
        created_at INTEGER NOT NULL);
    CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES
        users (id), created_at INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE objects (id INTEGER PRIMARY KEY, object_id TEXT NOT NULL UNIQUE,
        class_name TEXT NOT NULL, words TEXT NOT NULL, user_id INTEGER REFERENCES users (id),
        created_at INTEGER NOT NULL);
    CREATE TABLE statistics (statistic TEXT NOT NULL, user_id INTEGER NOT NULL REFERENCES
        users (id), value REAL NOT NULL, seq INTEGER NOT NULL, updated_at INTEGER NOT NULL,
        PRIMARY KEY (statistic, user_id)) WITHOUT ROWID;
    CREATE TABLE verified_runs (user_id INTEGER NOT NULL REFERENCES users (id),
        value REAL NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (user_id, value))
        WITHOUT ROWID;
    PRAGMA user_version = 2;
)";
constexpr char kPgVersion2[] = R"(
    CREATE TABLE schema_version (version INTEGER NOT NULL);
    INSERT INTO schema_version VALUES (2);
    CREATE TABLE users (id BIGSERIAL PRIMARY KEY, object_id TEXT NOT NULL UNIQUE,
        username TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,
        created_at BIGINT NOT NULL);
    CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id BIGINT NOT NULL REFERENCES
        users (id), created_at BIGINT NOT NULL);
    CREATE TABLE objects (id BIGSERIAL PRIMARY KEY, object_id TEXT NOT NULL UNIQUE,
        class_name TEXT NOT NULL, words TEXT NOT NULL, user_id BIGINT REFERENCES users (id),
        created_at BIGINT NOT NULL);
    CREATE TABLE statistics (statistic TEXT NOT NULL, user_id BIGINT NOT NULL REFERENCES
        users (id), value DOUBLE PRECISION NOT NULL, seq BIGINT NOT NULL,
        updated_at BIGINT NOT NULL, PRIMARY KEY (statistic, user_id));
    CREATE TABLE verified_runs (user_id BIGINT NOT NULL REFERENCES users (id),
        value DOUBLE PRECISION NOT NULL, created_at BIGINT NOT NULL, PRIMARY KEY (user_id, value));
)";

// password is the plain text: it is hashed when the row is written and typed again at sign-in.
struct OldAccount {
    int id;
    const char* name;
    const char* oldKey;  // the name in lower case
    const char* password;
};

// In the order they signed up: a Cyrillic look-alike after Alice, and a full-width Bob.
const OldAccount kOld[] = {{1, "Alice", "alice", "alice-password"},
                           {2, "\u0410lice", "\u0430lice", "cyril-password"},
                           {3, "\uff22ob", "\uff42ob", "bob-password"}};
// The client's side of the session; the database gets just its SHA-256 hash, so a request must
// send this value.
constexpr char kOldToken[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class Migration : public ::testing::TestWithParam<Backing> {};

TEST_P(Migration, AnOldDatabaseKeepsEveryAccountItsSessionsAndItsSignIns) {
    const BackingServices services(GetParam());
    TempDir dir;
    backend::PasswordHasher hasher(8 * 1024);
    std::string sql = services.Cluster() ? kPgVersion2 : kSqliteVersion2;
    // Ids are written out so that the account with id 2 is "o2" to the API, which the checks below
    // rely on. The third account's old key is still full-width, as lower-casing alone leaves it.
    for (const OldAccount& a : kOld)
        sql += "INSERT INTO users VALUES (" + std::to_string(a.id) + ", 'o" + std::to_string(a.id) +
               "', '" + a.name + "', '" + a.oldKey + "', '" + hasher.Hash(a.password) +
               "', 100);\n";
    // The session belongs to account 2, the look-alike, so the answer o2 below also shows that it
    // was not moved to Alice.
    sql += "INSERT INTO sessions VALUES ('" + backend::Sha256Hex(kOldToken) + "', 2, 100);\n";
    services.Exec(dir.Path(), sql);

    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path(), services.ServerArgs());
    const std::unique_ptr<httplib::Client> client = server.Client();
    const ApiAnswer me = Call(*client, "GET", "/v1/users/me", std::nullopt, kOldToken);
    EXPECT_EQ(me.status, 200) << "a session from before counts as used at the move";
    EXPECT_EQ(me.body.value("objectId", ""), "o2");

    // Alice's key stayed; her look-alike kept its old key and signs in by it; Bob's
    // full-width name now reads as Bob.
    const std::pair<std::string, const OldAccount*> signIns[] = {
        {"Alice", &kOld[0]}, {"\u0410lice", &kOld[1]}, {"\uff22ob", &kOld[2]}, {"bob", &kOld[2]}};
    // Full-width Bob and plain bob must both reach account 3, while the two spellings of Alice
    // must reach accounts 1 and 2.
    for (const auto& [typed, account] : signIns) {
        const ApiAnswer a =
            Call(*client, "POST", "/v1/login",
                 json({{"username", typed}, {"password", account->password}}).dump());
        EXPECT_EQ(a.status, 200) << typed << ": " << a.raw;
        EXPECT_EQ(a.body.value("objectId", ""), "o" + std::to_string(account->id)) << typed;
    }
    // Each name is held by one old account: ALICE by the first, the Cyrillic spelling by the
    // second through its old key, BOB by the third through its new one. Code 202 means the name is
    // taken; an answer without a code would read as 0 and fail.
    for (const char* taken : {"ALICE", "\u0430lice", "BOB"}) {
        const ApiAnswer a = Call(*client, "POST", "/v1/users",
                                 json({{"username", taken}, {"password", "secret1"}}).dump());
        EXPECT_EQ(a.body.value("code", 0), 202) << taken << ": " << a.raw;
    }
}

INSTANTIATE_TEST_SUITE_P(Backings, Migration, ::testing::ValuesIn(kBackings), NameOfBacking());

}  // namespace
}  // namespace backendtest
