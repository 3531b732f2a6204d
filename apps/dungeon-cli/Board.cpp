/*
 * Fetches the world leaderboard and prints it as a table or as one JSON object. PrintBoard
 * connects first, asks for the top entries and, only if the data folder has a player, for that
 * player's own entry. Nothing is printed until every answer is in, so a failed request leaves no
 * half-written board.
 */
#include "Board.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Asker.h"
#include "online/ScrollList.h"

namespace cli {
namespace {

using platform::LeaderboardEntry;

nlohmann::ordered_json Entry(const LeaderboardEntry& e) {
    // Whole scores as whole numbers, as the list shows them.
    const bool whole = std::trunc(e.value) == e.value && std::fabs(e.value) < 1e15;
    // Ranks count from 0 in the entry and from 1 in the output. A score of 1500.0 comes out as
    // 1500 and 2.5 stays 2.5; from 1e15 on, values stay floating-point.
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
    const std::optional<platform::BackendUser> user = Connect(ask, o);

    platform::LeaderboardQuery query{"world_allTime", "_User", -1, 0, 100, {"username"}};
    std::vector<LeaderboardEntry> top, own;
    backend.LeaderboardResults(query, ask.Done(&top));
    ask.Wait("leaderboard query");
    if (user) {
        // The same query is reused with room for a single entry; own stays empty when the answer
        // holds none.
        query.limit = 1;
        backend.LeaderboardAroundUser(query, ask.Done(&own));
        ask.Wait("own entry query");
    }

    if (o.json) {
        // player and own start as null, so a reader finds both keys even without a player or a
        // score.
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
