/*
 * Gathers the server's start-up settings from a file, the environment and the command line, and
 * checks them before anything runs. One table, Options, ties names and help text to a function
 * that writes one field, and the three passes and the help text all read that table.
 * LoadServerSettings first finds the data folder and the settings file, then applies the sources
 * from weakest to strongest, so a later value overwrites an earlier one. Rules that span several
 * fields are checked once everything is merged, and the data folder is created last.
 */
#include "backend/ServerSettings.h"

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/storage/NumberText.h"
#include "platform/storage/SettingsFile.h"

namespace backend {
namespace {

using Option = platform::SettingOption<ServerSettings>;
using Apply = decltype(Option::apply);

// Makes the setter for a text field; the member pointer lets one function serve them all. A setter
// returns its complaint, and an empty string means the value was taken. Text accepts whatever it
// gets, so an empty value clears a default.
Apply Text(std::string ServerSettings::*field) {
    return [field](ServerSettings& s, const std::string& v) {
        s.*field = v;
        return std::string();
    };
}

// Makes the setter for a number field whose limits are both allowed values. T is deduced from the
// field and both limits, which must agree: a double field needs 0.0 rather than 0, and the int64_t
// and size_t fields name T outright.
template <class T>
Apply Number(T ServerSettings::*field, T low, T high) {
    // The field pointer and the limits are captured by value because the setter outlives this
    // call.
    return [=](ServerSettings& s, const std::string& v) {
        const std::optional<T> n = platform::ParseNumber<T>(v);
        // A refused value leaves the field as a weaker source or the default set it. For the port,
        // 65536 gives "a number from 0 to 65535: 65536".
        if (!n || *n < low || *n > high) {
            std::ostringstream why;
            why << "a number from " << low << " to " << high << ": " << v;
            return why.str();
        }
        s.*field = *n;
        return std::string();
    };
}

// Each entry holds the flag, the environment variable, the key in the settings file, the
// placeholder and text for the help, and the setter. The data folder and the settings file have no
// key, since they are needed to find that file. The table is built on the first call and the same
// one is returned afterwards.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--data-dir", "DUNGEON_SERVER_DATA_DIR", nullptr, "DIR",
         "folder of the database (required)", Text(&ServerSettings::dataDir)},
        {"--settings", "DUNGEON_SERVER_SETTINGS", nullptr, "FILE",
         "settings file (default: dungeon-backend.json in the data folder)",
         Text(&ServerSettings::settingsFile)},
        {"--host", "DUNGEON_SERVER_HOST", "host", "ADDR",
         "address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)",
         Text(&ServerSettings::host)},
        {"--port", "DUNGEON_SERVER_PORT", "port", "P", "port (default 8787; 0: any free port)",
         Number(&ServerSettings::port, 0, 65535)},
        {"--app-id", "DUNGEON_SERVER_APP_ID", "appId", "ID",
         "application id the game sends (required)", Text(&ServerSettings::appId)},
        {"--app-key", "DUNGEON_SERVER_APP_KEY", "appKey", "KEY",
         "application key the game sends (required)", Text(&ServerSettings::appKey)},
        {"--threads", "DUNGEON_SERVER_THREADS", "threads", "N",
         "worker threads the requests are answered on (default 64)",
         Number(&ServerSettings::threads, 1, 4096)},
        {"--tls-cert", "DUNGEON_SERVER_TLS_CERT", "tlsCert", "FILE",
         "serve HTTPS with this certificate chain (PEM; needs --tls-key)",
         Text(&ServerSettings::tlsCert)},
        {"--tls-key", "DUNGEON_SERVER_TLS_KEY", "tlsKey", "FILE", "private key of --tls-cert (PEM)",
         Text(&ServerSettings::tlsKey)},
        {"--read-timeout", "DUNGEON_SERVER_READ_TIMEOUT", "readTimeout", "S",
         "seconds for a request line and its headers, and a body's grace (default 10)",
         Number(&ServerSettings::readTimeout, 1, 300)},
        {"--min-body-rate", "DUNGEON_SERVER_MIN_BODY_RATE", "minBodyRate", "B",
         "bytes per second a body must average after its grace (default 1024)",
         Number(&ServerSettings::minBodyRate, 1, 1 << 30)},
        {"--write-timeout", "DUNGEON_SERVER_WRITE_TIMEOUT", "writeTimeout", "S",
         "seconds to wait while sending an answer (default 5)",
         Number(&ServerSettings::writeTimeout, 1, 300)},
        {"--keep-alive-timeout", "DUNGEON_SERVER_KEEP_ALIVE_TIMEOUT", "keepAliveTimeout", "S",
         "seconds an idle connection stays open (default 5)",
         Number(&ServerSettings::keepAliveTimeout, 1, 300)},
        {"--connections-per-address", "DUNGEON_SERVER_CONNECTIONS_PER_ADDRESS",
         "connectionsPerAddress", "N", "connections open at once from one address (default 64)",
         Number(&ServerSettings::connectionsPerAddress, 1, 1 << 20)},
        {"--metrics-token", "DUNGEON_SERVER_METRICS_TOKEN", "metricsToken", "TOKEN",
         "GET /metrics needs \"Authorization: Bearer TOKEN\" and answers any address "
         "(default: no token, loopback clients only)",
         Text(&ServerSettings::metricsToken)},
        {"--sign-up-per-minute", "DUNGEON_SERVER_SIGN_UP_PER_MINUTE", "signUpPerMinute", "N",
         "sign-ups per client address (default 10; 0: no limit)",
         Number(&ServerSettings::signUpPerMinute, 0.0, 1e9)},
        {"--sign-in-per-minute", "DUNGEON_SERVER_SIGN_IN_PER_MINUTE", "signInPerMinute", "N",
         "sign-ins per client address and per user name (default 20; 0: no limit)",
         Number(&ServerSettings::signInPerMinute, 0.0, 1e9)},
        {"--writes-per-minute-address", "DUNGEON_SERVER_WRITES_PER_MINUTE_ADDRESS",
         "writesPerMinuteAddress", "N",
         "score and object writes per client address (default 1200; 0: no limit)",
         Number(&ServerSettings::writesPerMinuteAddress, 0.0, 1e9)},
        {"--writes-per-minute-user", "DUNGEON_SERVER_WRITES_PER_MINUTE_USER", "writesPerMinuteUser",
         "N", "score and object writes per user (default 120; 0: no limit)",
         Number(&ServerSettings::writesPerMinuteUser, 0.0, 1e9)},
        {"--tickets-per-minute-user", "DUNGEON_SERVER_TICKETS_PER_MINUTE_USER",
         "ticketsPerMinuteUser", "N",
         "run tickets per user, the pace at which a player can draw new seeds (default 4; 0: no "
         "limit)",
         Number(&ServerSettings::ticketsPerMinuteUser, 0.0, 1e9)},
        {"--session-lifetime", "DUNGEON_SERVER_SESSION_LIFETIME", "sessionLifetime", "S",
         "seconds a session lasts unused; each use moves its end on (default 2592000, 30 days)",
         Number<int64_t>(&ServerSettings::sessionLifetime, 1, 3650LL * 24 * 3600)},
        {"--store", "DUNGEON_SERVER_STORE", "store", "URL",
         "keep the records in PostgreSQL (postgresql://user@host:port/db) rather than in SQLite "
         "in the data folder",
         Text(&ServerSettings::store)},
        {"--ranks", "DUNGEON_SERVER_RANKS", "ranks", "URL",
         "keep the leaderboard's order in Redis (redis://host:port) rather than in memory",
         Text(&ServerSettings::ranks)},
        {"--password-memory-kib", "DUNGEON_SERVER_PASSWORD_MEMORY_KIB", "passwordMemoryKib", "KIB",
         "memory of one argon2id password hash (default 65536)",
         Number<size_t>(&ServerSettings::passwordMemoryKib, 1024, 4u << 20)},
        {"--replayer", "DUNGEON_SERVER_REPLAYER", "replayer", "FILE",
         "the game's dungeon-cli, which plays run records again (default: the one beside this "
         "server, or apps/dungeon-cli of its build; \"\": none, no records)",
         Text(&ServerSettings::replayer)},
        {"--no-replayer", nullptr, nullptr, nullptr,
         "play no run records again: records are refused, scores reach the board unverified",
         [](ServerSettings& s, const std::string&) {
             // The flag takes no value, so the argument is ignored. Clearing the field undoes both
             // the bundled default and a replayer named in the file or the environment.
             s.replayer.clear();
             return std::string();
         }},
        {"--replay-workers", "DUNGEON_SERVER_REPLAY_WORKERS", "replayWorkers", "N",
         "run records played at once (default 2)", Number(&ServerSettings::replayWorkers, 1, 256)},
        {"--replay-cpu-seconds", "DUNGEON_SERVER_REPLAY_CPU_SECONDS", "replayCpuSeconds", "S",
         "processor seconds any run record may take; a shorter run gets fewer (default 10)",
         Number(&ServerSettings::replayCpuSeconds, 1, 3600)},
        {"--replay-memory-mib", "DUNGEON_SERVER_REPLAY_MEMORY_MIB", "replayMemoryMib", "MIB",
         "address space of one replay, 0 for no cap (default 512)",
         Number(&ServerSettings::replayMemoryMib, 0, 1 << 20)},
    };
    return options;
}

