/*
 * Keeps users, sessions, objects, scores, run tickets and run saves in one SQLite database. A
 * plain read leases a connection from the pool and runs a single statement, while every change
 * goes through Write, which makes one transaction of the callable it is given. The constructor
 * brings the schema up to date before any other method can be called, so the statements may count
 * on the newest tables. Where a decision depends on what is stored, as in claiming a ticket, the
 * read and the write share one transaction.
 */
#include "backend/SqliteStore.h"

#include <ctime>

#include "backend/Secrets.h"
#include "backend/UserName.h"

namespace backend {
namespace {

// A connection per thread that is inside a call, up to this many; more callers wait.
constexpr int kMaxConnections = 16;

// Each script takes the schema from the version before it to its own.
constexpr const char* kMigrations[SqliteStore::kSchemaVersion] = {
    R"(CREATE TABLE users (
           id INTEGER PRIMARY KEY,
           object_id TEXT NOT NULL UNIQUE,
           username TEXT NOT NULL,
           name_key TEXT NOT NULL UNIQUE,
           password_hash TEXT NOT NULL,
           created_at INTEGER NOT NULL);
       CREATE TABLE sessions (
           token_hash TEXT PRIMARY KEY,
           user_id INTEGER NOT NULL REFERENCES users (id),
           created_at INTEGER NOT NULL) WITHOUT ROWID;
       CREATE TABLE objects (
           id INTEGER PRIMARY KEY,
           object_id TEXT NOT NULL UNIQUE,
           class_name TEXT NOT NULL,
           words TEXT NOT NULL,
           user_id INTEGER REFERENCES users (id),
           created_at INTEGER NOT NULL);
       CREATE TABLE statistics (
           statistic TEXT NOT NULL,
           user_id INTEGER NOT NULL REFERENCES users (id),
           value REAL NOT NULL,
           seq INTEGER NOT NULL,
           updated_at INTEGER NOT NULL,
           PRIMARY KEY (statistic, user_id)) WITHOUT ROWID;
       PRAGMA user_version = 1;)",
    R"(CREATE TABLE verified_runs (
           user_id INTEGER NOT NULL REFERENCES users (id),
           value REAL NOT NULL,
           created_at INTEGER NOT NULL,
           PRIMARY KEY (user_id, value)) WITHOUT ROWID;
       PRAGMA user_version = 2;)",
    // The board in its order, for answering from the store while the rank index fills; a
    // user's rows and the reports, for the operator's commands.
    R"(CREATE INDEX statistics_order ON statistics (statistic, value DESC, seq);
       CREATE INDEX sessions_user ON sessions (user_id);
       CREATE INDEX objects_class ON objects (class_name, id);
       CREATE INDEX objects_user ON objects (user_id);
       PRAGMA user_version = 3;)",
    R"(CREATE TABLE secrets (
           name TEXT PRIMARY KEY,
           value TEXT NOT NULL) WITHOUT ROWID;
       CREATE TABLE run_tickets (
           id TEXT PRIMARY KEY,
           user_id INTEGER NOT NULL REFERENCES users (id),
           issued_at INTEGER NOT NULL,
           record_hash TEXT,
           claimed_at INTEGER,
           answer TEXT) WITHOUT ROWID;
       CREATE TABLE run_saves (
           user_id INTEGER NOT NULL REFERENCES users (id),
           save_hash TEXT NOT NULL,
           created_at INTEGER NOT NULL,
           PRIMARY KEY (user_id, save_hash)) WITHOUT ROWID;
       CREATE INDEX run_tickets_user ON run_tickets (user_id);
       PRAGMA user_version = 4;)",
    // Sessions from before count as used now; names move to their new keys (RekeyNames).
    R"(ALTER TABLE sessions ADD COLUMN last_used_at INTEGER NOT NULL DEFAULT 0;
       UPDATE sessions SET last_used_at = CAST(strftime('%s', 'now') AS INTEGER);
       CREATE INDEX statistics_by_user ON statistics (user_id);
       PRAGMA user_version = 5;)",
};
// The schema version whose step also gives every user the name key of today's NameKey.
constexpr int kRekeyedVersion = 5;

