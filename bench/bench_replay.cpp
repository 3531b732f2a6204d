#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Api.h"
#include "BenchGame.h"
#include "ServerProcess.h"
#include "persist/RunRecord.h"
#include "platform/backend/BackendClient.h"
#include "platform/engine/Random.h"
#include "scene/RunReplay.h"

namespace {

using bench::kDt;
using engine::KeyCode;
using Game::RunRecord;

// The run a careful player leaves: a tap every 0.2 to 0.6 s, a coin thrown at any enemy next
// to the hero, otherwise a walk that keeps its heading while it can and takes the stairs when
// it finds them; the tips closed, one revive watched. It ends at the game over or after
// `seconds` of play, with the game closed.
class CarefulPlayer {
public:
    CarefulPlayer(const std::filesystem::path& folder, uint64_t seed) : pick_(seed) {
        engine::Log::SetStderr(false);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Game::HeadlessGame::Options o;
        o.seed = seed;
        o.dataFolder = folder.string();
        o.recordRuns = true;
        game_ = std::make_unique<Game::HeadlessGame>(o);
    }

    void Play(double seconds) {
        Tick(1);
        game_->PressStart(kDt);
        const auto frames = static_cast<int64_t>(seconds * 120);
        const int64_t until = game_->GetScene().GetTime().frameCount + frames;
        while (!Over() && game_->GetScene().GetTime().frameCount < until) {
            Act();
            Tick(24 + pick_.Next(49));
        }
        game_.reset();
    }

private:
    static constexpr std::array<KeyCode, 4> kArrows{KeyCode::LeftArrow, KeyCode::RightArrow,
                                                    KeyCode::UpArrow, KeyCode::DownArrow};
    static constexpr std::array<std::pair<int, int>, 4> kSteps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

    bool Over() const { return game_->Refs().game->gameOverPanel->ActiveSelf(); }
    void Tick(int frames) {
        for (int k = 0; k < frames; ++k) game_->GetScene().Tick(kDt);
    }
    void Tap(std::initializer_list<KeyCode> keys) {
        engine::Input& input = game_->GetScene().GetInput();
        for (KeyCode k : keys) {
            input.KeyDown(k);
            Tick(1);
        }
        Tick(pick_.Next(4));
        for (KeyCode k : keys) input.KeyUp(k);
    }

    void Act() {
        for (const char* dialog : {"CloseGuidButton", "RebornWatchButton"}) {
            if (game_->Shown(dialog)) {
                game_->Click(dialog);
                return;
            }
        }
        if (game_->Shown("GiveUpButton")) {
            game_->Click("GiveUpButton");
            return;
        }
        const Game::MapControler& map = *game_->Refs().map;
        const Game::Player& hero = *game_->Refs().hero;
        auto cell = [&](size_t d) {
            return std::pair{hero.cur_x + kSteps[d].first, hero.cur_y + kSteps[d].second};
        };
        for (size_t d = 0; d < 4; ++d) {
            const auto [i, j] = cell(d);
            if (map.InGrid(i, j) && map.GetRoomType(i, j) == Game::Config::RoomType::Enemy) {
                Tap({KeyCode::Space, kArrows[d]});
                return;
            }
        }
        auto walkable = [&](size_t d) {
            const auto [i, j] = cell(d);
            return map.InGrid(i, j) && map.CanWalk(i, j);
        };
        if (const std::optional<size_t> down = TowardsStairs(); down && pick_.Next(5) != 0) {
            Tap({kArrows[*down]});
            return;
        }
        if (!walkable(heading_) || pick_.Next(6) == 0) {
            const size_t first = static_cast<size_t>(pick_.Next(4));
            for (size_t k = 0; k < 4; ++k)
                if (walkable((first + k) % 4)) heading_ = (first + k) % 4;
        }
        Tap({kArrows[heading_]});
    }

