/*
 * Parses the command line of the headless tool and carries out its commands. RunCli turns the
 * arguments into Options through Parse, then hands them to Play for floor and run, to Replay, or
 * to the board and account functions. Problems travel as exceptions up to RunCli, which alone
 * turns them into a message and an exit status, while Play and Replay return a status for what
 * went wrong in the game itself. Arguments are checked in full before a session or a connection is
 * opened.
 */
#include "Cli.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "Asker.h"
#include "Board.h"
#include "Session.h"
#include "StateDump.h"
#include "core/GameMain.h"
#include "core/SaveOutcome.h"
#include "core/Texts.h"
#include "persist/RunRecord.h"
#include "platform/engine/Log.h"
#include "platform/storage/NumberText.h"
#include "scene/RunReplay.h"

namespace cli {
namespace {

// Printed to out for help and to err after a bad argument. The ranges in its last lines repeat the
// constants below by hand, so a change to one needs a change to the other.
constexpr const char* kUsage =
    "usage:\n"
    "  dungeon-cli floor [--seed N] [--floor F] [--format ascii|json]\n"
    "  dungeon-cli run [--seed N] [--floor F] --keys SCRIPT [--dt S] [--key-interval S]\n"
    "                  [--data-dir DIR] [--format ascii|json] [--trace] [--check] [--continue]\n"
    "                  [--digests] [--save-salt TEXT] [--backend-server URL [--sign-up NAME]]\n"
    "                  [--backend-timeout S]\n"
    "  dungeon-cli board --backend-server URL [--data-dir DIR] [--format ascii|json]\n"
    "                  [--backend-timeout S]\n"
    "  dungeon-cli account delete --backend-server URL [--data-dir DIR]\n"
    "  dungeon-cli replay FILE [--format ascii|json] [--save-salt TEXT] [--ticket-seed HEX]\n"
    "back-end: --backend-server http://127.0.0.1:PORT or https://...; --backend-id ID and\n"
    "  --backend-key KEY when it is not the build's own application; online, the data folder\n"
    "  keeps the player, and --sign-up names a new one (exit status 2 when it has one);\n"
    "  --backend-timeout: seconds a request may take (default 10); a run that cannot\n"
    "  reach the server plays offline and tells why on stderr; account delete deletes that\n"
    "  player's account on the back-end (its scores too) and the folder forgets it\n"
    "key script: L R U D walk, l r u d throw, . waits one key interval, S saves (a\n"
    "  save that fails stops the run with exit status 1),\n"
    "  A watches the floor-bonus advertisement, W the revive advertisement,\n"
    "  G gives up the revive, N restarts after the game over, T closes the tip,\n"
    "  M opens or closes the minimap\n"
    "--data-dir: one game at a time on a folder; the tool exits 2 when another holds it\n"
    "a run leaves its record in the data folder (lastrun.json); replay plays a record\n"
    "  again and prints the final state and the score (exit status 1 when the replay\n"
    "  does not arrive at the recorded score, 2 when the file is not a record this game\n"
    "  can play: over its caps, or with random streams that lay out no floor);\n"
    "  --ticket-seed plays a ranked run from that seed (16 hex digits) instead of its\n"
    "  ticket's, as the server does\n"
    "--digests: the record also takes down the game's state after every frame, and its\n"
    "  replay fails at the first frame where the state differs (regression recordings)\n"
    "--check: after every key the grid and the object table must agree, else exit 1\n"
    "ranges: --floor 1 to 1000, --dt 0.001 to 0.1 s, --key-interval 0.01 to 10 s,\n"
    "  --backend-timeout 0.1 to 10 s\n";

// Beyond these a run would take for ever or mean nothing: a frame of a microsecond, a key a
// day apart, a descent through millions of floors.
constexpr float kShortestFrame = 0.001f;
constexpr float kLongestFrame = 0.1f;
constexpr float kShortestKeyInterval = 0.01f;
constexpr float kLongestKeyInterval = 10.0f;
constexpr int kDeepestFloor = 1000;
// In seconds; Parse converts to whole milliseconds, so 0.1 becomes 100.
constexpr double kShortestBackendWait = 0.1;
constexpr double kLongestBackendWait = 10;

// Thrown by Parse and its helpers and caught around Parse in RunCli, which adds the usage text and
// returns 2. It is no std::exception, so a handler for those would not take it.
struct BadArguments {
    std::string message;
};

// Text from the command line goes through Printable before it lands in a message on the terminal.
std::string Quoted(const std::string& text) {
    return "'" + engine::Log::Printable(text) + "'";
}

// T chooses the parser, such as uint64_t for a seed or float for a frame length. Text that
// ParseNumber turns down is reported with the name of the flag.
template <class T>
T Number(const std::string& flag, const std::string& text) {
    const std::optional<T> value = platform::ParseNumber<T>(text);
    if (!value) throw BadArguments{flag + " wants a number, got " + Quoted(text)};
    return *value;
}

// The flag's number when it lies from `low` to `high`; what lies outside, not-a-number
// included, is refused with the range in the message.
template <class T>
T NumberWithin(const std::string& flag, const std::string& text, T low, T high) {
    const T value = Number<T>(flag, text);
    // Both comparisons are false for not-a-number, so negating the pair refuses it. Written as
    // value < low || value > high, the test would let it through.
    if (!(value >= low && value <= high)) {
        std::ostringstream range;
        range << flag << " must be from " << low << " to " << high << ", got " << Quoted(text);
        throw BadArguments{range.str()};
    }
    return value;
}

// Walks the arguments once and then checks what depends on several of them. A flag is accepted
// only for the commands it belongs to; with another command it falls through to the unknown-flag
// error. When a flag is repeated, the later value wins.
Options Parse(const std::vector<std::string>& args) {
    if (args.empty()) throw BadArguments{"no command given"};
    Options o;
    if (args[0] == "--help" || args[0] == "-h") {
        o.command = "help";
        return o;
    }
    o.command = args[0];
    if (o.command != "floor" && o.command != "run" && o.command != "board" &&
        o.command != "replay" && o.command != "account")
        throw BadArguments{"unknown command " + Quoted(o.command)};
    const bool account = o.command == "account";
    if (account && (args.size() < 2 || args[1] != "delete"))
        throw BadArguments{"account takes delete"};
    bool haveSeed = false;
    // Starts behind the command: at 2 for "account delete --backend-server URL", at 1 for the
    // others.
    for (size_t k = account ? 2 : 1; k < args.size(); ++k) {
        const std::string& flag = args[k];
        // Only the first argument without leading dashes is the record; a second one ends up as an
        // unknown flag.
        if (o.command == "replay" && o.recordFile.empty() && !flag.starts_with("--")) {
            o.recordFile = flag;
            continue;
        }
        // Takes the next argument and moves k onto it, so the loop goes on behind the value. A
        // branch must call it just once. flag still names the flag afterwards, as it was bound
        // before k moved.
        auto value = [&]() -> const std::string& {
            if (k + 1 >= args.size()) throw BadArguments{flag + " needs a value"};
            return args[++k];
        };
        const bool forRun = o.command == "run";
        const bool online = forRun || o.command == "board" || account;
        if (flag == "--seed" && o.command != "replay") {
            o.seed = Number<uint64_t>(flag, value());
            haveSeed = true;
        } else if (flag == "--format") {
            const std::string& f = value();
            if (f != "ascii" && f != "json") throw BadArguments{"unknown format " + Quoted(f)};
            o.json = f == "json";
        } else if (flag == "--floor" && (o.command == "floor" || forRun)) {
            o.floor = NumberWithin(flag, value(), 1, kDeepestFloor);
        } else if (flag == "--keys" && forRun) {
            o.keys = value();
            o.haveKeys = true;
            // Checking the whole script here means a bad key at its end is refused before the
            // first one is played.
            for (char c : o.keys)
                if (!Session::IsKey(c))
                    throw BadArguments{"unknown key " + Quoted(std::string(1, c)) +
                                       " in the script"};
        } else if (flag == "--dt" && forRun) {
            o.dt = NumberWithin(flag, value(), kShortestFrame, kLongestFrame);
        } else if (flag == "--key-interval" && forRun) {
            o.keyInterval = NumberWithin(flag, value(), kShortestKeyInterval, kLongestKeyInterval);
        } else if (flag == "--backend-server" && online) {
            o.backend.server = value();
        } else if (flag == "--backend-id" && online) {
            o.backend.appId = value();
        } else if (flag == "--backend-key" && online) {
            o.backend.appKey = value();
        } else if (flag == "--backend-timeout" && online) {
            const double seconds =
                NumberWithin(flag, value(), kShortestBackendWait, kLongestBackendWait);
            // 0.25 s gives 250 ms. The connection limit is pulled down with the total, so it never
            // exceeds the time for the whole request.
            o.timeouts.totalMs = std::lround(seconds * 1000);
            o.timeouts.connectMs = std::min(o.timeouts.connectMs, o.timeouts.totalMs);
        } else if (flag == "--sign-up" && forRun) {
            o.signUp = value();
        } else if (flag == "--data-dir" && online) {
            o.dataDir = value();
        } else if (flag == "--trace" && forRun) {
            o.trace = true;
        } else if (flag == "--digests" && forRun) {
            o.digests = true;
        } else if (flag == "--check" && forRun) {
            o.check = true;
        } else if (flag == "--continue" && forRun) {
            o.continueSave = true;
        } else if (flag == "--ticket-seed" && o.command == "replay") {
            const std::string& hex = value();
            // Sixteen hex digits fill exactly 64 bits, so the conversion below can neither fail
            // nor overflow. Capital letters are refused.
            if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                throw BadArguments{"--ticket-seed wants 16 hex digits, got " + Quoted(hex)};
            o.ticketSeed = std::stoull(hex, nullptr, 16);
        } else if (flag == "--save-salt") {
            o.saveSalt = value();
            if (o.saveSalt.size() != 11) throw BadArguments{"--save-salt must be 11 characters"};
        } else {
            throw BadArguments{"unknown flag " + Quoted(flag)};
        }
    }
    // Without a seed the floors are new every time, as in the game.
    if (!haveSeed)
        o.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Flags may come in any order, so rules that join two of them wait until all have been read.
    if (o.command == "run" && !o.haveKeys) throw BadArguments{"--keys is required"};
    if ((o.command == "board" || account) && o.backend.server.empty())
        throw BadArguments{o.command + " needs --backend-server"};
    if (!o.signUp.empty() && o.backend.server.empty())
        throw BadArguments{"--sign-up needs --backend-server"};
    if (o.command == "replay" && o.recordFile.empty())
        throw BadArguments{"replay needs a record file"};
    // Only run leaves a record; floor and replay open a session too but must not write one.
    o.recordRuns = o.command == "run";
    return o;
}

// With compact set, the JSON takes a single line, so a trace holds one object per line. The ASCII
// map ignores it.
void Print(std::ostream& out, const Session& s, bool json, bool compact) {
    if (json) {
        out << s.State().dump(compact ? -1 : 2) << "\n";
        return;
    }
    for (const std::string& line : s.Ascii()) out << line << "\n";
}

// The exit status: 1 when --check finds the grid and the object table apart, or when a save
// the script asks for fails.
int Play(const Options& o, std::ostream& out, std::ostream& err) {
    Session session(o);
    session.StartRun();
    if (!session.OfflineReason().empty())
        err << "dungeon-cli: playing offline: " << session.OfflineReason() << "\n";
    // Goes down one floor less than the number: --floor 3 descends twice, --floor 1 not at all.
    for (int f = 1; f < o.floor; ++f) session.Descend();
    if (o.command == "floor") {
        Print(out, session, o.json, false);
        return 0;
    }
    for (size_t k = 0; k < o.keys.size(); ++k) {
        session.PressKey(o.keys[k]);
        // PressKey has already run the key's frames, so lastSave tells how this save went. The
        // return skips the final print and the wait for the back-end.
        if (o.keys[k] == 'S' && session.Refs().game->lastSave != Game::SaveOutcome::Saved) {
            err << "dungeon-cli: key " << k + 1 << " of the script: "
                << Game::SaveNote(session.Refs().game->lastSave, Game::kEnglish) << "\n";
            return 1;
        }
        // The trace comes before the check, so the state that fails it has already been printed.
        if (o.trace) {
            Print(out, session, o.json, true);
            if (!o.json) out << "\n";
        }
        if (!o.check) continue;
        if (const std::string problems = GridProblems(session.Refs()); !problems.empty()) {
            err << "dungeon-cli: after key " << k + 1 << " of the script:\n" << problems;
            return 1;
        }
    }
    // A score or a report the run ended with reaches the back-end before the tool leaves.
    session.WaitForBackend();
    // With --trace the state after the last key is already out; an empty script then prints no
    // state.
    if (!o.trace) Print(out, session, o.json, false);
    return 0;
}

// Plays a record again in a fresh session and compares. Returns 0 when the run is reproduced, 1
// when it goes astray, and 2 when the file cannot be loaded or its run cannot be played.
int Replay(const Options& o, std::ostream& out, std::ostream& err) {
    std::string why;
    std::optional<Game::RunRecord> record = Game::RunRecord::Load(o.recordFile, &why);
    if (!record) {
        err << "dungeon-cli: " << o.recordFile << ": " << why << "\n";
        return 2;
    }
    Session session(o);
    // The replay works on the session's game, so it is declared after the session and destroyed
    // before it.
    Game::RunReplay replay(session.Game(), std::move(*record), o.ticketSeed);
    const Game::RunReplay::Outcome& result = replay.Play();
    if (o.json) {
        nlohmann::ordered_json state = session.State();
        // Frame() is an index from 0, hence the one added: a replay that ended at index 99 reports
        // 100 frames.
        state["replay"] = {{"reproduced", result.reproduced},
                           {"frames", replay.Frame() + 1},
                           {"score", result.score}};
        // problem and frame appear only for a failed replay, so a reader must test reproduced
        // first.
        if (!result.reproduced)
            state["replay"].update({{"problem", result.problem}, {"frame", result.frame}});
        // The save the run left, which a continued run may go on from.
        if (const std::optional<std::string> saved = session.SavedRun())
            state["replay"]["saved"] = *saved;
        out << state.dump(2) << "\n";
    } else {
        for (const std::string& line : session.Ascii()) out << line << "\n";
        out << "score: " << result.score << "\n";
    }
    // The state is printed by now whatever the result, so a replay that failed still shows where
    // it stood.
    if (result.reproduced) return 0;
    if (result.unplayable) {
        err << "dungeon-cli: " << o.recordFile << ": " << result.problem << "\n";
        return 2;
    }
    err << "dungeon-cli: the replay went astray at frame " << result.frame << ": " << result.problem
        << "\n";
    return 1;
}

}  // namespace

// Parsing has a try block of its own because only its errors are followed by the usage text.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = Parse(args);
    } catch (const BadArguments& bad) {
        err << "dungeon-cli: " << bad.message << "\n" << kUsage;
        return 2;
    }
    if (o.command == "help") {
        out << kUsage;
        return 0;
    }
    // A back-end that fails or refuses gives status 1. Other runtime errors, such as a data folder
    // held by another game, give 2.
    try {
        if (o.command == "replay") return Replay(o, out, err);
        if (o.command == "board") {
            PrintBoard(o, out);
            return 0;
        }
        // Parse has let account through only with delete, so there is no other action to tell
        // apart here.
        if (o.command == "account") {
            DeleteAccount(o, out);
            return 0;
        }
        return Play(o, out, err);
    } catch (const OnlineFailure& failure) {
        err << "dungeon-cli: back-end: " << failure.message << "\n";
        return 1;
    } catch (const std::runtime_error& e) {
        err << "dungeon-cli: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace cli
