/*
 * Carries out one operator command on the server's records. RunAdmin parses the words, loads the
 * settings, opens the store and hands the command to an Admin, which looks up the player, changes
 * the store and prints what was done. Whatever stops a command is thrown and becomes a message and
 * an exit status in RunAdmin alone. Commands that change the board go through ForgetInIndex, so
 * that the store and the rank index stay in step.
 */
#include "backend/AdminCommand.h"

#include <ctime>
#include <filesystem>
#include <ostream>

#include "backend/DataFolderLock.h"
#include "backend/Engines.h"
#include "backend/Leaderboard.h"
#include "backend/UserName.h"
#include "platform/storage/NumberText.h"

namespace backend {
namespace {

constexpr int64_t kDefaultReports = 20;
constexpr int64_t kMostReports = 10000;

// Why a command was not done, with its exit status.
struct Refusal {
    // 1 when the command could not be done, 2 when the arguments or settings are wrong; RunAdmin
    // returns it unchanged.
    int status;
    std::string why;
};

// A report's text as one line that cannot steer the terminal: control characters (the C1
// ones in their UTF-8 form too) and backslashes written as escapes.
std::string Printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because where char is signed a byte such as 0xC2 would be negative and pass
        // the test for control characters below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        // UTF-8 writes U+0080 to U+009F as 0xC2 and a byte equal to the code point. The length
        // test keeps a 0xC2 at the very end from reading past the text.
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1) {
            const auto next = static_cast<unsigned char>(text[++i]);
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            out += escape;
        } else if (c < 0x20 || c == 0x7F) {
            // A line feed becomes \x0a, which is what keeps a report on one line.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else if (c == '\\') {
            // Doubled, so that a player who typed the four characters \x1b can be told from a real
            // escape byte.
            out += "\\\\";
        } else {
            // Other bytes of 0x80 and above pass unchanged, so Chinese text stays readable.
            out += static_cast<char>(c);
        }
    }
    return out;
}

// UTC whatever the machine's time zone: 0 gives 1970-01-01T00:00:00Z.
std::string UtcTime(int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Holds references only, so the settings, the store and the stream must outlive it. Its methods
// are const and still change the store, since const does not reach through a reference.
struct Admin {
    const ServerSettings& settings;
    Store& store;
    std::ostream& out;

    // Matches by name key rather than by spelling; the user returned carries the stored spelling,
    // which the success messages print.
    StoredUser User(const std::string& name) const {
        const std::optional<StoredUser> user = store.UserByNameKey(NameKey(name));
        if (!user) throw Refusal{1, "no player is named " + name};
        return *user;
    }

    // Takes the user's entry out of the rank index the servers share. A server that keeps the
    // board in its own memory would go on showing it, so none may run on the data folder.
    void ForgetInIndex(const std::function<void()>& change, int64_t userId) const {
        // No shared index is set, so the store is all there is to change. The lock lives until the
        // return and so covers change() too.
        if (settings.ranks.empty()) {
            const DataFolderLock lock(settings.dataDir, DataFolderLock::Mode::kAdmin);
            if (!lock.Held())
                throw Refusal{1, "a server runs on " + settings.dataDir +
                                     " and keeps the board in memory: stop it first"};
            change();
            return;
        }
        // The index must answer before the store changes, or the two would part.
        const std::unique_ptr<RankIndex> index = OpenRankIndex(settings, Leaderboard::kName);
        // Called for its failure alone: if the index does not answer, the exception leaves before
        // change() has run.
        index->Complete();
        change();
        // Only Remove is guarded, so the message that the store has changed can appear only after
        // change() has returned.
        try {
            index->Remove(userId);
        } catch (const StoreFailure& e) {
            throw Refusal{1, std::string("the store has changed, but the rank index did not "
                                         "answer (") +
                                 e.what() + "): delete its key dungeon:board:" +
                                 Leaderboard::kName + ":complete so that it is filled again"};
        }
    }

    void RemoveEntries(const std::string& name) const {
        // Looked up first, so an unknown name is refused before a lock is taken or an index
        // opened.
        const StoredUser user = User(name);
        int64_t removed = 0;
        // The count is set through the captured reference before ForgetInIndex returns; if that
        // throws, no success line is printed.
        ForgetInIndex([&] { removed = store.RemoveScores(user.id); }, user.id);
        out << "removed " << removed << " board " << (removed == 1 ? "entry" : "entries") << " of "
            << user.username << ", with the player's verified runs\n";
    }

    void DeleteAccount(const std::string& name) const {
        // Read before the deletion, so the name can still be printed once the record is gone.
        const StoredUser user = User(name);
        ForgetInIndex([&] { store.DeleteUser(user.id); }, user.id);
        out << "deleted the account " << user.username
            << " with its sessions, board entries, verified runs and objects\n";
    }

    void Reports(int64_t limit) const {
        const std::vector<StoredReport> reports = store.Reports(limit);
        for (const StoredReport& r : reports)
            out << UtcTime(r.createdAt) << "  " << (r.username.empty() ? "(no player)" : r.username)
                << "  " << Printable(r.words) << "\n";
        if (reports.empty()) out << "no reports\n";
    }
};

// The words of a command, and the settings after them.
struct Invocation {
    std::string command;
    std::string name;
    int64_t limit = kDefaultReports;
    std::vector<std::string> settings;
};

// `next` is the first word left for the settings. For reports --limit 50 --data-dir d it ends at
// 3, so the limit is 50 and the settings are --data-dir d.
Invocation Parse(const std::vector<std::string>& args) {
    if (args.empty()) throw Refusal{2, "which command? (dungeon-backend admin --help)"};
    Invocation call{args[0], {}, kDefaultReports, {}};
    size_t next = 1;
    if (call.command == "remove-entries" || call.command == "delete-account") {
        // A word that starts with -- is a setting, not a name: delete-account --data-dir d is
        // refused instead of looking for a player called --data-dir.
        if (args.size() < 2 || args[1].rfind("--", 0) == 0)
            throw Refusal{2, call.command + " takes the player's name"};
        call.name = args[1];
        next = 2;
    } else if (call.command == "reports") {
        // Recognised only right after the command; anywhere else it is passed on with the
        // settings.
        if (args.size() > 1 && args[1] == "--limit") {
            const std::optional<int64_t> n =
                args.size() > 2 ? platform::ParseNumber<int64_t>(args[2]) : std::nullopt;
            if (!n || *n < 1 || *n > kMostReports)
                throw Refusal{2,
                              "--limit takes a number from 1 to " + std::to_string(kMostReports)};
            call.limit = *n;
            next = 3;
        }
    } else {
        throw Refusal{2, "no command " + call.command + " (dungeon-backend admin --help)"};
    }
    call.settings.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    return call;
}

}  // namespace

