/*
 * Reads a game out without changing it: DumpState as one JSON object, AsciiMap as rows of text,
 * and GridProblems as a list of the cells where the map's two records disagree. Those records are
 * the grid of room types and the table of objects. DumpState takes a cell's kind from the grid and
 * the details from the object's save entry, so its picture is sound only while the two agree,
 * which is what GridProblems tests. Cells are addressed as (i, j), where i is the column and j the
 * row of the text.
 */
#include "StateDump.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "actors/Enemy.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "scene/SceneBuilder.h"

namespace cli {

using Game::Config;
using RT = Config::RoomType;
using nlohmann::ordered_json;

namespace {

ordered_json Hero(const Game::Player& p) {
    ordered_json items = ordered_json::array();
    for (const auto& [name, held] : p.itemMap)
        if (held) items.push_back(name);
    return {{"i", p.cur_x},
            {"j", p.cur_y},
            {"hp", p.hp},
            {"hpMax", p.hpMax},
            {"damage", p.damage},
            {"sightRadius", p.sightRadius},
            {"coinEachFloor", p.coinEachFloor},
            {"oftenReds", p.oftenReds},
            {"notice", p.notice},
            {"gemNum", p.gemNum},
            {"enemyNum", p.enemyNum},
            {"items", items}};
}

// What a save keeps of the object standing in a cell, under the dump's own names.
ordered_json Object(const Game::MapControler& map, int i, int j) {
    const std::optional<Game::SaveMapObjData> e = map.SaveEntryAt(i, j);
    ordered_json o;
    o["kind"] = std::string(Config::ToString(map.GetRoomType(i, j)));
    // An object without a save entry still shows up, with its kind and its own position. The
    // dereference relies on DumpState, which calls this only for cells where the table has an
    // object.
    if (!e) {
        const Game::DungeonObjBase& obj = *map.GetObjectFromMap(i, j);
        o["i"] = obj.I;
        o["j"] = obj.J;
        return o;
    }
    o["i"] = e->I;
    o["j"] = e->J;
    // One flat entry serves every kind of object, so its type decides which fields are read. Kinds
    // without a case get just their position and "seen".
    switch (static_cast<RT>(e->type)) {
        case RT::Enemy:
            o["type"] = std::string(Config::ToString(static_cast<Config::EnemyType>(e->enemyType)));
            o["hp"] = e->enemyHp;
            o["shield"] = e->enemyShieldHp;
            o["initHp"] = e->enemyInitHp;
            o["maxHp"] = e->enemyMaxHp;
            o["move"] = e->isMove;
            o["next"] = e->nextId;
            break;
        case RT::Shop:
            o["shopType"] =
                std::string(Config::ToString(static_cast<Config::ShopType>(e->shopType)));
            // The save entry carries a shop's price in shopHp.
            o["price"] = e->shopHp;
            break;
        case RT::Item:
            o["itemType"] =
                std::string(Config::ToString(static_cast<Config::ItemType>(e->itemType)));
            break;
        default:
            break;
    }
    o["seen"] = e->seen;
    return o;
}

// Whether the object table holds what the grid says stands in the cell: the object of that
// kind, or for floor and rock a tile or nothing.
bool TableAgrees(const Game::MapControler& map, int i, int j) {
    const RT rt = map.GetRoomType(i, j);
    const Game::DungeonObjBase* obj = map.GetObjectFromMap(i, j);
    // The cast is what catches a leftover: an enemy still in the table for a cell that the grid
    // calls floor is no Ground, so the cell is reported.
    if (rt == RT::Ground || rt == RT::Nothing)
        return !obj || dynamic_cast<const Game::Ground*>(obj) != nullptr;
    // For the other kinds the test rests on SaveEntryAt, the look-up that Object uses: no entry
    // counts as a disagreement.
    return map.SaveEntryAt(i, j).has_value();
}

}  // namespace

std::vector<std::string> AsciiMap(const Game::SceneRefs& refs, bool withHero) {
    const Game::MapControler& map = *refs.map;
    std::vector<std::string> lines;
    // j is the outer loop, so each string is a row and its character i a column: cell (3, 1) is
    // the fourth character of the second line.
    for (int j = 0; j < map.MAX_J; ++j) {
        std::string line;
        for (int i = 0; i < map.MAX_I; ++i) {
            // The hero's place is read from the hero, not from the grid, and hides what the cell
            // holds. While there is no map, the other cells are drawn as '#'.
            if (withHero && i == refs.hero->cur_x && j == refs.hero->cur_y)
                line += 'H';
            else
                line += map.MAP.empty() ? '#' : Config::CellChar(map.GetRoomType(i, j));
        }
        lines.push_back(line);
    }
    return lines;
}

std::string GridProblems(const Game::SceneRefs& refs) {
    const Game::MapControler& map = *refs.map;
    // Stays empty when all agrees, which is how Play knows that the check has passed.
    std::ostringstream problems;
    for (int i = 0; i < map.MAX_I; ++i) {
        for (int j = 0; j < map.MAX_J; ++j) {
            RT rt = map.GetRoomType(i, j);
            Game::DungeonObjBase* obj = map.GetObjectFromMap(i, j);
            bool ok = TableAgrees(map, i, j);
            // An object on its way to destruction must have left the table already. This test and
            // the next run only while ok holds, so a cell is reported once at most.
            if (ok && obj && obj->GetNode().IsDestroyRequested()) ok = false;
            if (ok && obj && (obj->I != i || obj->J != j)) ok = false;
            if (!ok)
                problems << "(" << i << "," << j << ") holds " << static_cast<int>(rt)
                         << " but the table has " << (obj ? obj->GetNode().Name() : "nothing")
                         << "\n";
        }
    }
    // Two enemies on one cell: the table holds one of them, the other stands there unlisted.
    if (const engine::Node* root = Game::MapControler::GetObjectRoot()) {
        // Starts from the enemies instead of the cells: if two stand at (4, 2), the table returns
        // one of them, and the other differs from it and is reported.
        for (const Game::Enemy* e : root->GetComponentsInChildren<Game::Enemy>()) {
            // A dead or departing enemy may have given up its place in the table, so it is not
            // counted as a problem.
            if (e->isDead || e->GetNode().IsDestroyRequested()) continue;
            if (map.GetObjectFromMap(e->I, e->J) != e)
                problems << "the enemy at (" << e->I << "," << e->J
                         << ") is not the table's object there\n";
        }
    }
    return problems.str();
}

ordered_json DumpState(const Game::SceneRefs& refs, uint64_t seed,
                       const std::vector<std::string>& log) {
    const Game::MapControler& map = *refs.map;
    const Game::GameMain& game = *refs.game;
    // ordered_json keeps keys in the order of insertion, so moving a statement below changes the
    // text of every dump.
    ordered_json out;
    out["seed"] = seed;
    out["floor"] = refs.hero->floor;
    out["hero"] = Hero(*refs.hero);
    out["state"] = {{"onLoad", game.onLoad},
                    {"gameOver", game.gameOver},
                    {"score", game.scc()},
                    {"adFloorTimes", game.adFloorTimes},
                    {"adAllTimes", game.adAllTimes},
                    {"adRebornTimes", game.adRebornTimes},
                    {"curEnemyLastCount", map.curEnemyLastCount},
                    {"addEnemyCount", map.addEnemyCount}};
    // Drawn without the hero, so that the grid's own content of that cell stays visible; the
    // position is under "hero".
    out["map"] = AsciiMap(refs, false);

    ordered_json seen = ordered_json::array();
    for (int j = 0; j < map.MAX_J; ++j) {
        std::string line;
        for (int i = 0; i < map.MAX_I; ++i) {
            const Game::Ground* g = map.MAP.empty() ? nullptr : map.GetGroundFromMap(i, j);
            // Adding to '0' gives a readable digit for values from 0 to 9. A dash marks a cell
            // without a ground tile, or a map not made yet.
            line += g ? static_cast<char>('0' + g->seen) : '-';
        }
        seen.push_back(line);
    }
    out["seen"] = seen;

    if (map.MAPDistance.empty()) {
        // null tells that there is no distance table, as opposed to one full of numbers. The rows
        // run over j, like those of the map.
        out["distance"] = nullptr;
    } else {
        ordered_json rows = ordered_json::array();
        for (int j = 0; j < map.MAX_J; ++j) {
            ordered_json row = ordered_json::array();
            for (int i = 0; i < map.MAX_I; ++i) row.push_back(map.GetDistance(i, j));
            rows.push_back(row);
        }
        out["distance"] = rows;
    }

    ordered_json objects = ordered_json::array();
    if (!map.MAP.empty()) {
        // Here i is the outer loop, so the objects are listed column by column, unlike the rows
        // above.
        for (int i = 0; i < map.MAX_I; ++i) {
            for (int j = 0; j < map.MAX_J; ++j) {
                RT rt = map.GetRoomType(i, j);
                // Floor and rock are already in the map rows, and the hero has an object of its
                // own.
                if (rt == RT::Nothing || rt == RT::Ground || rt == RT::Player) continue;
                // The grid can name an object that the table lacks; this test keeps Object from
                // dereferencing a null pointer there.
                if (map.GetObjectFromMap(i, j)) objects.push_back(Object(map, i, j));
            }
        }
    }
    out["objects"] = objects;
    out["log"] = log;
    return out;
}

}  // namespace cli