// The connection's statement cache is a map keyed by the pointer, not by the characters, so each
// statement is a constant with a fixed address. Text built at run time would not fit that cache.
constexpr char kSchemaVersionSql[] = "PRAGMA user_version";
constexpr char kInsertUser[] =
    "INSERT INTO users (object_id, username, name_key, password_hash, created_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
// ?3 fills both times, so a new session counts as used at the moment it is created.
constexpr char kInsertSession[] =
    "INSERT INTO sessions (token_hash, user_id, created_at, last_used_at) VALUES (?1, ?2, ?3, ?3)";
constexpr char kUserByNameKey[] =
    "SELECT id, object_id, username, password_hash FROM users WHERE name_key = ?1";
constexpr char kUserById[] =
    "SELECT id, object_id, username, password_hash FROM users WHERE id = ?1";
// The ids come as one JSON array, so one prepared statement serves a page of any length.
constexpr char kUsersByIds[] =
    "SELECT id, object_id, username, password_hash FROM users "
    "WHERE id IN (SELECT value FROM json_each(?1))";
constexpr char kSession[] = "SELECT user_id, last_used_at FROM sessions WHERE token_hash = ?1";
// The comparison lets the time only move forward: with 200 stored, a late touch carrying 150
// changes nothing.
constexpr char kTouchSession[] =
    "UPDATE sessions SET last_used_at = ?2 WHERE token_hash = ?1 AND last_used_at < ?2";
constexpr char kEndSession[] = "DELETE FROM sessions WHERE token_hash = ?1";
constexpr char kEndSessionsOf[] = "DELETE FROM sessions WHERE user_id = ?1";
constexpr char kSetPassword[] = "UPDATE users SET password_hash = ?2 WHERE id = ?1";
constexpr char kUsersByAge[] = "SELECT id, name_key, username FROM users ORDER BY id";
// No name key holds a control character, so these stand aside while the keys move.
constexpr char kSetAsideKeys[] = "UPDATE users SET name_key = char(1) || id";
constexpr char kSetKey[] = "UPDATE users SET name_key = ?2 WHERE id = ?1";
constexpr char kInsertObject[] =
    "INSERT INTO objects (object_id, class_name, words, user_id, created_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
// A write of a user deleted meanwhile is dropped, so it fails none of the others in its batch.
constexpr char kUpsertScore[] =
    "INSERT INTO statistics (statistic, user_id, value, seq, updated_at) "
    "SELECT ?1, ?2, ?3, ?4, ?5 WHERE EXISTS (SELECT 1 FROM users WHERE id = ?2) "
    "ON CONFLICT (statistic, user_id) DO UPDATE SET "
    "value = excluded.value, seq = excluded.seq, updated_at = excluded.updated_at "
    "WHERE excluded.value > statistics.value "
    "OR (excluded.value = statistics.value AND excluded.seq < statistics.seq)";
// The key is the user and the value together, so the same result added again is ignored and the
// first row keeps its time.
constexpr char kInsertVerified[] =
    "INSERT OR IGNORE INTO verified_runs (user_id, value, created_at) VALUES (?1, ?2, ?3)";
constexpr char kVerifiedOf[] =
    "SELECT user_id, value FROM verified_runs WHERE user_id IN (SELECT value FROM json_each(?1))";
constexpr char kScore[] =
    "SELECT user_id, value, seq FROM statistics WHERE statistic = ?1 AND user_id = ?2";
constexpr char kScores[] = "SELECT user_id, value, seq FROM statistics WHERE statistic = ?1";
constexpr char kInsertSecret[] = "INSERT OR IGNORE INTO secrets (name, value) VALUES (?1, ?2)";
constexpr char kSecret[] = "SELECT value FROM secrets WHERE name = ?1";
constexpr char kInsertTicket[] =
    "INSERT INTO run_tickets (id, user_id, issued_at) VALUES (?1, ?2, ?3)";
constexpr char kTicket[] =
    "SELECT user_id, record_hash, claimed_at, answer FROM run_tickets WHERE id = ?1";
// The statement itself does not look at the ticket's state; ClaimTicket has to decide in the same
// transaction before running it.
constexpr char kClaimTicket[] =
    "UPDATE run_tickets SET record_hash = ?2, claimed_at = ?3 WHERE id = ?1";