    // The first step of a shortest walk to the staircase, when there is one.
    std::optional<size_t> TowardsStairs() const {
        const Game::MapControler& map = *game_->Refs().map;
        const Game::Player& hero = *game_->Refs().hero;
        const int w = map.MAX_I, h = map.MAX_J;
        std::vector<int> dist(static_cast<size_t>(w * h), -1);
        std::vector<std::pair<int, int>> queue;
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j)
                if (map.IsStair(i, j)) {
                    dist[static_cast<size_t>(i * h + j)] = 0;
                    queue.emplace_back(i, j);
                }
        for (size_t at = 0; at < queue.size(); ++at) {
            const auto [i, j] = queue[at];
            for (const auto& [di, dj] : kSteps) {
                const int ni = i + di, nj = j + dj;
                if (!map.InGrid(ni, nj) || dist[static_cast<size_t>(ni * h + nj)] >= 0) continue;
                if (!map.CanWalk(ni, nj) && !(ni == hero.cur_x && nj == hero.cur_y)) continue;
                dist[static_cast<size_t>(ni * h + nj)] = dist[static_cast<size_t>(i * h + j)] + 1;
                queue.emplace_back(ni, nj);
            }
        }
        std::optional<size_t> best;
        int bestDist = dist[static_cast<size_t>(hero.cur_x * h + hero.cur_y)];
        for (size_t d = 0; d < 4; ++d) {
            const int ni = hero.cur_x + kSteps[d].first, nj = hero.cur_y + kSteps[d].second;
            if (!map.InGrid(ni, nj)) continue;
            const int nd = dist[static_cast<size_t>(ni * h + nj)];
            if (nd >= 0 && (bestDist < 0 || nd < bestDist)) {
                best = d;
                bestDist = nd;
            }
        }
        return best;
    }

    std::unique_ptr<Game::HeadlessGame> game_;
    engine::Rng pick_;
    size_t heading_ = 1;
};

// A long recorded run from `seed`.
RunRecord LongRunFrom(uint64_t seed) {
    const auto folder = bench::DiskFolder() / "long-run";
    CarefulPlayer(folder, seed).Play(20 * 60);
    std::optional<RunRecord> r = RunRecord::Load(RunRecord::FilePath(folder.string()), nullptr);
    std::filesystem::remove_all(folder);
    return r.value_or(RunRecord{});
}

// One long recorded run, made once.
const RunRecord& LongRun() {
    static const RunRecord record = LongRunFrom(5);
    return record;
}

