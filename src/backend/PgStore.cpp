/*
 * Stores users, sessions, reports, scores, verified runs and run tickets in PostgreSQL. The
 * constructor first brings the schema up to date on a connection of its own; after that the public
 * methods hand a lambda to Run, which leases a pooled connection, wraps the lambda in a
 * transaction and commits. The lambdas call statements by name, and Open prepares these on each
 * connection it makes. Small helpers turn rows into structs by column position, so the order of
 * columns in a SELECT and the indexes in its helper must change together. Races between servers
 * are settled inside the SQL, by unique keys, row locks and conditional writes, and not by locks
 * in this process.
 */
#include "backend/PgStore.h"

#include <algorithm>
#include <ctime>

#include "backend/Secrets.h"
#include "backend/UserName.h"

namespace backend {
namespace {

constexpr int kMaxConnections = 16;
// Taken while the schema is brought up to date, so servers that start together take turns.
constexpr int64_t kMigrationLock = 0x64756e67656f6e;

// Each script takes the schema from the version before it to its own; the same steps as the
// embedded store's, in PostgreSQL's words.
constexpr const char* kMigrations[PgStore::kSchemaVersion] = {
    R"(CREATE TABLE users (
           id BIGSERIAL PRIMARY KEY,
           object_id TEXT NOT NULL UNIQUE,
           username TEXT NOT NULL,
           name_key TEXT NOT NULL UNIQUE,
           password_hash TEXT NOT NULL,
           created_at BIGINT NOT NULL);
       CREATE TABLE sessions (
           token_hash TEXT PRIMARY KEY,
           user_id BIGINT NOT NULL REFERENCES users (id),
           created_at BIGINT NOT NULL);
       CREATE TABLE objects (
           id BIGSERIAL PRIMARY KEY,
           object_id TEXT NOT NULL UNIQUE,
           class_name TEXT NOT NULL,
           words TEXT NOT NULL,
           user_id BIGINT REFERENCES users (id),
           created_at BIGINT NOT NULL);
       CREATE TABLE statistics (
           statistic TEXT NOT NULL,
           user_id BIGINT NOT NULL REFERENCES users (id),
           value DOUBLE PRECISION NOT NULL,
           seq BIGINT NOT NULL,
           updated_at BIGINT NOT NULL,
           PRIMARY KEY (statistic, user_id));)",
    R"(CREATE TABLE verified_runs (
           user_id BIGINT NOT NULL REFERENCES users (id),
           value DOUBLE PRECISION NOT NULL,
           created_at BIGINT NOT NULL,
           PRIMARY KEY (user_id, value));)",
    R"(CREATE INDEX statistics_order ON statistics (statistic, value DESC, seq);
       CREATE INDEX sessions_user ON sessions (user_id);
       CREATE INDEX objects_class ON objects (class_name, id);
       CREATE INDEX objects_user ON objects (user_id);)",
    R"(CREATE TABLE secrets (
           name TEXT PRIMARY KEY,
           value TEXT NOT NULL);
       CREATE TABLE run_tickets (
           id TEXT PRIMARY KEY,
           user_id BIGINT NOT NULL REFERENCES users (id),
           issued_at BIGINT NOT NULL,
           record_hash TEXT,
           claimed_at BIGINT,
           answer TEXT);
       CREATE TABLE run_saves (
           user_id BIGINT NOT NULL REFERENCES users (id),
           save_hash TEXT NOT NULL,
           created_at BIGINT NOT NULL,
           PRIMARY KEY (user_id, save_hash));
       CREATE INDEX run_tickets_user ON run_tickets (user_id);)",
    // Sessions from before count as used now; names move to their new keys (RekeyNames).
    R"(ALTER TABLE sessions ADD COLUMN last_used_at BIGINT NOT NULL DEFAULT 0;
       UPDATE sessions SET last_used_at = EXTRACT(EPOCH FROM now())::BIGINT;
       CREATE INDEX statistics_by_user ON statistics (user_id);)",
};
// The schema version whose step also gives every user the name key of today's NameKey.
constexpr int kRekeyedVersion = 5;

// One prepared statement: the name that exec_prepared is given and the SQL behind it. PostgreSQL
// keeps prepared statements per connection, so each new connection needs the whole table again.
struct Statement {
    const char* name;
    const char* sql;
};

