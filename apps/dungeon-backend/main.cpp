/*
 * Runs the dungeon back-end as one process: either a single admin command or the HTTP server. main
 * blocks the stop signals first, because threads inherit the mask of the thread that starts them,
 * and then loads the settings for Serve. Serve builds the store, board, verifier and service in
 * the order they depend on each other, binds the port and stays in Run until the stopper thread
 * takes a signal and calls Stop. The exit status is 2 for refused settings, 1 when binding fails
 * or an exception arrives, and 0 after an orderly stop.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "backend/AdminCommand.h"
#include "backend/BackendService.h"
#include "backend/DataFolderLock.h"
#include "backend/Engines.h"
#include "backend/HttpFrontend.h"
#include "backend/Leaderboard.h"
#include "backend/Metrics.h"
#include "backend/PasswordHasher.h"
#include "backend/RunVerifier.h"
#include "backend/ServerLog.h"

namespace {

// A variable set to an empty string comes back as an empty string, not as nullopt, so the settings
// and admin code can tell it from an unset one.
std::optional<std::string> Env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// SIGTERM and SIGINT are taken by one thread that stops the server, so no handler runs in the
// middle of a request and every answered write has been made durable first.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Every open connection takes a descriptor; the usual soft limit of 1,024 would turn players
// away long before the server is busy.
void AllowEveryDescriptor() {
    rlimit files{};
    // A process may raise its soft limit up to the hard one without privileges. Failure here is
    // not fatal: the server goes on with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == files.rlim_max) return;
    files.rlim_cur = files.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &files) != 0)
        backend::ServerLog::Line("cannot raise the limit of open files");
}

// The numbers the run verifier and the board keep of themselves, on the metrics page.
void SampleVerificationAndRanks(backend::Metrics& metrics, const backend::RunVerifier& runs,
                                const backend::Leaderboard& board) {
    // The callbacks keep references to runs and board, so both must outlive the metrics. Serve
    // declares them before its Metrics object, which is therefore destroyed first.
    metrics.Sample("dungeon_verification_queue_depth", "Run records waiting or playing", "gauge",
                   {}, [&runs] { return static_cast<double>(runs.Depth()); });
    using Counts = backend::RunVerifier::Counts;
    const std::pair<const char*, uint64_t Counts::*> outcomes[] = {
        {"reproduced", &Counts::reproduced},
        {"differs", &Counts::differs},
        {"too_costly", &Counts::tooCostly},
        {"unplayable", &Counts::unplayable},
        {"busy", &Counts::busy},
        {"full", &Counts::full}};
    // Each callback copies the member pointer, since the table and the loop variables end with
    // this function.
    for (const auto& [name, member] : outcomes)
        metrics.Sample("dungeon_verification_outcomes_total",
                       "Run records by what became of them in the verification line", "counter",
                       {{"outcome", name}}, [&runs, member = member] {
                           return static_cast<double>(runs.Outcomes().*member);
                       });
    metrics.Sample("dungeon_rank_index_failures_total", "Rank index calls that failed", "counter",
                   {}, [&board] { return static_cast<double>(board.IndexFailures()); });
    metrics.Sample("dungeon_rank_index_fills_total", "Fills of the rank index that finished",
                   "counter", {}, [&board] { return static_cast<double>(board.Fills()); });
}

int Serve(const backend::ServerSettings& settings) {
    // Taken before the store opens and, as the first local, released last, after the store is
    // closed again.
    const backend::DataFolderLock folder(settings.dataDir, backend::DataFolderLock::Mode::kServer);
    const std::unique_ptr<backend::Store> store = backend::OpenStore(settings);
    const std::unique_ptr<backend::RankIndex> index =
        backend::OpenRankIndex(settings, backend::Leaderboard::kName);
    backend::Leaderboard board(*store, *index);
    backend::PasswordHasher passwords(settings.passwordMemoryKib);
    backend::RunVerifier runs({settings.replayer, settings.replayWorkers, 32,
                               settings.replayCpuSeconds, settings.replayMemoryMib});
    backend::BackendService service(*store, board, passwords, runs, settings);
    backend::Metrics metrics;
    SampleVerificationAndRanks(metrics, runs, board);
    backend::HttpFrontend http(service, settings, metrics);
    std::string error;
    // Binding comes before the stopper thread starts, so the early return below leaves no thread
    // to join.
    const int port = http.Bind(error);
    if (port < 0) {
        backend::ServerLog::Line("dungeon-backend: " + error);
        return 1;
    }
    backend::ServerLog::Line(
        settings.replayer.empty()
            ? "dungeon-backend: no replayer: run records are refused, scores reach the board "
              "unverified"
            : "dungeon-backend: run records are played again by " + settings.replayer);
    // sigwait needs these signals blocked in every thread; main did that with the same set before
    // any thread started here.
    const sigset_t signals = StopSignals();
    std::atomic<bool> served{false};
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        if (served) return;  // woken by the end of Serve, not by a signal
        backend::ServerLog::Line("stopping");
        http.Stop();
    });
    backend::ServerLog::Line(std::string("dungeon-backend: listening on ") +
                             (settings.tlsCert.empty() ? "http://" : "https://") + settings.host +
                             ":" + std::to_string(port));
    http.Run();
    // Must be set before the wake-up below, or the stopper would take that SIGTERM for a real one.
    served = true;
    // Every thread blocks SIGTERM, so this only wakes the stopper's sigwait.
    pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
    // The stopper refers to http, signals and served, so it has to end before these locals go.
    stopper.join();
    backend::ServerLog::Line("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A write to a connection the client has closed then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    // Admin commands branch off before the server settings are read and get only what follows the
    // word: "admin a b" passes a and b.
    if (argc > 1 && std::string(argv[1]) == "admin")
        return backend::RunAdmin(std::vector<std::string>(argv + 2, argv + argc), Env, std::cout,
                                 std::cerr);
    const backend::ServerSettingsOutcome outcome =
        backend::LoadServerSettings(std::vector<std::string>(argv + 1, argv + argc), Env);
    if (outcome.help) {
        std::cout << backend::ServerSettingsHelp() << "\n" << backend::AdminHelp();
        return 0;
    }
    // Warnings are logged before the error check, so they show even when the settings are refused.
    for (const std::string& w : outcome.warnings) backend::ServerLog::Line(w);
    if (!outcome.error.empty()) {
        std::cerr << "dungeon-backend: " << outcome.error << "\n(dungeon-backend --help lists "
                  << "every setting)\n";
        return 2;
    }
    AllowEveryDescriptor();
    try {
        return Serve(outcome.settings);
    } catch (const std::exception& e) {
        backend::ServerLog::Line(std::string("dungeon-backend: ") + e.what());
        return 1;
    }
}
