#include <algorithm>
#include <charconv>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Config.h"
#include "persist/SaveData.h"

// The save record as JSON text: writing, reading and checking what was read.

namespace Game {

namespace {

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

// Writing, straight into the text: the file is a few thousand members, and building a
// document first would cost more than the text itself.

void Append(std::string& out, int32_t value) {
    out += std::to_string(value);
}
void Append(std::string& out, bool value) {
    out += value ? "true" : "false";
}
void Append(std::string& out, const SaveMapObjData& entry);
template <class V>
void Append(std::string& out, const SaveMap<V>& map);

// Member names and cell keys are plain ASCII words; anything else (an item name from a future
// build) is escaped as JSON, non-ASCII included.
void AppendKey(std::string& out, const std::string& key) {
    const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    if (plain) {
        out += '"';
        out += key;
        out += '"';
    } else {
        out += nlohmann::json(key).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    }
    out += ':';
}

template <class Record>
void AppendMembers(std::string& out, const Record& record) {
    out += '{';
    bool first = true;
    ForEachMember(record, [&](const char* name, const auto& value) {
        if (!first) out += ',';
        first = false;
        AppendKey(out, name);
        Append(out, value);
    });
    out += '}';
}

void Append(std::string& out, const SaveMapObjData& entry) {
    AppendMembers(out, entry);
}

template <class V>
void Append(std::string& out, const SaveMap<V>& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        AppendKey(out, key);
        Append(out, value);
    }
    out += '}';
}

// Reading: the parser's events build a small document that keeps every object's members in
// file order, without the per-member lookups of an ordered map.

// A save nests three objects deep (record, map, entry); anything far deeper is not a save,
// and refusing it keeps the document small enough to walk.
constexpr int kMaxDepth = 8;

struct Value {
    enum class Kind { Other, Integer, Unsigned, Boolean, Object } kind = Kind::Other;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    bool boolean = false;
    std::vector<std::pair<std::string, Value>> members;

    Value() = default;
    Value(Value&&) = default;
    Value& operator=(Value&&) = default;
    ~Value();

    const Value* Find(std::string_view name) const;
};

// Children are taken apart one level at a time, so no document is too deep to destroy.
Value::~Value() {
    std::vector<std::pair<std::string, Value>> pending = std::move(members);
    while (!pending.empty()) {
        std::vector<std::pair<std::string, Value>> children =
            std::move(pending.back().second.members);
        pending.pop_back();
        for (auto& child : children) pending.push_back(std::move(child));
    }
}

const Value* Value::Find(std::string_view name) const {
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}

class DocumentBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    Value root;

    bool null() override { return Add(Value{}); }
    bool boolean(bool v) override {
        Value value;
        value.kind = Value::Kind::Boolean;
        value.boolean = v;
        return Add(std::move(value));
    }
    bool number_integer(number_integer_t v) override {
        Value value;
        value.kind = Value::Kind::Integer;
        value.integer = v;
        return Add(std::move(value));
    }
    bool number_unsigned(number_unsigned_t v) override {
        Value value;
        value.kind = Value::Kind::Unsigned;
        value.unsignedInteger = v;
        return Add(std::move(value));
    }
    bool number_float(number_float_t, const string_t&) override { return Add(Value{}); }
    bool string(string_t&) override { return Add(Value{}); }
    bool binary(binary_t&) override { return Add(Value{}); }
    bool start_object(std::size_t) override {
        if (!Open()) return false;
        if (arrays_ > 0) return true;
        Value value;
        value.kind = Value::Kind::Object;
        Add(std::move(value));
        open_.push_back(Last());
        return true;
    }
    bool key(string_t& k) override {
        // Members of an object inside an array belong to nothing that is read.
        if (arrays_ > 0) return true;
        open_.back()->members.emplace_back(std::move(k), Value{});
        pendingKey_ = true;
        return true;
    }
    bool end_object() override {
        --depth_;
        if (arrays_ == 0) open_.pop_back();
        return true;
    }
    // Arrays have no place in the record: one stands as a single unreadable value, and
    // everything inside it is skipped.
    bool start_array(std::size_t) override {
        if (!Open()) return false;
        Add(Value{});
        ++arrays_;
        return true;
    }
    bool end_array() override {
        --depth_;
        --arrays_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool TooDeep() const { return depth_ > kMaxDepth; }

private:
    bool Open() { return ++depth_ <= kMaxDepth; }
    bool Add(Value value) {
        if (arrays_ > 0) return true;
        if (open_.empty()) {
            root = std::move(value);
        } else if (pendingKey_) {
            open_.back()->members.back().second = std::move(value);
            pendingKey_ = false;
        }
        return true;
    }
    Value* Last() {
        if (open_.empty()) return &root;
        return &open_.back()->members.back().second;
    }

    std::vector<Value*> open_;
    bool pendingKey_ = false;
    int arrays_ = 0;  // arrays open around the current event
    int depth_ = 0;   // objects and arrays open around it
};

// Each returns false with the reason in `why`.

bool Decode(const Value& json, int32_t& out, std::string& why) {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (json.kind == Value::Kind::Unsigned && json.unsignedInteger <= static_cast<uint64_t>(kMax)) {
        out = static_cast<int32_t>(json.unsignedInteger);
        return true;
    }
    if (json.kind == Value::Kind::Integer && json.integer >= kMin && json.integer <= kMax) {
        out = static_cast<int32_t>(json.integer);
        return true;
    }
    why = "not a 32-bit integer";
    return false;
}

bool Decode(const Value& json, bool& out, std::string& why) {
    if (json.kind != Value::Kind::Boolean) {
        why = "not true or false";
        return false;
    }
    out = json.boolean;
    return true;
}

bool Decode(const Value& json, SaveMapObjData& out, std::string& why);

template <class V>
bool Decode(const Value& json, SaveMap<V>& out, std::string& why) {
    if (json.kind != Value::Kind::Object) {
        why = "not an object";
        return false;
    }
    for (const auto& [key, item] : json.members) {
        V value{};
        if (!Decode(item, value, why)) {
            why = key + ": " + why;
            return false;
        }
        out.Set(key, std::move(value));
    }
    return true;
}

template <class Record>
bool DecodeMembers(const Value& json, Record& record, std::string& why) {
    if (json.kind != Value::Kind::Object) {
        why = "not an object";
        return false;
    }
    bool ok = true;
    ForEachMember(record, [&](const char* name, auto& value) {
        if (!ok) return;
        const Value* member = json.Find(name);
        if (!member) {
            why = std::string("no member ") + name;
            ok = false;
        } else if (!Decode(*member, value, why)) {
            why = std::string(name) + ": " + why;
            ok = false;
        }
    });
    return ok;
}

bool Decode(const Value& json, SaveMapObjData& out, std::string& why) {
    return DecodeMembers(json, out, why);
}

}  // namespace

std::string SaveData::ToJson() const {
    std::string text;
    text.reserve(64 * (objMap.Size() * 4 + groundMap.Size() / 4 + 8));
    AppendMembers(text, *this);
    return text;
}

std::optional<SaveData> SaveData::Parse(const std::string& json, std::string* why) {
    SaveData data;
    std::string problem;
    DocumentBuilder document;
    if (!nlohmann::json::sax_parse(json, &document)) {
        problem = document.TooDeep() ? "nested too deep" : "not JSON";
    } else if (DecodeMembers(document.root, data, problem)) {
        problem = Problem(data);
    }
    if (problem.empty()) return data;
    if (why) *why = problem;
    return std::nullopt;
}

std::string SaveData::KeyText(int i, int j) {
    return std::to_string(Config::CellKey(i, j));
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