// The numbered parameters are bound in the order of the arguments at the exec_prepared call, which
// need not be their order in the SQL: score_range takes the offset as $2 and the limit as $3.
// Changing a statement means checking its callers and the helper that reads its columns.
const Statement kStatements[] = {
    {"insert_user",
     "INSERT INTO users (object_id, username, name_key, password_hash, created_at) "
     "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (name_key) DO NOTHING RETURNING id"},
    {"insert_session",
     "INSERT INTO sessions (token_hash, user_id, created_at, last_used_at) "
     "VALUES ($1, $2, $3, $3)"},
    {"user_by_name_key",
     "SELECT id, object_id, username, password_hash FROM users WHERE name_key = $1"},
    {"user_by_id", "SELECT id, object_id, username, password_hash FROM users WHERE id = $1"},
    {"users_by_ids",
     "SELECT id, object_id, username, password_hash FROM users WHERE id = ANY ($1::BIGINT[])"},
    {"session", "SELECT user_id, last_used_at FROM sessions WHERE token_hash = $1"},
    {"touch_session",
     "UPDATE sessions SET last_used_at = $2 WHERE token_hash = $1 AND last_used_at < $2"},
    {"end_session", "DELETE FROM sessions WHERE token_hash = $1"},
    {"end_sessions_of", "DELETE FROM sessions WHERE user_id = $1"},
    {"set_password", "UPDATE users SET password_hash = $2 WHERE id = $1"},
    {"insert_object",
     "INSERT INTO objects (object_id, class_name, words, user_id, created_at) "
     "VALUES ($1, $2, $3, $4, $5)"},
    // A write of a user deleted meanwhile is dropped, so it fails none of the others in its
    // batch.
    {"upsert_score",
     "INSERT INTO statistics (statistic, user_id, value, seq, updated_at) "
     "SELECT $1::TEXT, $2::BIGINT, $3::DOUBLE PRECISION, $4::BIGINT, $5::BIGINT "
     "WHERE EXISTS (SELECT 1 FROM users WHERE id = $2::BIGINT) "
     "ON CONFLICT (statistic, user_id) DO UPDATE SET "
     "value = excluded.value, seq = excluded.seq, updated_at = excluded.updated_at "
     "WHERE excluded.value > statistics.value "
     "OR (excluded.value = statistics.value AND excluded.seq < statistics.seq)"},
    {"insert_verified",
     "INSERT INTO verified_runs (user_id, value, created_at) VALUES ($1, $2, $3) "
     "ON CONFLICT DO NOTHING"},
    {"verified_of", "SELECT user_id, value FROM verified_runs WHERE user_id = ANY ($1::BIGINT[])"},
    {"score", "SELECT user_id, value, seq FROM statistics WHERE statistic = $1 AND user_id = $2"},
    {"scores", "SELECT user_id, value, seq FROM statistics WHERE statistic = $1"},
    {"score_range",
     "SELECT user_id, value, seq FROM statistics WHERE statistic = $1 "
     "ORDER BY value DESC, seq LIMIT $3 OFFSET $2"},
    {"score_rank",
     "SELECT s.user_id, s.value, s.seq, "
     "(SELECT count(*) FROM statistics b WHERE b.statistic = s.statistic AND b.value > s.value) "
     "+ (SELECT count(*) FROM statistics b WHERE b.statistic = s.statistic "
     "AND b.value = s.value AND b.seq < s.seq) "
     "FROM statistics s WHERE s.statistic = $1 AND s.user_id = $2"},
    {"score_count", "SELECT count(*) FROM statistics WHERE statistic = $1"},
    {"remove_verified", "DELETE FROM verified_runs WHERE user_id = $1"},
    {"remove_scores", "DELETE FROM statistics WHERE user_id = $1"},
    {"delete_sessions", "DELETE FROM sessions WHERE user_id = $1"},
    {"delete_run_saves", "DELETE FROM run_saves WHERE user_id = $1"},
    {"delete_run_tickets", "DELETE FROM run_tickets WHERE user_id = $1"},
    {"delete_objects", "DELETE FROM objects WHERE user_id = $1"},
    {"delete_user", "DELETE FROM users WHERE id = $1"},
    {"reports",
     "SELECT o.words, coalesce(u.username, ''), o.created_at FROM objects o "
     "LEFT JOIN users u ON u.id = o.user_id WHERE o.class_name = 'ServerReport' "
     "ORDER BY o.id DESC LIMIT $1"},
    {"insert_secret", "INSERT INTO secrets (name, value) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
    {"secret", "SELECT value FROM secrets WHERE name = $1"},
    {"insert_ticket", "INSERT INTO run_tickets (id, user_id, issued_at) VALUES ($1, $2, $3)"},
    // Locked, so two servers never both claim one ticket.
    {"ticket",
     "SELECT user_id, record_hash, claimed_at, answer FROM run_tickets WHERE id = $1 FOR UPDATE"},
    {"claim_ticket", "UPDATE run_tickets SET record_hash = $2, claimed_at = $3 WHERE id = $1"},
    {"answer_ticket", "UPDATE run_tickets SET answer = $2 WHERE id = $1"},
    {"release_ticket",
     "UPDATE run_tickets SET record_hash = NULL, claimed_at = NULL "
     "WHERE id = $1 AND answer IS NULL"},
    {"insert_run_save",
     "INSERT INTO run_saves (user_id, save_hash, created_at) VALUES ($1, $2, $3) "
     "ON CONFLICT DO NOTHING"},
    {"run_save", "SELECT 1 FROM run_saves WHERE user_id = $1 AND save_hash = $2"},
    {"take_run_save", "DELETE FROM run_saves WHERE user_id = $1 AND save_hash = $2 RETURNING 1"},
};

// What RemoveScores takes, and DeleteUser with it.
constexpr const char* kRemoveScores[] = {"remove_verified", "remove_scores"};
// The user's row goes last because the other tables refer to it by foreign key, and PostgreSQL
// refuses to delete a row that is still referred to. For the same reason kRemoveScores has to run
// before this list, as verified_runs and statistics refer to users too.
constexpr const char* kDeleteUser[] = {"delete_sessions", "delete_run_saves", "delete_run_tickets",
                                       "delete_objects", "delete_user"};

// Runs each of `statements` with the user bound; the rows the last one changed.
template <size_t N>
int64_t RunForUser(pqxx::work& tx, const char* const (&statements)[N], int64_t userId) {
    // Overwritten on each round, not added up, so the order of the list decides what the number
    // means: for kRemoveScores it counts deleted statistics rows and leaves out verified runs, for
    // kDeleteUser it is 1 or 0 for the user itself.
    int64_t changed = 0;
    for (const char* name : statements) changed = tx.exec_prepared(name, userId).affected_rows();
    return changed;
}

// Unix time in whole seconds, the same unit that the migration's EXTRACT(EPOCH FROM now()) writes,
// so old and new rows can be compared.
int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Ids as one array, so one prepared statement serves a list of any length.
std::string IdArray(const std::vector<int64_t>& ids) {
    // Builds PostgreSQL's array literal: ids 3 and 7 give "{3,7}". A list longer than one
    // character already holds an id, so a comma is due. No ids give "{}", which is a valid array
    // that matches no row.
    std::string list = "{";
    for (const int64_t id : ids) list += (list.size() > 1 ? "," : "") + std::to_string(id);
    return list + "}";
}

// Makes a connection ready for the pool. Preparing here means that a statement naming a missing
// table or column shows up when the connection is opened; the tables must therefore exist before
// the first call.
std::unique_ptr<pqxx::connection> Open(const std::string& url) {
    try {
        auto c = std::make_unique<pqxx::connection>(url);
        for (const Statement& s : kStatements) c->prepare(s.name, s.sql);
        return c;
    } catch (const pqxx::failure& e) {
        throw StoreFailure(std::string("postgresql: ") + e.what());
    }
}

// Expects id, object_id, username and password_hash in this order, as the user_by_name_key,
// user_by_id and users_by_ids statements select them.
StoredUser UserOf(const pqxx::row& row) {
    return {row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
            row[3].as<std::string>()};
}

// For lookups by a unique column, where the result has one row or none.
std::optional<StoredUser> FirstUser(const pqxx::result& r) {
    if (r.empty()) return std::nullopt;
    return UserOf(r[0]);
}

// Expects user_id, value and seq as the first three columns. score_rank adds the rank as a fourth,
// which this leaves alone.
ScoreWrite ScoreOf(const pqxx::row& row) {
    return {row[0].as<int64_t>(), row[1].as<double>(), row[2].as<int64_t>()};
}

// The rank is passed in because its source differs: ScoreRange counts it while reading, ScoreRank
// has the database work it out.
RankedEntry RankedOf(const pqxx::row& row, int64_t rank) {
    const ScoreWrite w = ScoreOf(row);
    return {w.userId, w.value, w.seq, rank};
}

// Gives all users new name keys in two passes, since name_key is unique and PostgreSQL checks that
// on every row changed. If key "a" is to move from user 2 to user 1, updating user 1 first would
// collide with the "a" user 2 still holds. Moving everyone to a placeholder first, such as chr(1)
// followed by 42 for id 42, frees all the keys. Both passes belong to the caller's transaction, so
// no one else sees the placeholders.
void RekeyNames(pqxx::work& tx) {
    std::vector<int64_t> ids;
    std::vector<std::pair<std::string, std::string>> users;
    for (const pqxx::row& row : tx.exec("SELECT id, name_key, username FROM users ORDER BY id")) {
        ids.push_back(row[0].as<int64_t>());
        users.emplace_back(row[1].as<std::string>(), row[2].as<std::string>());
    }
    // Keys are matched to users by position: keys[i] goes to ids[i]. Reading the users ordered by
    // id gives MigratedNameKeys the same order on every run.
    const std::vector<std::string> keys = MigratedNameKeys(users);
    // No name key holds a control character, so these stand aside while the keys move.
    tx.exec("UPDATE users SET name_key = chr(1) || id");
    // Uses exec_params because the migration's connection was not made by Open and has no prepared
    // statements.
    for (size_t i = 0; i < ids.size(); ++i)
        tx.exec_params("UPDATE users SET name_key = $2 WHERE id = $1", ids[i], keys[i]);
}

}  // namespace