int RunAdmin(const std::vector<std::string>& args, const EnvLookup& env, std::ostream& out,
             std::ostream& err) {
    // Answered before any settings are loaded, so the help works without a store.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << AdminHelp();
        return 0;
    }
    try {
        const Invocation call = Parse(args);
        const ServerSettingsOutcome loaded =
            LoadServerSettings(call.settings, env, SettingsUse::kAdmin);
        if (!loaded.error.empty()) throw Refusal{2, loaded.error};
        const ServerSettings& settings = loaded.settings;
        // A mistyped folder must not become a new, empty database.
        if (settings.store.empty() && !std::filesystem::exists(settings.DatabasePath()))
            throw Refusal{1, "no database in " + settings.dataDir};
        const std::unique_ptr<Store> store = OpenStore(settings);
        const Admin admin{settings, *store, out};
        // Parse lets only these three commands through, so exactly one of the tests holds and no
        // final else is needed.
        if (call.command == "remove-entries") admin.RemoveEntries(call.name);
        if (call.command == "delete-account") admin.DeleteAccount(call.name);
        if (call.command == "reports") admin.Reports(call.limit);
        return 0;
    } catch (const Refusal& r) {
        err << "dungeon-backend admin: " << r.why << "\n";
        return r.status;
    } catch (const std::exception& e) {
        err << "dungeon-backend admin: " << e.what() << "\n";
        return 1;
    }
}

// The default of 20 is written out in the text, so it must be changed together with
// kDefaultReports.
std::string AdminHelp() {
    return "Usage: dungeon-backend admin COMMAND [ARGUMENTS] [settings]\n"
           "\n"
           "Works on the records (and the Redis rank index) of the server with the same\n"
           "settings: --data-dir, --store, --ranks, the settings file and the environment, as\n"
           "`dungeon-backend --help` lists them; no application id or key is needed.\n"
           "\n"
           "  remove-entries NAME   take a player off the board: entries and verified runs\n"
           "  reports [--limit N]   the ServerReport texts, newest first, with player and time\n"
           "                        (default 20)\n"
           "  delete-account NAME   delete an account with its sessions, entries and objects\n"
           "  --help                this text\n"
           "\n"
           "A server that keeps the board in memory (no --ranks) would go on showing what was\n"
           "removed, so the commands that change the board refuse while one runs on the data\n"
           "folder: stop it, run the command, start it again. With --ranks the servers may run.\n"
           "Exit status: 0 done, 1 not done (unknown name, store or rank index not answering,\n"
           "a server in the way), 2 bad arguments.\n";
}

}  // namespace backend
