#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "backend/BackendService.h"
#include "backend/Engines.h"
#include "backend/HttpFrontend.h"
#include "backend/Leaderboard.h"
#include "backend/PasswordHasher.h"
#include "backend/RunVerifier.h"
#include "backend/ServerLog.h"

namespace {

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

int Serve(const backend::ServerSettings& settings) {
    const std::unique_ptr<backend::Store> store = backend::OpenStore(settings);
    const std::unique_ptr<backend::RankIndex> index =
        backend::OpenRankIndex(settings, backend::Leaderboard::kName);
    backend::Leaderboard board(*store, *index);
    backend::PasswordHasher passwords(settings.passwordMemoryKib);
    backend::RunVerifier runs(
        {settings.replayer, settings.replayWorkers, 32, settings.replayCpuSeconds});
    backend::BackendService service(*store, board, passwords, runs, settings);
    backend::HttpFrontend http(service, settings);
    std::string error;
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
    served = true;
    // Every thread blocks SIGTERM, so this only wakes the stopper's sigwait.
    pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
    backend::ServerLog::Line("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const backend::ServerSettingsOutcome outcome =
        backend::LoadServerSettings(std::vector<std::string>(argv + 1, argv + argc), Env);
    if (outcome.help) {
        std::cout << backend::ServerSettingsHelp();
        return 0;
    }
    for (const std::string& w : outcome.warnings) backend::ServerLog::Line(w);
    if (!outcome.error.empty()) {
        std::cerr << "dungeon-backend: " << outcome.error << "\n(dungeon-backend --help lists "
                  << "every setting)\n";
        return 2;
    }
    try {
        return Serve(outcome.settings);
    } catch (const std::exception& e) {
        backend::ServerLog::Line(std::string("dungeon-backend: ") + e.what());
        return 1;
    }
}
