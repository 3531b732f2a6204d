#include <charconv>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "core/Config.h"
#include "dungeon/MapControler.h"
#include "persist/SaveData.h"

// The save record as JSON text: writing, reading and checking what was read.

namespace Game {

namespace {

using Json = nlohmann::ordered_json;
using RoomType = Config::RoomType;

// The member lists, in file order, shared by the writer and the reader so they cannot drift.
template <class Record, class Visit>
requires std::same_as<std::remove_const_t<Record>, SaveMapObjData>
void ForEachMember(Record& r, Visit&& visit) {
    visit("type", r.type);
    visit("I", r.I);
    visit("J", r.J);
    visit("seen", r.seen);
    visit("shopType", r.shopType);
    visit("shopHp", r.shopHp);
    visit("enemyHp", r.enemyHp);
    visit("enemyInitHp", r.enemyInitHp);
    visit("enemyMaxHp", r.enemyMaxHp);
    visit("enemyShieldHp", r.enemyShieldHp);
    visit("enemyType", r.enemyType);
    visit("isMove", r.isMove);
    visit("nextId", r.nextId);
    visit("itemType", r.itemType);
}

template <class Record, class Visit>
requires std::same_as<std::remove_const_t<Record>, SaveData>
void ForEachMember(Record& r, Visit&& visit) {
    visit("version", r.version);
    visit("adFloorTimes", r.adFloorTimes);
    visit("adAllTimes", r.adAllTimes);
    visit("adRebornTimes", r.adRebornTimes);
    visit("pi", r.pi);
    visit("pj", r.pj);
    visit("gemNum", r.gemNum);
    visit("coinEachFloor", r.coinEachFloor);
    visit("oftenReds", r.oftenReds);
    visit("damage", r.damage);
    visit("hpMax", r.hpMax);
    visit("hp", r.hp);
    visit("sightRadius", r.sightRadius);
    visit("floor", r.floor);
    visit("enemyNum", r.enemyNum);
    visit("itemMap", r.itemMap);
    visit("curEnemyLastCount", r.curEnemyLastCount);
    visit("addEnemyCount", r.addEnemyCount);
    visit("objMap", r.objMap);
    visit("groundMap", r.groundMap);
}

// Writing.

Json Encode(int32_t value) {
    return value;
}
Json Encode(bool value) {
    return value;
}
Json Encode(const SaveMapObjData& entry);
template <class V>
Json Encode(const SaveMap<V>& map);

template <class Record>
Json EncodeMembers(const Record& record) {
    Json object = Json::object();
    ForEachMember(record,
                  [&object](const char* name, const auto& value) { object[name] = Encode(value); });
    return object;
}

Json Encode(const SaveMapObjData& entry) {
    return EncodeMembers(entry);
}

template <class V>
Json Encode(const SaveMap<V>& map) {
    // An empty map is still an object: {} rather than null.
    Json object = Json::object();
    for (const auto& [key, value] : map) object[key] = Encode(value);
    return object;
}

// Reading: each returns false with the reason in `why`.

bool Decode(const Json& json, int32_t& out, std::string& why) {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (json.is_number_unsigned() && json.get<uint64_t>() <= static_cast<uint64_t>(kMax)) {
        out = static_cast<int32_t>(json.get<uint64_t>());
        return true;
    }
    if (json.is_number_integer() && !json.is_number_unsigned() && json.get<int64_t>() >= kMin &&
        json.get<int64_t>() <= kMax) {
        out = static_cast<int32_t>(json.get<int64_t>());
        return true;
    }
    why = "not a 32-bit integer";
    return false;
}

bool Decode(const Json& json, bool& out, std::string& why) {
    if (!json.is_boolean()) {
        why = "not true or false";
        return false;
    }
    out = json.get<bool>();
    return true;
}

bool Decode(const Json& json, SaveMapObjData& out, std::string& why);

template <class V>
bool Decode(const Json& json, SaveMap<V>& out, std::string& why) {
    if (!json.is_object()) {
        why = "not an object";
        return false;
    }
    for (const auto& item : json.items()) {
        V value{};
        if (!Decode(item.value(), value, why)) {
            why = item.key() + ": " + why;
            return false;
        }
        out.Set(item.key(), std::move(value));
    }
    return true;
}

template <class Record>
bool DecodeMembers(const Json& json, Record& record, std::string& why) {
    if (!json.is_object()) {
        why = "not an object";
        return false;
    }
    bool ok = true;
    ForEachMember(record, [&](const char* name, auto& value) {
        if (!ok) return;
        const auto it = json.find(name);
        if (it == json.end()) {
            why = std::string("no member ") + name;
            ok = false;
        } else if (!Decode(*it, value, why)) {
            why = std::string(name) + ": " + why;
            ok = false;
        }
    });
    return ok;
}

bool Decode(const Json& json, SaveMapObjData& out, std::string& why) {
    return DecodeMembers(json, out, why);
}

// Checking: what the restore would place must fit the grid and the enumerations.

bool InGrid(int i, int j) {
    return i >= 0 && j >= 0 && i < Config::MAX_I && j < Config::MAX_J;
}

bool IsLinkKey(int32_t key) {
    return key == -1 || (key >= 0 && key < Config::MAX_I * Config::MAX_J);
}

// Empty when the entry can be restored at the cell of its key text.
std::string EntryProblem(const std::string& key, const SaveMapObjData& e) {
    const std::optional<int32_t> number = SaveData::KeyNumber(key);
    if (!number) return "not a cell key";
    const std::pair<bool, const char*> checks[] = {
        {InGrid(e.I, e.J) && MapControler::Key(e.I, e.J) == *number, "I, J not the key's cell"},
        {Config::IsValid<RoomType>(e.type), "no such RoomType"},
        {Config::IsValid<Config::ShopType>(e.shopType), "no such ShopType"},
        {Config::IsValid<Config::EnemyType>(e.enemyType), "no such EnemyType"},
        {Config::IsValid<Config::ItemType>(e.itemType), "no such ItemType"},
        {IsLinkKey(e.nextId), "nextId not a cell key"},
    };
    for (const auto& [ok, what] : checks)
        if (!ok) return what;
    return "";
}

std::string RecordProblem(const SaveData& data) {
    if (!InGrid(data.pi, data.pj)) return "hero outside the grid";
    for (const auto& [key, entry] : data.objMap) {
        const std::string problem = EntryProblem(key, entry);
        if (!problem.empty()) return "objMap " + key + ": " + problem;
    }
    for (const auto& [key, seen] : data.groundMap) {
        if (!SaveData::KeyNumber(key)) return "groundMap " + key + ": not a cell key";
        if (seen < 0 || seen > 2) return "groundMap " + key + ": seen " + std::to_string(seen);
    }
    return "";
}

}  // namespace

std::string SaveData::ToJson() const {
    // Pure ASCII: anything else is escaped, and a stray invalid byte becomes U+FFFD rather
    // than stopping the save.
    return EncodeMembers(*this).dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::optional<SaveData> SaveData::Parse(const std::string& json, std::string* why) {
    SaveData data;
    std::string problem;
    const Json parsed = Json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        problem = "not JSON";
    } else if (DecodeMembers(parsed, data, problem)) {
        problem = RecordProblem(data);
    }
    if (problem.empty()) return data;
    if (why) *why = problem;
    return std::nullopt;
}

std::string SaveData::KeyText(int i, int j) {
    return std::to_string(MapControler::Key(i, j));
}

std::optional<int32_t> SaveData::KeyNumber(std::string_view text) {
    // Only the form KeyText writes, so that each cell has exactly one key text.
    if (text.empty() || text[0] < '0' || text[0] > '9' || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    int32_t number = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number);
    if (error != std::errc{} || end != last || number >= Config::MAX_I * Config::MAX_J)
        return std::nullopt;
    return number;
}

}  // namespace Game