// A JSON value as the text a flag would carry.
std::optional<std::string> AsText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Integers must be caught before the general number case, which also matches them: a stream
    // prints a double with six significant digits, so 2592000 would come out as 2.592e+06 instead
    // of its digits.
    if (v.is_number_integer()) return v.dump();
    if (v.is_number()) {
        std::ostringstream out;
        out << v.get<double>();
        return out.str();
    }
    // Booleans, nulls, arrays and objects have no flag text and give nothing.
    return std::nullopt;
}

// The game's headless tool that came with this server: beside it once installed, or where the
// build tree puts it, apps/dungeon-cli next to apps/dungeon-backend/. None when neither is there.
std::string BundledReplayer() {
    std::error_code ec;
    // On Linux this link names the running program, so the search does not depend on the working
    // directory or on how the server was called. If it cannot be read, the server simply has no
    // bundled replayer.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path folder = self.parent_path();
    std::vector<std::filesystem::path> candidates = {folder / "dungeon-cli"};
    // The second place is tried just when the program's folder has the build tree's name:
    // /b/apps/dungeon-backend/dungeon-backend looks for /b/apps/dungeon-backend/dungeon-cli, then
    // for /b/apps/dungeon-cli.
    if (folder.filename() == "dungeon-backend")
        candidates.push_back(folder.parent_path() / "dungeon-cli");
    // The test for a regular file is needed beside X_OK, because a folder that may be entered
    // passes X_OK too. With the error code passed in, a missing candidate counts as false instead
    // of throwing.
    for (const std::filesystem::path& c : candidates)
        if (std::filesystem::is_regular_file(c, ec) && ::access(c.c_str(), X_OK) == 0)
            return c.string();
    return {};
}