constexpr char kAnswerTicket[] = "UPDATE run_tickets SET answer = ?2 WHERE id = ?1";
// The test on the answer keeps an answered ticket closed: releasing it afterwards changes nothing.
constexpr char kReleaseTicket[] =
    "UPDATE run_tickets SET record_hash = NULL, claimed_at = NULL "
    "WHERE id = ?1 AND answer IS NULL";
constexpr char kInsertRunSave[] =
    "INSERT OR IGNORE INTO run_saves (user_id, save_hash, created_at) VALUES (?1, ?2, ?3)";
constexpr char kRunSave[] = "SELECT 1 FROM run_saves WHERE user_id = ?1 AND save_hash = ?2";
// RETURNING yields a row just when one was deleted, so looking and taking are a single statement.
constexpr char kTakeRunSave[] =
    "DELETE FROM run_saves WHERE user_id = ?1 AND save_hash = ?2 RETURNING 1";
// The order is that of the index statistics_order, so SQLite can walk the index instead of
// sorting. Note that ?2 is the offset and ?3 the limit, the reverse of how they appear in the
// text.
constexpr char kScoreRange[] =
    "SELECT user_id, value, seq FROM statistics WHERE statistic = ?1 "
    "ORDER BY value DESC, seq LIMIT ?3 OFFSET ?2";
// The entries before the user's, as two ranges of the board's index: higher values, then the
// same value reached earlier.
constexpr char kScoreRank[] =
    "SELECT s.user_id, s.value, s.seq, "
    "(SELECT count(*) FROM statistics b WHERE b.statistic = s.statistic AND b.value > s.value) "
    "+ (SELECT count(*) FROM statistics b WHERE b.statistic = s.statistic "
    "AND b.value = s.value AND b.seq < s.seq) "
    "FROM statistics s WHERE s.statistic = ?1 AND s.user_id = ?2";
constexpr char kScoreCount[] = "SELECT count(*) FROM statistics WHERE statistic = ?1";
// What RemoveScores takes, and DeleteUser with it.
constexpr const char* kRemoveScores[] = {"DELETE FROM verified_runs WHERE user_id = ?1",
                                         "DELETE FROM statistics WHERE user_id = ?1"};
// Rows that refer to a user go before the user's own row, as foreign keys demand when they are
// enforced; the rows of kRemoveScores refer to it too and must be gone by then. The users row also
// has to stay last because RunForUser reports the count of the last statement.
constexpr const char* kDeleteUser[] = {
    "DELETE FROM sessions WHERE user_id = ?1", "DELETE FROM run_saves WHERE user_id = ?1",
    "DELETE FROM run_tickets WHERE user_id = ?1", "DELETE FROM objects WHERE user_id = ?1",
    "DELETE FROM users WHERE id = ?1"};
// The outer join keeps reports that were saved without a user, and gives them an empty name. The
// highest id comes first, so a limit keeps the newest reports.
constexpr char kReports[] =
    "SELECT o.words, coalesce(u.username, ''), o.created_at FROM objects o "
    "LEFT JOIN users u ON u.id = o.user_id WHERE o.class_name = 'ServerReport' "
    "ORDER BY o.id DESC LIMIT ?1";

// Ids as one JSON array, so one prepared statement serves a list of any length.
std::string IdList(const std::vector<int64_t>& ids) {
    // The ids 3 and 7 give "[3,7]". An empty list gives "[]", which matches no row. A length above
    // 1 means that an id already follows the bracket, so a comma is due.
    std::string list = "[";
    for (const int64_t id : ids) list += (list.size() > 1 ? "," : "") + std::to_string(id);
    return list + "]";
}

// Whole seconds since 1970, the same unit that the migration's strftime('%s') writes into
// last_used_at.
int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Object ids are random so that they tell nothing about how many objects there are.
std::string NewObjectId() {
    // 12 bytes make 24 hexadecimal characters.
    return RandomHex(12);
}

// Runs each of `statements` with the user bound; the rows the last one changed.
template <size_t N>
int64_t RunForUser(SqliteConnection& c, const char* const (&statements)[N], int64_t userId) {
    // Only the last count survives, so the order of the array decides what the caller learns.
    int64_t changed = 0;
    for (const char* sql : statements) changed = c.Prepare(sql).Bind(1, userId).Run();
    return changed;
}