// The factory keeps its own copy of the url, since the pool calls it after the constructor's
// argument may be gone. Migrate opens a separate connection because Open prepares statements on
// tables that a new database gets only from the migration.
PgStore::PgStore(const std::string& url) : pool_(kMaxConnections, [url] { return Open(url); }) {
    Migrate(url);
}

// The transaction lives inside the try block, so when `work` or the commit throws it is rolled
// back before the handler looks at the connection. The result of `work` is held until the commit
// has succeeded, so a caller never gets an answer that was not kept. It is stored in a variable
// and so cannot be void, which is why lambdas with nothing to say return true. As the return type
// is deduced, this definition must stay above the methods that use it.
template <class Work>
auto PgStore::Run(Work&& work) {
    Pool::Lease c(pool_);
    try {
        pqxx::work tx(*c);
        auto result = work(tx);
        tx.commit();
        return result;
    } catch (const pqxx::failure& e) {
        // A failed statement, such as a broken constraint, leaves the connection usable and it
        // goes back to the pool; only one that has closed is dropped.
        if (!c->is_open()) c.Discard();
        throw StoreFailure(std::string("postgresql: ") + e.what());
    }
}

// Does the whole upgrade in one transaction. PostgreSQL can roll back CREATE and ALTER as well, so
// a script that fails leaves the database at its old version and not between two.
void PgStore::Migrate(const std::string& url) {
    try {
        pqxx::connection c(url);
        pqxx::work tx(c);
        // Taken before anything is read, so a server that had to wait sees the version the other
        // one committed and finds nothing left to run. The lock belongs to the transaction and
        // ends with its commit or rollback.
        tx.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")");
        tx.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        const pqxx::result r = tx.exec("SELECT version FROM schema_version");
        // A new database has the table but no row in it, which counts as version 0 and runs all
        // the scripts.
        const int version = r.empty() ? 0 : r[0][0].as<int>();
        if (version > kSchemaVersion)
            throw StoreFailure("the database's schema version " + std::to_string(version) +
                               " is newer than this server's " + std::to_string(kSchemaVersion));
        // kMigrations[v] leads from version v to v + 1. A database at version 3 runs entries 3 and
        // 4 and ends at 5; one that is at 5 already skips the loop.
        for (int v = version; v < kSchemaVersion; ++v) {
            // Runs ahead of the script of the same step, so it may rely only on the tables as
            // version 4 left them. In a new database it finds no users and changes nothing.
            if (v + 1 == kRekeyedVersion) RekeyNames(tx);
            tx.exec(kMigrations[v]);
        }
        // The table holds a single row: inserted the first time, updated from then on. It is
        // written in the same transaction as the scripts, so the number always matches the tables.
        tx.exec(r.empty()
                    ? "INSERT INTO schema_version VALUES (" + std::to_string(kSchemaVersion) + ")"
                    : "UPDATE schema_version SET version = " + std::to_string(kSchemaVersion));
        tx.commit();
    } catch (const pqxx::failure& e) {
        throw StoreFailure(std::string("postgresql: ") + e.what());
    }
}

