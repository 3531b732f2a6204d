/*
 * Plays the game through key presses, reading the map and the hero from the session to choose each
 * one. StepTowards searches the grid afresh on every call and presses a single key; Descend and
 * Die call it in bounded loops, each with its own idea of which cell is wanted. BotRankedOnce
 * wraps one such run in a session and reads its record back from the data folder, and BotRanked
 * repeats that with new tickets until a run succeeds.
 */
#include "support/RunBot.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"

namespace clitest {
namespace {

using RT = Game::Config::RoomType;

struct Move {
    int di, dj;
    char walk, throwKey;
};
// The index, 0 to 3, is what StepTowards stores as a cell's first move, which leaves 4 free to
// mark the hero's own cell.
constexpr std::array<Move, 4> kMoves{
    {{-1, 0, 'L', 'l'}, {1, 0, 'R', 'r'}, {0, -1, 'U', 'u'}, {0, 1, 'D', 'd'}}};
// Enough presses to cross any floor several times over.
constexpr int kPatience = 600;

// Only the four straight neighbours count, not the diagonals. InGrid is asked first, so
// GetRoomType is not given a cell off the map.
bool NextToEnemy(const Game::MapControler& map, int i, int j) {
    for (const Move& m : kMoves)
        if (map.InGrid(i + m.di, j + m.dj) && map.GetRoomType(i + m.di, j + m.dj) == RT::Enemy)
            return true;
    return false;
}

}  // namespace

bool RunBot::Over() const {
    return session_.Refs().game->gameOver;
}

bool RunBot::StepTowards(const std::function<bool(int, int)>& wanted) {
    const Game::MapControler& map = *session_.Refs().map;
    const Game::Player& hero = *session_.Refs().hero;
    const int size = map.MAX_I * map.MAX_J;
    // First around the enemies, then past them, and last through rock, which a thrown coin
    // opens.
    for (const int pass : {0, 1, 2}) {
        const bool shy = pass == 0, dig = pass == 2;
        if (dig && hero.hp == 0) break;  // no coin to throw
        // The first move of the shortest walk to each cell.
        std::vector<int> first(static_cast<size_t>(size), -1);
        std::deque<std::pair<int, int>> open{{hero.cur_x, hero.cur_y}};
        // The 4 keeps the hero's own cell from being queued again and from being taken as the
        // target, even when `wanted` accepts it.
        first[static_cast<size_t>(hero.cur_x * map.MAX_J + hero.cur_y)] = 4;
        while (!open.empty()) {
            const auto [i, j] = open.front();
            open.pop_front();
            const int via = first[static_cast<size_t>(i * map.MAX_J + j)];
            // Cells leave the queue in order of distance, so the first wanted one is the nearest
            // in this pass.
            if (via < 4 && wanted(i, j)) {
                const Move& m = kMoves[static_cast<size_t>(via)];
                const bool rock =
                    map.GetRoomType(hero.cur_x + m.di, hero.cur_y + m.dj) == RT::Nothing;
                session_.PressKey(rock ? m.throwKey : m.walk);
                return true;
            }
            for (int k = 0; k < 4; ++k) {
                const int ni = i + kMoves[static_cast<size_t>(k)].di;
                const int nj = j + kMoves[static_cast<size_t>(k)].dj;
                if (!map.InGrid(ni, nj) || first[static_cast<size_t>(ni * map.MAX_J + nj)] >= 0)
                    continue;
                // The outermost ring of cells is never dug: with MAX_I at 10, only ni from 1 to 8
                // qualifies.
                const bool rock = dig && map.GetRoomType(ni, nj) == RT::Nothing && ni > 0 &&
                                  nj > 0 && ni < map.MAX_I - 1 && nj < map.MAX_J - 1;
                // A wanted cell enters the queue even where CanWalk refuses it, so a target need
                // not be walkable itself.
                if (!map.CanWalk(ni, nj) && !wanted(ni, nj) && !rock) continue;
                // Wanted cells are exempt because each of Die's targets lies next to an enemy and
                // the first pass would otherwise reject them all.
                if (shy && NextToEnemy(map, ni, nj) && !wanted(ni, nj)) continue;
                // Marking a cell as it is queued keeps it from being queued twice. On open floor
                // with the hero at (3, 3), the cell (4, 3) stores 1 and (5, 4), found through it,
                // inherits 1, so a target there presses 'R'.
                first[static_cast<size_t>(ni * map.MAX_J + nj)] = via < 4 ? via : k;
                open.emplace_back(ni, nj);
            }
        }
    }
    return false;
}

bool RunBot::Descend(int floors) {
    const Game::Player& hero = *session_.Refs().hero;
    const int goal = hero.floor + floors;
    const Game::MapControler& map = *session_.Refs().map;
    for (int n = 0; n < kPatience && hero.floor < goal; ++n) {
        if (Over()) return false;
        // Digging takes coins: a purse running low is filled first.
        if (hero.hp <= 1 &&
            StepTowards([&](int i, int j) { return map.GetRoomType(i, j) == RT::Coin; }))
            continue;
        // Also tried when the purse is low but no coin can be reached.
        if (!StepTowards([&](int i, int j) { return map.GetRoomType(i, j) == RT::Stair; }))
            return false;
    }
    // The loop also ends when the presses run out, so the floor decides the result.
    return hero.floor >= goal;
}

bool RunBot::Die() {
    const Game::Player& hero = *session_.Refs().hero;
    const Game::MapControler& map = *session_.Refs().map;
    for (int n = 0; n < kPatience && !Over(); ++n) {
        // The purse goes only next to an enemy: on the way there it digs through rock.
        if (!NextToEnemy(map, hero.cur_x, hero.cur_y) &&
            StepTowards([&](int i, int j) { return NextToEnemy(map, i, j); }))
            continue;
        // With an empty purse any strike kills: the coins go away from the enemy, into what
        // lies in the other directions.
        if (hero.hp > 0) {
            const Move* away = &kMoves[static_cast<size_t>(n) % 4];
            // There is no break, so the last direction that qualifies wins: with an enemy only
            // below, 'u' is pressed. The preset `away` serves when no neighbour qualifies, and
            // turns with n.
            for (const Move& m : kMoves)
                if (map.InGrid(hero.cur_x + m.di, hero.cur_y + m.dj) &&
                    map.GetRoomType(hero.cur_x + m.di, hero.cur_y + m.dj) != RT::Enemy)
                    away = &m;
            session_.PressKey(away->throwKey);
            continue;
        }
        // Next to an enemy, or with none to reach, the hero steps to and fro, giving the
        // enemies their turns to come and strike.
        for (const Move& m : kMoves)
            if (map.CanWalk(hero.cur_x + m.di, hero.cur_y + m.dj)) {
                session_.PressKey(m.walk);
                break;
            }
    }
    if (!Over()) return false;
    for (int n = 0; n < 10 && !session_.Game().Shown("gameOverPanel"); ++n) session_.PressKey('G');
    return session_.Game().Shown("gameOverPanel");
}

std::optional<Game::RunRecord> BotRankedOnce(const platform::RunTicket& ticket,
                                             const std::string& out, bool continued,
                                             bool saveInstead) {
    cli::Options o;
    o.command = "run";
    o.seed = ticket.seed;
    o.dataDir = out;
    o.recordRuns = true;
    o.continueSave = continued;
    {
        // The inner block destroys the session before the record is loaded, so anything it writes
        // on closing is already there to be read.
        cli::Session session(o);
        session.StartRun();
        RunBot bot(session);
        if (!continued && !bot.Descend(1)) return std::nullopt;
        if (saveInstead)
            session.PressKey('S');
        else if (!bot.Die())
            return std::nullopt;
    }
    std::optional<Game::RunRecord> r =
        Game::RunRecord::Load(Game::RunRecord::FilePath(out), nullptr);
    if (r) r->ticket = ticket;
    return r;
}

Game::RunRecord BotRanked(const std::function<platform::RunTicket()>& issue, const std::string& out,
                          bool saveInstead, const std::string& start) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        // `out` is emptied before every attempt, so `start` must not lie inside it.
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        if (!start.empty())
            std::filesystem::copy(start, out, std::filesystem::copy_options::recursive);
        if (std::optional<Game::RunRecord> r =
                BotRankedOnce(issue(), out, !start.empty(), saveInstead))
            return *r;
    }
    // This marks the test failed without stopping it, so the caller goes on with an empty record.
    ADD_FAILURE() << "the bot found its way on none of eight floors";
    return {};
}

}  // namespace clitest