// Relies on the column order id, object_id, username, password_hash, which the three user queries
// share. Each call moves on one row and gives nothing at the end, so it serves both a single
// lookup and a loop.
std::optional<StoredUser> ReadUser(SqliteStatement& q) {
    if (!q.Step()) return std::nullopt;
    return StoredUser{q.Int(0), q.Text(1), q.Text(2), q.Text(3)};
}

// Gives the users new name keys in two passes, because name_key is UNIQUE and is checked row by
// row. If user 1 moves from "a" to "b" while user 2 still holds "b", a direct update would fail.
// It must run inside the caller's transaction, or a failure halfway would leave the placeholder
// keys in the table.
void RekeyNames(SqliteConnection& c) {
    std::vector<int64_t> ids;
    std::vector<std::pair<std::string, std::string>> users;
    {
        // The inner block ends the query, and so resets it, before the same table is updated.
        // Ordering by id puts the oldest users first.
        SqliteStatement q = c.Prepare(kUsersByAge);
        while (q.Step()) {
            ids.push_back(q.Int(0));
            users.emplace_back(q.Text(1), q.Text(2));
        }
    }
    // The result is used by position: keys[i] must belong to ids[i], so one key is needed for each
    // user, in the same order.
    const std::vector<std::string> keys = MigratedNameKeys(users);
    // User 7 gets the character 1 followed by "7" for now. The ids differ, so these placeholders
    // cannot collide with each other either.
    c.Script(kSetAsideKeys);
    for (size_t i = 0; i < ids.size(); ++i)
        c.Prepare(kSetKey).Bind(1, ids[i]).Bind(2, keys[i]).Run();
}

}  // namespace

// The path is copied into the function that opens connections, so the pool does not depend on the
// argument's lifetime. If the migration throws, no store comes into being.
SqliteStore::SqliteStore(const std::string& path)
    : pool_(kMaxConnections, [path] { return std::make_unique<SqliteConnection>(path); }) {
    Migrate();
}

// Runs `work` under the write lock and returns its result once the commit has succeeded. The
// result is held in a variable, so `work` must return a value; callers with nothing to report
// return true. `work` must use the connection it is given and not call Write again: a second
// connection could not get the lock that this one holds. The return type is deduced, so this
// definition has to stand above its callers.
template <class Work>
auto SqliteStore::Write(Work&& work) {
    Pool::Lease c(pool_);
    // Begin stands outside the try because there is nothing to roll back if it fails. Commit
    // stands inside, so a failed commit is rolled back as well.
    c->Begin();
    try {
        auto result = work(*c);
        c->Commit();
        return result;
    } catch (...) {
        c->Rollback();
        throw;
    }
}

// Applies the missing steps in one transaction, so a failing step leaves the database at its old
// version. A new database reports version 0 and gets every script; one at version 3 starts with
// kMigrations[3]. The version is read under the write lock, so of two servers starting together
// the later one sees the finished schema and does nothing.
void SqliteStore::Migrate() {
    Write([](SqliteConnection& c) {
        int version = 0;
        {
            // The block ends this query before the scripts change the schema.
            SqliteStatement q = c.Prepare(kSchemaVersionSql);
            if (q.Step()) version = static_cast<int>(q.Int(0));
        }
        // A schema from a newer server is refused, since these statements may not fit its tables.
        if (version > kSchemaVersion)
            throw StoreFailure("the database's schema version " + std::to_string(version) +
                               " is newer than this server's " + std::to_string(kSchemaVersion));
        for (int v = version; v < kSchemaVersion; ++v) {
            // v is the version being left, so v + 1 is the one being reached. The users table
            // exists by now even in a new database, where the list of users is just empty.
            if (v + 1 == kRekeyedVersion) RekeyNames(c);
            c.Script(kMigrations[v]);
        }
        return version;
    });
}