// The user and the first session are written together, so a failure with the session leaves no
// user behind to occupy the name.
std::optional<StoredUser> PgStore::CreateUser(const std::string& username,
                                              const std::string& nameKey,
                                              const std::string& passwordHash,
                                              const std::string& tokenHash) {
    return Run([&](pqxx::work& tx) -> std::optional<StoredUser> {
        StoredUser user{0, RandomHex(12), username, passwordHash};
        const pqxx::result r =
            tx.exec_prepared("insert_user", user.objectId, username, nameKey, passwordHash, Now());
        // The insert returns no row when the name key is taken. Leaving this to the unique key and
        // not to a lookup beforehand means that of two sign-ups for one name at the same moment
        // exactly one gets the user.
        if (r.empty()) return std::nullopt;
        user.id = r[0][0].as<int64_t>();
        tx.exec_prepared("insert_session", tokenHash, user.id, Now());
        return user;
    });
}

std::optional<StoredUser> PgStore::UserByNameKey(const std::string& nameKey) {
    return Run(
        [&](pqxx::work& tx) { return FirstUser(tx.exec_prepared("user_by_name_key", nameKey)); });
}

std::optional<StoredUser> PgStore::UserById(int64_t id) {
    return Run([&](pqxx::work& tx) { return FirstUser(tx.exec_prepared("user_by_id", id)); });
}