// Returns the first broken rule, or an empty string when the settings hold together. It needs the
// merged settings, since a certificate may come from the file and its key from the environment.
std::string Check(const ServerSettings& s, SettingsUse use) {
    if (s.dataDir.empty()) return "--data-dir is required";
    if (use == SettingsUse::kServe && (s.appId.empty() || s.appKey.empty()))
        return "--app-id and --app-key are required";
    // The two differ in emptiness exactly when one is set without the other.
    if (s.tlsCert.empty() != s.tlsKey.empty()) return "--tls-cert and --tls-key go together";
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    if (!s.store.empty() && s.store.rfind("postgresql://", 0) != 0 &&
        s.store.rfind("postgres://", 0) != 0)
        return "--store takes a postgresql:// address";
    if (!s.ranks.empty() && s.ranks.rfind("redis://", 0) != 0)
        return "--ranks takes a redis:// address";
    return {};
}

}  // namespace

ServerSettingsOutcome LoadServerSettings(const std::vector<std::string>& args, const EnvLookup& env,
                                         SettingsUse use) {
    ServerSettingsOutcome out;
    out.help = platform::AsksForHelp(args);
    // Help returns before any source is read, so it works without the required settings.
    if (out.help) return out;
    ServerSettings& s = out.settings;
    // Set before the sources are applied, so that each of them can replace it, also with an empty
    // value.
    s.replayer = BundledReplayer();
    // The data folder and the settings file come first: the others may live in the file.
    s.dataDir = platform::FlagOrEnv(args, env, "--data-dir", "DUNGEON_SERVER_DATA_DIR");
    s.settingsFile = platform::FlagOrEnv(args, env, "--settings", "DUNGEON_SERVER_SETTINGS");
    // A data folder of /srv/d gives /srv/d/dungeon-backend.json. When neither path is known the
    // name stays empty and the file pass below is skipped.
    if (s.settingsFile.empty() && !s.dataDir.empty())
        s.settingsFile = s.dataDir + "/dungeon-backend.json";
    // Problems in the file and the environment are collected here and loading goes on, whereas a
    // problem on the command line ends it below.
    const auto warn = [&out](std::string line) { out.warnings.push_back(std::move(line)); };
    if (!s.settingsFile.empty())
        platform::ApplySettingsFile(s, Options(), s.settingsFile, AsText, warn);
    platform::ApplySettingsEnv(s, Options(), env, warn);
    // Flags already arrive as text, so the conversion that AsText does for JSON values is the
    // identity here.
    out.error =
        platform::ApplySettingsFlags(s, Options(), args, [](const std::string& v) { return v; });
    if (!out.error.empty()) return out;
    out.error = Check(s, use);
    // The folder is made only for accepted settings, so a refused start leaves none behind.
    // Missing parents are created too, and a folder that already exists is no error.
    if (out.error.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(s.dataDir, ec);
        if (ec) out.error = "cannot create the data folder " + s.dataDir + ": " + ec.message();
    }
    return out;
}

std::string ServerSettingsHelp() {
    std::ostringstream out;
    out << "Usage: dungeon-backend --data-dir DIR --app-id ID --app-key KEY [options]\n"
           "\n"
           "The game's back-end: users, sessions, saved objects, statistics and the world\n"
           "leaderboard over HTTP and JSON. Settings come from the settings file, then the\n"
           "environment, then these options, each stronger than the one before.\n\n";
    // These lines come from the option table, so a new entry shows up by itself; --help is not in
    // the table and is written by hand below.
    out << platform::SettingsHelpLines(Options(), 34, "the settings file");
    out << "  --help                          this text\n"
           "\n"
           "SIGTERM or SIGINT stops the server; every write it has answered is kept.\n";
    return out.str();
}

}  // namespace backend