// Adds a user together with a first session, so that neither exists without the other. Gives
// nothing when the name key is taken.
std::optional<StoredUser> SqliteStore::CreateUser(const std::string& username,
                                                  const std::string& nameKey,
                                                  const std::string& passwordHash,
                                                  const std::string& tokenHash) {
    return Write([&](SqliteConnection& c) -> std::optional<StoredUser> {
        StoredUser user{0, NewObjectId(), username, passwordHash};
        {
            SqliteStatement q = c.Prepare(kInsertUser);
            q.Bind(1, user.objectId).Bind(2, username).Bind(3, nameKey).Bind(4, passwordHash);
            q.Bind(5, Now());
            // A broken constraint undoes only this insert and is an ordinary outcome, so the
            // lambda returns instead of throwing, and Write commits a transaction that changed
            // nothing.
            if (!q.RunUnlessConstraint()) return std::nullopt;
        }
        {
            // The database chose the id, so it is read back through the unique name key; the
            // transaction keeps other writers out in between.
            SqliteStatement q = c.Prepare(kUserByNameKey);
            q.Bind(1, nameKey);
            if (!q.Step()) throw StoreFailure("the new user is not there");
            user.id = q.Int(0);
        }
        c.Prepare(kInsertSession).Bind(1, tokenHash).Bind(2, user.id).Bind(3, Now()).Run();
        return user;
    });
}

std::optional<StoredUser> SqliteStore::UserByNameKey(const std::string& nameKey) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kUserByNameKey);
    q.Bind(1, nameKey);
    return ReadUser(q);
}

std::optional<StoredUser> SqliteStore::UserById(int64_t id) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kUserById);
    q.Bind(1, id);
    return ReadUser(q);
}

// The rows come in no promised order. An unknown id is left out and a repeated one gives a single
// row, so callers should match by id and not by position.
std::vector<StoredUser> SqliteStore::UsersByIds(const std::vector<int64_t>& ids) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kUsersByIds);
    q.Bind(1, IdList(ids));
    std::vector<StoredUser> users;
    while (std::optional<StoredUser> user = ReadUser(q)) users.push_back(std::move(*user));
    return users;
}

void SqliteStore::AddSession(const std::string& tokenHash, int64_t userId) {
    Write([&](SqliteConnection& c) {
        c.Prepare(kInsertSession).Bind(1, tokenHash).Bind(2, userId).Bind(3, Now()).Run();
        return true;
    });
}

// Returns the user and the time of the last use without judging whether the session has run out;
// that is left to the caller.
std::optional<StoredSession> SqliteStore::Session(const std::string& tokenHash) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kSession);
    q.Bind(1, tokenHash);
    if (!q.Step()) return std::nullopt;
    return StoredSession{q.Int(0), q.Int(1)};
}

void SqliteStore::TouchSession(const std::string& tokenHash, int64_t when) {
    Write([&](SqliteConnection& c) {
        c.Prepare(kTouchSession).Bind(1, tokenHash).Bind(2, when).Run();
        return true;
    });
}

void SqliteStore::EndSession(const std::string& tokenHash) {
    Write([&](SqliteConnection& c) {
        c.Prepare(kEndSession).Bind(1, tokenHash).Run();
        return true;
    });
}

// The new password, the end of the old sessions and the new session take effect together. The
// delete must come before the insert, or it would remove the new session as well.
void SqliteStore::ReplacePassword(int64_t userId, const std::string& passwordHash,
                                  const std::string& tokenHash) {
    Write([&](SqliteConnection& c) {
        c.Prepare(kSetPassword).Bind(1, userId).Bind(2, passwordHash).Run();
        c.Prepare(kEndSessionsOf).Bind(1, userId).Run();
        c.Prepare(kInsertSession).Bind(1, tokenHash).Bind(2, userId).Bind(3, Now()).Run();
        return true;
    });
}

std::string SqliteStore::SaveObject(const std::string& className, const std::string& words,
                                    std::optional<int64_t> userId) {
    return Write([&](SqliteConnection& c) {
        std::string id = NewObjectId();
        SqliteStatement q = c.Prepare(kInsertObject);
        q.Bind(1, id).Bind(2, className).Bind(3, words).Bind(5, Now());
        // Parameters are bound by number, so ?4 may follow ?5. An object without a user stores
        // NULL there.
        if (userId)
            q.Bind(4, *userId);
        else
            q.BindNull(4);
        q.Run();
        return id;
    });
}