// The rows come in no set order, ids without a user are left out, and an id given twice yields one
// user. Callers have to match the results by id, not by position.
std::vector<StoredUser> PgStore::UsersByIds(const std::vector<int64_t>& ids) {
    return Run([&](pqxx::work& tx) {
        std::vector<StoredUser> users;
        for (const pqxx::row& row : tx.exec_prepared("users_by_ids", IdArray(ids)))
            users.push_back(UserOf(row));
        return users;
    });
}

// The foreign key makes this fail with StoreFailure when the user does not exist.
void PgStore::AddSession(const std::string& tokenHash, int64_t userId) {
    Run([&](pqxx::work& tx) {
        tx.exec_prepared("insert_session", tokenHash, userId, Now());
        return true;
    });
}

// Reading a session does not mark it as used; last_used_at moves only through TouchSession.
std::optional<StoredSession> PgStore::Session(const std::string& tokenHash) {
    return Run([&](pqxx::work& tx) -> std::optional<StoredSession> {
        const pqxx::result r = tx.exec_prepared("session", tokenHash);
        if (r.empty()) return std::nullopt;
        return StoredSession{r[0][0].as<int64_t>(), r[0][1].as<int64_t>()};
    });
}

// The statement changes the row only when `when` is later than the time stored. Calls that arrive
// out of order therefore never set the time back, and an ended session is not brought back.
void PgStore::TouchSession(const std::string& tokenHash, int64_t when) {
    Run([&](pqxx::work& tx) {
        tx.exec_prepared("touch_session", tokenHash, when);
        return true;
    });
}

void PgStore::EndSession(const std::string& tokenHash) {
    Run([&](pqxx::work& tx) {
        tx.exec_prepared("end_session", tokenHash);
        return true;
    });
}

// The order matters: the old sessions are deleted before the new one is added, otherwise the new
// one would go with them. In one transaction, either the new password and the single new session
// both hold, or the old password and all its sessions do.
void PgStore::ReplacePassword(int64_t userId, const std::string& passwordHash,
                              const std::string& tokenHash) {
    Run([&](pqxx::work& tx) {
        tx.exec_prepared("set_password", userId, passwordHash);
        tx.exec_prepared("end_sessions_of", userId);
        tx.exec_prepared("insert_session", tokenHash, userId, Now());
        return true;
    });
}

std::string PgStore::SaveObject(const std::string& className, const std::string& words,
                                std::optional<int64_t> userId) {
    return Run([&](pqxx::work& tx) {
        std::string id = RandomHex(12);
        // The two branches differ only in the user: nullptr is bound as SQL NULL, for an object
        // that belongs to no one.
        if (userId)
            tx.exec_prepared("insert_object", id, className, words, *userId, Now());
        else
            tx.exec_prepared("insert_object", id, className, words, nullptr, Now());
        return id;
    });
}

