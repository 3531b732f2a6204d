#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Config.h"
#include "persist/SaveData.h"

// What every save the game writes keeps. A record that breaks any of it was edited or damaged:
// restoring it would put the hero in rock, loop a snake on itself or overflow a count.

namespace Game {

namespace {

using RoomType = Config::RoomType;
using EnemyType = Config::EnemyType;

// Far beyond any run a player can make, yet small enough that nothing the game adds, multiplies
// or loops over them can overflow or run for long.
constexpr int32_t kMaxFloor = 10'000;
constexpr int32_t kMaxUpgrade = 100'000;    // damage, purse, sight, coins per floor, enemy pace
constexpr int32_t kMaxCount = 100'000'000;  // kills, enemies added, what an enemy has eaten
// An enemy's own points and shield stop at nine; the two together are its starting points.
constexpr int32_t kMaxPoints = 9;

struct Range {
    const char* name;
    int32_t value;
    int32_t min;
    int32_t max;
};

std::string OutOfRange(const Range& r) {
    return std::string(r.name) + " " + std::to_string(r.value) + " outside " +
           std::to_string(r.min) + " to " + std::to_string(r.max);
}

// The first range a value leaves, or empty.
std::string FirstOutOfRange(std::initializer_list<Range> ranges) {
    for (const Range& r : ranges)
        if (r.value < r.min || r.value > r.max) return OutOfRange(r);
    return "";
}

std::string HeroProblem(const SaveData& d) {
    return FirstOutOfRange({
        {"adFloorTimes", d.adFloorTimes, 0, Config::BeginAdFloorTimes},
        {"adAllTimes", d.adAllTimes, 0, Config::BeginAdAllTimes},
        {"adRebornTimes", d.adRebornTimes, 0, Config::BeginAdRebornTimes},
        {"pi", d.pi, 0, Config::MAX_I - 1},
        {"pj", d.pj, 0, Config::MAX_J - 1},
        {"floor", d.floor, 1, kMaxFloor},
        {"gemNum", d.gemNum, 0, kMaxFloor},
        {"enemyNum", d.enemyNum, 0, kMaxCount},
        {"coinEachFloor", d.coinEachFloor, Config::CoinSpawn, kMaxUpgrade},
        {"oftenReds", d.oftenReds, 3, kMaxUpgrade},
        {"damage", d.damage, Config::BeginDamage, kMaxUpgrade},
        {"hpMax", d.hpMax, 1, kMaxUpgrade},
        {"hp", d.hp, 0, d.hpMax},
        {"sightRadius", d.sightRadius, Config::BeginSight, kMaxUpgrade},
        {"curEnemyLastCount", d.curEnemyLastCount, 0, d.oftenReds},
        {"addEnemyCount", d.addEnemyCount, 0, kMaxCount},
    });
}

std::string ItemProblem(const SaveData& d) {
    for (const auto& [name, held] : d.itemMap) {
        bool known = false;
        for (int32_t t = 0; Config::IsValid<Config::ItemType>(t); ++t)
            known = known || name == Config::ToString(static_cast<Config::ItemType>(t));
        if (!known) return "itemMap: no such item";
        // An item is kept only once it is held.
        if (!held) return "itemMap " + name + ": false";
    }
    return "";
}

bool IsSnake(int32_t enemyType) {
    return enemyType == static_cast<int32_t>(EnemyType::SnakeHead) ||
           enemyType == static_cast<int32_t>(EnemyType::SnakeBody);
}

// What a kind's own members must hold, or empty. The others keep 0 in the game's saves; they
// are not read, but a number that names no member of its enumeration is damage all the same.
std::string KindProblem(const SaveMapObjData& e) {
    const std::pair<bool, const char*> enumerations[] = {
        {Config::IsValid<Config::ShopType>(e.shopType), "no such ShopType"},
        {Config::IsValid<EnemyType>(e.enemyType), "no such EnemyType"},
        {Config::IsValid<Config::ItemType>(e.itemType), "no such ItemType"},
        {e.nextId >= -1 && e.nextId < Config::MAX_I * Config::MAX_J, "nextId not a cell key"},
    };
    for (const auto& [ok, what] : enumerations)
        if (!ok) return what;
    switch (static_cast<RoomType>(e.type)) {
        case RoomType::Shop:
            return FirstOutOfRange({{"shopHp", e.shopHp, 1, kMaxFloor + kMaxUpgrade}});
        case RoomType::Enemy:
            if (e.nextId != -1 && !IsSnake(e.enemyType)) return "a link from no snake";
            return FirstOutOfRange({
                {"enemyHp", e.enemyHp, 1, kMaxPoints},
                {"enemyShieldHp", e.enemyShieldHp, 0, kMaxPoints},
                {"enemyInitHp", e.enemyInitHp, 1, 2 * kMaxPoints},
                {"enemyMaxHp", e.enemyMaxHp, e.enemyInitHp, kMaxCount},
            });
        case RoomType::Coin:
        case RoomType::Stair:
        case RoomType::Item:
            return "";
        default:
            return "no object of RoomType " + std::to_string(e.type);
    }
}

// Empty when the entry can be restored at the cell of its key text.
std::string EntryProblem(const std::string& key, const SaveMapObjData& e,
                         const SaveMap<int32_t>& tiles) {
    const std::optional<int32_t> number = SaveData::KeyNumber(key);
    if (!number) return "not a cell key";
    const bool inGrid = e.I >= 0 && e.J >= 0 && e.I < Config::MAX_I && e.J < Config::MAX_J;
    if (!inGrid || Config::CellKey(e.I, e.J) != *number) return "I, J not the key's cell";
    if (!tiles.Contains(key)) return "no tile under it";
    return KindProblem(e);
}

// Snake links run from a head back through its segments: each link reaches a segment that no
// other link reaches, and following them never comes back. A link to a cell without a segment
// is no link: builds before the killed segment ended its snake's link wrote the cell it died on.
std::string SnakeProblem(const SaveData& d) {
    std::unordered_map<int32_t, int32_t> next;  // key number -> key number of the next segment
    for (const auto& [key, e] : d.objMap)
        if (e.type == static_cast<int32_t>(RoomType::Enemy) && d.SnakeSegmentAt(e.nextId))
            next[*SaveData::KeyNumber(key)] = e.nextId;
    std::unordered_set<int32_t> reached;
    for (const auto& [from, to] : next)
        if (!reached.insert(to).second)
            return "nextId " + std::to_string(to) + ": two segments lead to it";
    // With one way in to every segment, the chains are paths from the segments nothing leads
    // to; a link those walks never cross lies on a loop.
    size_t walked = 0;
    for (const auto& [from, to] : next) {
        if (reached.contains(from)) continue;
        for (int32_t at = from; next.contains(at); at = next.at(at)) ++walked;
    }
    if (walked != next.size()) return "a snake loops on itself";
    return "";
}

// The hero never shares its cell with an enemy, which would strike at the first step, a shop or
// the staircase; a coin that a full purse leaves can lie there. Every floor is made with its
// way down.
std::string FloorProblem(const SaveData& d) {
    const SaveMapObjData* under = d.objMap.Find(SaveData::KeyText(d.pi, d.pj));
    const auto type = static_cast<RoomType>(under ? under->type : 0);
    if (type == RoomType::Enemy || type == RoomType::Shop || type == RoomType::Stair)
        return "objMap " + SaveData::KeyText(d.pi, d.pj) + ": under the hero";
    for (const auto& [key, e] : d.objMap)
        if (e.type == static_cast<int32_t>(RoomType::Stair)) return "";
    return "no staircase";
}

}  // namespace

bool SaveData::SnakeSegmentAt(int32_t key) const {
    const SaveMapObjData* e = objMap.Find(std::to_string(key));
    return e && e->type == static_cast<int32_t>(RoomType::Enemy) && IsSnake(e->enemyType);
}

std::string SaveData::Problem(const SaveData& d) {
    if (std::string problem = HeroProblem(d); !problem.empty()) return problem;
    if (std::string problem = ItemProblem(d); !problem.empty()) return problem;
    for (const auto& [key, seen] : d.groundMap) {
        if (!KeyNumber(key)) return "groundMap " + key + ": not a cell key";
        if (seen < 0 || seen > 2) return "groundMap " + key + ": seen " + std::to_string(seen);
    }
    // The hero stands on floor it can leave; without a tile there it is walled in for good.
    if (!d.groundMap.Contains(KeyText(d.pi, d.pj))) return "no tile under the hero";
    for (const auto& [key, entry] : d.objMap) {
        const std::string problem = EntryProblem(key, entry, d.groundMap);
        if (!problem.empty()) return "objMap " + key + ": " + problem;
    }
    if (std::string problem = FloorProblem(d); !problem.empty()) return problem;
    return SnakeProblem(d);
}

}  // namespace Game