// The whole batch is one transaction: it costs a single commit, and an exception undoes all of its
// writes.
void SqliteStore::WriteScores(const std::string& statistic, const std::vector<ScoreWrite>& writes) {
    Write([&](SqliteConnection& c) {
        const int64_t now = Now();
        for (const ScoreWrite& w : writes) {
            // The statement keeps the better entry. With 50 at seq 7 stored, 60 at seq 9 replaces
            // it, 50 at seq 3 replaces it as the earlier one, and 50 at seq 9 is dropped. A fresh
            // statement object in each round resets the cached one before it is bound again.
            SqliteStatement q = c.Prepare(kUpsertScore);
            q.Bind(1, statistic).Bind(2, w.userId).Bind(3, w.value).Bind(4, w.seq).Bind(5, now);
            q.Run();
        }
        return true;
    });
}

void SqliteStore::AddVerifiedRun(int64_t userId, double value) {
    Write([&](SqliteConnection& c) {
        c.Prepare(kInsertVerified).Bind(1, userId).Bind(2, value).Bind(3, Now()).Run();
        return true;
    });
}

// A user may appear several times, once for each verified value, and not at all when there is
// none.
std::vector<std::pair<int64_t, double>> SqliteStore::VerifiedRuns(const std::vector<int64_t>& ids) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kVerifiedOf);
    q.Bind(1, IdList(ids));
    std::vector<std::pair<int64_t, double>> runs;
    while (q.Step()) runs.emplace_back(q.Int(0), q.Real(1));
    return runs;
}

std::optional<ScoreWrite> SqliteStore::Score(const std::string& statistic, int64_t userId) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kScore);
    q.Bind(1, statistic).Bind(2, userId);
    if (!q.Step()) return std::nullopt;
    return ScoreWrite{q.Int(0), q.Real(1), q.Int(2)};
}

// The connection and the open query are held during the whole walk, so a slow `visit` occupies one
// of the pool's connections, and a call back into the store needs another. The entries come in no
// promised order.
void SqliteStore::ForEachScore(const std::string& statistic,
                               const std::function<void(const ScoreWrite&)>& visit) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kScores);
    q.Bind(1, statistic);
    while (q.Step()) visit({q.Int(0), q.Real(1), q.Int(2)});
}

std::string SqliteStore::Secret() {
    return Write([](SqliteConnection& c) {
        // A new random value is offered on each call, but it is ignored once the row exists. The
        // first one stored therefore stays, and the read below returns that one, also after a
        // restart.
        c.Prepare(kInsertSecret).Bind(1, std::string_view("tickets")).Bind(2, RandomHex(32)).Run();
        SqliteStatement q = c.Prepare(kSecret);
        q.Bind(1, std::string_view("tickets"));
        if (!q.Step()) throw StoreFailure("the secret is not there");
        return q.Text(0);
    });
}

void SqliteStore::AddTicket(const std::string& ticketId, int64_t userId) {
    Write([&](SqliteConnection& c) {
        c.Prepare(kInsertTicket).Bind(1, ticketId).Bind(2, userId).Bind(3, Now()).Run();
        return true;
    });
}

// Reads the ticket, decides and marks it under one write lock, so two requests with the same
// ticket cannot both see it unclaimed. An unknown ticket gives a default TicketClaim.
TicketClaim SqliteStore::ClaimTicket(const std::string& ticketId, int64_t userId,
                                     const std::string& recordHash, int64_t staleBefore) {
    return Write([&](SqliteConnection& c) {
        TicketClaim::Seen seen;
        {
            SqliteStatement q = c.Prepare(kTicket);
            q.Bind(1, ticketId);
            if (!q.Step()) return TicketClaim{};
            // A ticket nobody has claimed has no record hash and no answer, and its time reads as
            // 0. Mapping NULL to nothing keeps a missing answer apart from an empty one, which
            // Text alone could not do.
            seen = {q.Int(0), q.IsNull(1) ? std::nullopt : std::optional(q.Text(1)),
                    q.IsNull(2) ? 0 : q.Int(2),
                    q.IsNull(3) ? std::nullopt : std::optional(q.Text(3))};
        }
        TicketClaim claim = TicketClaim::Of(seen, userId, recordHash, staleBefore);
        // Only a granted claim writes the hash and the time; in the other states the row stays as
        // it was.
        if (claim.state == TicketClaim::State::Claimed)
            c.Prepare(kClaimTicket).Bind(1, ticketId).Bind(2, recordHash).Bind(3, Now()).Run();
        return claim;
    });
}