void PgStore::WriteScores(const std::string& statistic, const std::vector<ScoreWrite>& writes) {
    // Rows are locked in the order of their users, so batches of two servers never wait for
    // each other in a circle.
    std::vector<ScoreWrite> ordered = writes;
    // A user may appear twice in a batch. Their order among themselves does not matter, as the
    // upsert keeps the better entry either way: with 500 at seq 7 stored, 500 at seq 4 replaces
    // it, while 500 at seq 9 or 499 at seq 1 does not.
    std::sort(ordered.begin(), ordered.end(),
              [](const ScoreWrite& a, const ScoreWrite& b) { return a.userId < b.userId; });
    Run([&](pqxx::work& tx) {
        const int64_t now = Now();
        for (const ScoreWrite& w : ordered)
            tx.exec_prepared("upsert_score", statistic, w.userId, w.value, w.seq, now);
        return true;
    });
}

std::optional<ScoreWrite> PgStore::Score(const std::string& statistic, int64_t userId) {
    return Run([&](pqxx::work& tx) -> std::optional<ScoreWrite> {
        const pqxx::result r = tx.exec_prepared("score", statistic, userId);
        if (r.empty()) return std::nullopt;
        return ScoreOf(r[0]);
    });
}

// The key is the pair of user and value, so a second run with the same score adds nothing and the
// first time stays.
void PgStore::AddVerifiedRun(int64_t userId, double value) {
    Run([&](pqxx::work& tx) {
        tx.exec_prepared("insert_verified", userId, value, Now());
        return true;
    });
}

std::vector<std::pair<int64_t, double>> PgStore::VerifiedRuns(const std::vector<int64_t>& ids) {
    return Run([&](pqxx::work& tx) {
        std::vector<std::pair<int64_t, double>> runs;
        for (const pqxx::row& row : tx.exec_prepared("verified_of", IdArray(ids)))
            runs.emplace_back(row[0].as<int64_t>(), row[1].as<double>());
        return runs;
    });
}

// The whole result is read into memory before the first visit, and the rows come in no set order.
// `visit` runs while the transaction is open and its connection leased, so a visitor that calls
// the store needs a second connection from the pool.
void PgStore::ForEachScore(const std::string& statistic,
                           const std::function<void(const ScoreWrite&)>& visit) {
    Run([&](pqxx::work& tx) {
        for (const pqxx::row& row : tx.exec_prepared("scores", statistic)) visit(ScoreOf(row));
        return true;
    });
}

std::vector<RankedEntry> PgStore::ScoreRange(const std::string& statistic, int64_t first,
                                             int64_t count) {
    return Run([&](pqxx::work& tx) {
        std::vector<RankedEntry> entries;
        // The offset is the rank of the first row: with first = 20 the rows get 20, 21, 22 and so
        // on. An offset past the end gives an empty list.
        int64_t rank = first;
        for (const pqxx::row& row : tx.exec_prepared("score_range", statistic, first, count))
            entries.push_back(RankedOf(row, rank++));
        return entries;
    });
}

// The rank is the number of entries ahead: those with a higher value plus those with the same
// value and a smaller seq. With 90 at seq 3, 80 at seq 5 and 80 at seq 9, the last one has 1 + 1 =
// 2 ahead of it and gets rank 2, the same place ScoreRange gives it.
std::optional<RankedEntry> PgStore::ScoreRank(const std::string& statistic, int64_t userId) {
    return Run([&](pqxx::work& tx) -> std::optional<RankedEntry> {
        const pqxx::result r = tx.exec_prepared("score_rank", statistic, userId);
        if (r.empty()) return std::nullopt;
        return RankedOf(r[0], r[0][3].as<int64_t>());
    });
}

int64_t PgStore::ScoreCount(const std::string& statistic) {
    return Run([&](pqxx::work& tx) {
        // count(*) gives one row even when nothing matches, so exec_prepared1, which insists on
        // exactly one row, is met and an unknown statistic counts 0.
        return tx.exec_prepared1("score_count", statistic)[0].as<int64_t>();
    });
}

int64_t PgStore::RemoveScores(int64_t userId) {
    return Run([&](pqxx::work& tx) { return RunForUser(tx, kRemoveScores, userId); });
}

// True only if the user's own row was deleted. The scores go first, in the same transaction, so a
// failure later on brings them back too.
bool PgStore::DeleteUser(int64_t userId) {
    return Run([&](pqxx::work& tx) {
        RunForUser(tx, kRemoveScores, userId);
        return RunForUser(tx, kDeleteUser, userId) > 0;
    });
}

