#include "StateDump.h"

#include <sstream>

#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/Player.h"
#include "actors/Shop.h"
#include "actors/Staircase.h"
#include "core/GameMain.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "scene/SceneBuilder.h"

namespace cli {

using Game::Config;
using RT = Config::RoomType;
using nlohmann::ordered_json;

namespace {

char CellChar(RT rt) {
    switch (rt) {
        case RT::Ground:
            return '.';
        case RT::Coin:
            return 'c';
        case RT::Shop:
            return 'S';
        case RT::Stair:
            return '>';
        case RT::Enemy:
            return 'e';
        case RT::Item:
            return 'i';
        default:
            return '#';
    }
}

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

ordered_json Object(const Game::DungeonObjBase& obj, RT rt) {
    ordered_json o;
    o["kind"] = std::string(Config::ToString(rt));
    o["i"] = obj.I;
    o["j"] = obj.J;
    if (auto* e = dynamic_cast<const Game::Enemy*>(&obj)) {
        o["type"] = std::string(Config::ToString(e->type));
        o["hp"] = e->hp;
        o["shield"] = e->shield;
        o["initHp"] = e->initHp;
        o["maxHp"] = e->maxHp;
        o["move"] = e->move;
        const Game::Enemy* next = e->snakeNext.Get();
        o["next"] = next ? Game::MapControler::Key(next->I, next->J) : -1;
        o["seen"] = e->seen;
    } else if (auto* s = dynamic_cast<const Game::Shop*>(&obj)) {
        o["shopType"] = std::string(Config::ToString(s->shopType));
        o["price"] = s->hp;
        o["seen"] = s->seen;
    } else if (auto* c = dynamic_cast<const Game::Coin*>(&obj)) {
        o["seen"] = c->seen;
    } else if (auto* it = dynamic_cast<const Game::Item*>(&obj)) {
        o["itemType"] = std::string(Config::ToString(it->type));
        o["seen"] = it->seen;
    } else if (auto* st = dynamic_cast<const Game::Staircase*>(&obj)) {
        o["seen"] = st->seen;
    }
    return o;
}

}  // namespace

std::vector<std::string> AsciiMap(const Game::SceneRefs& refs, bool withHero) {
    const Game::MapControler& map = *refs.map;
    std::vector<std::string> lines;
    for (int j = 0; j < map.MAX_J; ++j) {
        std::string line;
        for (int i = 0; i < map.MAX_I; ++i) {
            if (withHero && i == refs.hero->cur_x && j == refs.hero->cur_y)
                line += 'H';
            else
                line += map.MAP.empty() ? '#' : CellChar(map.GetRoomType(i, j));
        }
        lines.push_back(line);
    }
    return lines;
}

std::string GridProblems(const Game::SceneRefs& refs) {
    const Game::MapControler& map = *refs.map;
    std::ostringstream problems;
    for (int i = 0; i < map.MAX_I; ++i) {
        for (int j = 0; j < map.MAX_J; ++j) {
            RT rt = map.GetRoomType(i, j);
            Game::DungeonObjBase* obj = map.GetObjectFromMap(i, j);
            bool ok = true;
            switch (rt) {
                case RT::Coin:
                    ok = dynamic_cast<Game::Coin*>(obj) != nullptr;
                    break;
                case RT::Shop:
                    ok = dynamic_cast<Game::Shop*>(obj) != nullptr;
                    break;
                case RT::Stair:
                    ok = dynamic_cast<Game::Staircase*>(obj) != nullptr;
                    break;
                case RT::Enemy:
                    ok = dynamic_cast<Game::Enemy*>(obj) != nullptr;
                    break;
                case RT::Item:
                    ok = dynamic_cast<Game::Item*>(obj) != nullptr;
                    break;
                case RT::Ground:
                    ok = !obj || dynamic_cast<Game::Ground*>(obj) != nullptr;
                    break;
                case RT::Nothing:
                    ok = !obj || dynamic_cast<Game::Ground*>(obj) != nullptr;
                    break;
                default:
                    ok = false;
                    break;
            }
            if (ok && obj && obj->GetNode().IsDestroyRequested()) ok = false;
            if (ok && obj && (obj->I != i || obj->J != j)) ok = false;
            if (!ok)
                problems << "(" << i << "," << j << ") holds " << static_cast<int>(rt)
                         << " but the table has " << (obj ? obj->GetNode().Name() : "nothing")
                         << "\n";
        }
    }
    return problems.str();
}

ordered_json DumpState(const Game::SceneRefs& refs, uint64_t seed,
                       const std::vector<std::string>& log) {
    const Game::MapControler& map = *refs.map;
    const Game::GameMain& game = *refs.game;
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
    out["map"] = AsciiMap(refs, false);

    ordered_json seen = ordered_json::array();
    for (int j = 0; j < map.MAX_J; ++j) {
        std::string line;
        for (int i = 0; i < map.MAX_I; ++i) {
            const Game::Ground* g = map.MAP.empty() ? nullptr : map.GetGroundFromMap(i, j);
            line += g ? static_cast<char>('0' + g->seen) : '-';
        }
        seen.push_back(line);
    }
    out["seen"] = seen;

    if (map.MAPDistance.empty()) {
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
        for (int i = 0; i < map.MAX_I; ++i) {
            for (int j = 0; j < map.MAX_J; ++j) {
                RT rt = map.GetRoomType(i, j);
                if (rt == RT::Nothing || rt == RT::Ground || rt == RT::Player) continue;
                if (const Game::DungeonObjBase* obj = map.GetObjectFromMap(i, j))
                    objects.push_back(Object(*obj, rt));
            }
        }
    }
    out["objects"] = objects;
    out["log"] = log;
    return out;
}

}  // namespace cli
