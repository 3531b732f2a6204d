#include "Board.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "online/ScrollList.h"
#include "platform/backend/HttpBackend.h"

namespace cli {
namespace {

using platform::BackendError;
using platform::LeaderboardEntry;

// Asks one thing of the back-end and waits for its answer (at most 15 s).
class Asker {
public:
    explicit Asker(const Options& o) : backend_(o.dataDir, o.timeouts), server_(o.backend.server) {}
    platform::HttpBackend& Backend() { return backend_; }

    void Wait(const char* what) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (backend_.DeliverAnswers(); !answered_ && std::chrono::steady_clock::now() < end;
             backend_.DeliverAnswers())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!answered_) throw OnlineFailure{std::string("no answer to the ") + what};
        answered_ = false;
        if (error_)
            throw OnlineFailure{std::string(what) + ": " +
                                platform::OfflineReason(*error_, server_)};
    }
    template <class... Rest>
    auto Done(Rest*... out) {
        return [this, out...](std::optional<BackendError> error, auto... values) {
            answered_ = true;
            error_ = std::move(error);
            ((*out = std::move(values)), ...);
        };
    }

private:
    platform::HttpBackend backend_;
    std::string server_;
    bool answered_ = false;
    std::optional<BackendError> error_;
};

nlohmann::ordered_json Entry(const LeaderboardEntry& e) {
    // Whole scores as whole numbers, as the list shows them.
    const bool whole = std::trunc(e.value) == e.value && std::fabs(e.value) < 1e15;
    return {{"rank", e.rank + 1},
            {"name", e.user.username},
            {"score", whole ? nlohmann::ordered_json(static_cast<int64_t>(e.value))
                            : nlohmann::ordered_json(e.value)},
            {"objectId", e.user.objectId}};
}

void PrintRow(std::ostream& out, const std::string& rank, const LeaderboardEntry& e) {
    out << std::setw(5) << rank << std::setw(12) << Game::ScrollList::ScoreText(e.value) << "  "
        << e.user.username << "\n";
}

}  // namespace

void PrintBoard(const Options& o, std::ostream& out) {
    Asker ask(o);
    platform::HttpBackend& backend = ask.Backend();
    backend.Initialize(o.backend, ask.Done());
    ask.Wait("connection");
    std::optional<platform::BackendUser> user;
    backend.CurrentUser(ask.Done(&user));
    ask.Wait("user look-up");

    platform::LeaderboardQuery query{"world_allTime", "_User", -1, 0, 100, {"username"}};
    std::vector<LeaderboardEntry> top, own;
    backend.LeaderboardResults(query, ask.Done(&top));
    ask.Wait("leaderboard query");
    if (user) {
        query.limit = 1;
        backend.LeaderboardAroundUser(query, ask.Done(&own));
        ask.Wait("own entry query");
    }

    if (o.json) {
        nlohmann::ordered_json board = {
            {"top", nlohmann::ordered_json::array()}, {"player", nullptr}, {"own", nullptr}};
        for (const LeaderboardEntry& e : top) board["top"].push_back(Entry(e));
        if (user) board["player"] = user->username;
        if (!own.empty()) board["own"] = Entry(own.front());
        out << board.dump(2) << "\n";
        return;
    }
    out << " rank       score  name\n";
    for (const LeaderboardEntry& e : top) PrintRow(out, std::to_string(e.rank + 1), e);
    if (!user) {
        out << "you: not signed up in this data folder\n";
    } else if (own.empty()) {
        out << "you (" << user->username << "): no score yet\n";
    } else {
        out << "you:\n";
        PrintRow(out, std::to_string(own.front().rank + 1), own.front());
    }
}

}  // namespace cli