// Ends a claim in one of two ways: an answer is stored with the ticket, while none clears the hash
// and the time, so that the ticket can be claimed again.
void SqliteStore::SettleTicket(const std::string& ticketId,
                               const std::optional<std::string>& answer) {
    Write([&](SqliteConnection& c) {
        if (answer)
            c.Prepare(kAnswerTicket).Bind(1, ticketId).Bind(2, *answer).Run();
        else
            c.Prepare(kReleaseTicket).Bind(1, ticketId).Run();
        return true;
    });
}

// Adding the same save twice keeps a single row, so one TakeRunSave uses it up.
void SqliteStore::AddRunSave(int64_t userId, const std::string& saveHash) {
    Write([&](SqliteConnection& c) {
        c.Prepare(kInsertRunSave).Bind(1, userId).Bind(2, saveHash).Bind(3, Now()).Run();
        return true;
    });
}

// Only looks; the save stays until TakeRunSave removes it.
bool SqliteStore::HasRunSave(int64_t userId, const std::string& saveHash) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kRunSave);
    q.Bind(1, userId).Bind(2, saveHash);
    return q.Step();
}

bool SqliteStore::TakeRunSave(int64_t userId, const std::string& saveHash) {
    return Write([&](SqliteConnection& c) {
        // One Step carries out the delete. The statement is reset when the lambda returns, which
        // is before Write commits; left open, it could make the commit fail.
        SqliteStatement q = c.Prepare(kTakeRunSave);
        q.Bind(1, userId).Bind(2, saveHash);
        return q.Step();
    });
}

// Ranks count from 0 and are numbered here, not in SQL: first 10 and count 3 give the ranks 10, 11
// and 12. Near the end of the board the list is shorter, and past it empty.
std::vector<RankedEntry> SqliteStore::ScoreRange(const std::string& statistic, int64_t first,
                                                 int64_t count) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kScoreRange);
    q.Bind(1, statistic).Bind(2, first).Bind(3, count);
    std::vector<RankedEntry> entries;
    for (int64_t rank = first; q.Step(); ++rank)
        entries.push_back({q.Int(0), q.Real(1), q.Int(2), rank});
    return entries;
}

// The rank is the number of entries ahead, so the leader has 0. With 90, then 80 at seq 3 and 80
// at seq 5, the last has one higher value and one earlier tie, which makes rank 2. This numbering
// agrees with ScoreRange.
std::optional<RankedEntry> SqliteStore::ScoreRank(const std::string& statistic, int64_t userId) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kScoreRank);
    q.Bind(1, statistic).Bind(2, userId);
    if (!q.Step()) return std::nullopt;
    return RankedEntry{q.Int(0), q.Real(1), q.Int(2), q.Int(3)};
}

int64_t SqliteStore::ScoreCount(const std::string& statistic) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kScoreCount);
    q.Bind(1, statistic);
    return q.Step() ? q.Int(0) : 0;
}

// The count is that of the statistics rows, which are deleted last; removed verified runs are not
// part of it.
int64_t SqliteStore::RemoveScores(int64_t userId) {
    return Write([&](SqliteConnection& c) { return RunForUser(c, kRemoveScores, userId); });
}

bool SqliteStore::DeleteUser(int64_t userId) {
    return Write([&](SqliteConnection& c) {
        RunForUser(c, kRemoveScores, userId);
        // The users row is the last one deleted, so a count above 0 means that the user existed.
        return RunForUser(c, kDeleteUser, userId) > 0;
    });
}

std::vector<StoredReport> SqliteStore::Reports(int64_t limit) {
    Pool::Lease c(pool_);
    SqliteStatement q = c->Prepare(kReports);
    q.Bind(1, limit);
    std::vector<StoredReport> reports;
    while (q.Step()) reports.push_back({q.Text(0), q.Text(1), q.Int(2)});
    return reports;
}

// Takes a connection and reads the schema version, which is enough to show that the database
// answers; an error while reading comes out as StoreFailure.
void SqliteStore::Ping() {
    Pool::Lease c(pool_);
    c->Prepare(kSchemaVersionSql).Run();
}

}  // namespace backend