// Newest first. A report that belongs to no user still appears, with an empty name, thanks to the
// left join.
std::vector<StoredReport> PgStore::Reports(int64_t limit) {
    return Run([&](pqxx::work& tx) {
        std::vector<StoredReport> reports;
        for (const pqxx::row& row : tx.exec_prepared("reports", limit))
            reports.push_back(
                {row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int64_t>()});
        return reports;
    });
}

// SET LOCAL lasts only until the transaction ends, so the connection returns to the pool without
// the one-second limit.
void PgStore::Ping() {
    Run([](pqxx::work& tx) {
        // A database that is there but stuck answers the health check as failing, not late.
        tx.exec("SET LOCAL statement_timeout = 1000");
        tx.exec("SELECT 1");
        return true;
    });
}

// A fresh value is offered on each call but stored only if there is none yet; what is returned is
// always read back from the table. Servers that start together thus end up with the same secret,
// whichever wrote first.
std::string PgStore::Secret() {
    return Run([&](pqxx::work& tx) {
        tx.exec_prepared("insert_secret", "tickets", RandomHex(32));
        return tx.exec_prepared1("secret", "tickets")[0].as<std::string>();
    });
}

// A new ticket has no record_hash, claimed_at or answer; these stay NULL until it is claimed and
// settled.
void PgStore::AddTicket(const std::string& ticketId, int64_t userId) {
    Run([&](pqxx::work& tx) {
        tx.exec_prepared("insert_ticket", ticketId, userId, Now());
        return true;
    });
}

// Reads the ticket, lets TicketClaim::Of decide and writes the claim, all under the row lock the
// ticket statement takes. A second server asking for the same ticket waits at the read until this
// commits, and then sees the claim.
TicketClaim PgStore::ClaimTicket(const std::string& ticketId, int64_t userId,
                                 const std::string& recordHash, int64_t staleBefore) {
    return Run([&](pqxx::work& tx) {
        const pqxx::result r = tx.exec_prepared("ticket", ticketId);
        if (r.empty()) return TicketClaim{};
        const pqxx::row row = r[0];
        const auto text = [&](int column) {
            return row[column].is_null() ? std::nullopt
                                         : std::optional(row[column].as<std::string>());
        };
        // Columns follow the ticket statement: user_id, record_hash, claimed_at, answer. A ticket
        // never claimed has NULL for its time, passed on as 0.
        const TicketClaim::Seen seen{row[0].as<int64_t>(), text(1),
                                     row[2].is_null() ? 0 : row[2].as<int64_t>(), text(3)};
        TicketClaim claim = TicketClaim::Of(seen, userId, recordHash, staleBefore);
        // Only this state writes. Taking over an earlier claim replaces its hash and time, so the
        // waiting period starts anew.
        if (claim.state == TicketClaim::State::Claimed)
            tx.exec_prepared("claim_ticket", ticketId, recordHash, Now());
        return claim;
    });
}

// With an answer the ticket is closed for good; without one the claim is cleared and the ticket
// can be claimed again. The release skips a ticket that already has an answer, so a late release
// cannot undo it.
void PgStore::SettleTicket(const std::string& ticketId, const std::optional<std::string>& answer) {
    Run([&](pqxx::work& tx) {
        if (answer)
            tx.exec_prepared("answer_ticket", ticketId, *answer);
        else
            tx.exec_prepared("release_ticket", ticketId);
        return true;
    });
}

void PgStore::AddRunSave(int64_t userId, const std::string& saveHash) {
    Run([&](pqxx::work& tx) {
        tx.exec_prepared("insert_run_save", userId, saveHash, Now());
        return true;
    });
}

// Only looks; the save stays until TakeRunSave removes it.
bool PgStore::HasRunSave(int64_t userId, const std::string& saveHash) {
    return Run(
        [&](pqxx::work& tx) { return !tx.exec_prepared("run_save", userId, saveHash).empty(); });
}

// Checks and removes in one statement. When two calls race for the same save, one deletes the row
// and gets true, and the other finds nothing and gets false.
bool PgStore::TakeRunSave(int64_t userId, const std::string& saveHash) {
    return Run([&](pqxx::work& tx) {
        return !tx.exec_prepared("take_run_save", userId, saveHash).empty();
    });
}

}  // namespace backend