// A whole replay of the long run, from building the game to the end's checks, as the replay
// tool and the server's verification run it. The counter `x_real_time` is how many seconds of
// play are replayed per second, `frames_per_s` the same in frames (the server's processor time
// for a record follows from it: src/backend/RunVerifier.cpp).
void BM_ReplayLongRun(benchmark::State& state) {
    const RunRecord& record = LongRun();
    if (record.floors.empty() || record.endFrame < 5 * 60 * 120 || record.events.size() < 1000) {
        state.SkipWithError("the recorded run is too short to measure");
        return;
    }
    const auto folder = bench::DiskFolder() / "replay";
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        Game::HeadlessGame::Options o;
        o.dataFolder = folder.string();
        Game::HeadlessGame game(o);
        Game::RunReplay replay(game, record);
        const Game::RunReplay::Outcome& outcome = replay.Play();
        if (!outcome.reproduced) {
            state.SkipWithError(("the replay went astray: " + outcome.problem).c_str());
            break;
        }
    }
    const double runSeconds = static_cast<double>(record.endFrame + 1) / 120;
    state.counters["run_s"] = runSeconds;
    state.counters["floors"] = static_cast<double>(record.floors.size());
    state.counters["events"] = static_cast<double>(record.events.size());
    state.counters["record_kb"] = static_cast<double>(record.ToJson().size()) / 1024;
    state.counters["x_real_time"] = benchmark::Counter(
        runSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(
        static_cast<double>(record.endFrame + 1) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayLongRun)->Unit(benchmark::kMillisecond)->MinTime(3);

// A server that verifies records with the game's headless tool, `workers` at once, and takes
// as many writes as it is sent.
std::unique_ptr<backendtest::ServerProcess> Verifier(const backendtest::TempDir& data,
                                                     int workers) {
    return std::make_unique<backendtest::ServerProcess>(
        DUNGEON_BACKEND_BINARY, data.Path(),
        std::vector<std::string>{"--replayer", DUNGEON_CLI_BINARY, "--replay-workers",
                                 std::to_string(workers), "--writes-per-minute-user", "0",
                                 "--writes-per-minute-address", "0", "--sign-up-per-minute", "0",
                                 "--tickets-per-minute-user", "0"});
}

// Sends the record and tells what went wrong, or nothing when it was verified.
std::optional<std::string> Verify(httplib::Client& client, const backendtest::TestUser& user,
                                  const std::string& body) {
    const backendtest::ApiAnswer answer =
        backendtest::Call(client, "POST", "/v1/runs", body, user.token);
    if (answer.status == 200 && answer.body.value("verified", false)) return std::nullopt;
    return "the record was not verified: " + std::to_string(answer.status) + " " + answer.raw;
}

// A long run of the user's, ranked: played from a ticket the server issued them, as the game
// plays it, and ready to send.
std::string RankedLongRun(httplib::Client& client, const backendtest::TestUser& user) {
    const backendtest::ApiAnswer answer =
        backendtest::Call(client, "POST", "/v1/tickets", "{}", user.token);
    if (answer.status != 201) return {};
    const platform::RunTicket ticket{
        answer.body["ticket"].get<std::string>(),
        std::stoull(answer.body["seed"].get<std::string>(), nullptr, 16)};
    RunRecord record = LongRunFrom(ticket.seed);
    record.ticket = ticket;
    return nlohmann::json{{"score", record.score}, {"record", record.ToJson()}}.dump();
}

// The server's verification of a long run, as a client sends it: one record after another
// to a real server, which plays each again with the game's headless tool in a process of its
// own. Each record is a ranked run of its own, made with the timer stopped. `records_per_s` is
// the throughput of the one core the replays take in turn.
void BM_VerifyLongRun(benchmark::State& state) {
    const backendtest::TempDir data;
    const auto server = Verifier(data, 1);
    auto client = server->Client();
    const backendtest::TestUser user = backendtest::SignUp(*client, "verifier");
    for (auto _ : state) {
        state.PauseTiming();
        const std::string body = RankedLongRun(*client, user);
        state.ResumeTiming();
        if (const auto problem = Verify(*client, user, body)) {
            state.SkipWithError(problem->c_str());
            break;
        }
    }
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyLongRun)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// Several players at once, each sending its next record once the last is answered, to a server
// with two replay workers: the line's own cost shows beside the replays.
// `records_per_s` counts the records verified, every one of them reproduced.
void BM_VerifyManyPlayers(benchmark::State& state) {
    constexpr int kPlayers = 4;
    const backendtest::TempDir data;
    const auto server = Verifier(data, 2);
    std::vector<std::unique_ptr<httplib::Client>> clients;
    std::vector<backendtest::TestUser> users;
    for (int k = 0; k < kPlayers; ++k) {
        clients.push_back(server->Client());
        users.push_back(backendtest::SignUp(*clients.back(), "player " + std::to_string(k)));
    }
    int64_t verified = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> bodies;
        for (size_t k = 0; k < kPlayers; ++k)
            bodies.push_back(RankedLongRun(*clients[k], users[k]));
        state.ResumeTiming();
        std::vector<std::optional<std::string>> problems(kPlayers);
        std::vector<std::thread> players;
        for (size_t k = 0; k < kPlayers; ++k)
            players.emplace_back(
                [&, k] { problems[k] = Verify(*clients[k], users[k], bodies[k]); });
        for (std::thread& t : players) t.join();
        const auto problem = std::find_if(problems.begin(), problems.end(),
                                          [](const auto& p) { return p.has_value(); });
        if (problem != problems.end()) {
            state.SkipWithError((*problem)->c_str());
            break;
        }
        verified += kPlayers;
    }
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(verified), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyManyPlayers)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace
