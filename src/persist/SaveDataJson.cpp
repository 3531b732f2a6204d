#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <concepts>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Config.h"
#include "persist/SaveData.h"
#include "platform/text/Utf8.h"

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

// The names of a record's members in file order.
template <class Record>
const std::vector<std::string_view>& MemberNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        Record record;
        ForEachMember(record, [&](const char* name, auto&) { list.emplace_back(name); });
        return list;
    }();
    return names;
}

// Writing, straight into the text: the file is a few thousand members, and building a
// document first would cost more than the text itself.

// The text being written, through a cursor into room made ahead: each piece costs a bounds
// check and a copy, not a call into the string.
class TextOut {
public:
    explicit TextOut(size_t expected)
        : text_(expected, '\0'), at_(text_.data()), end_(at_ + expected) {}

    // Copies a fixed `Size` bytes, of which the first `length` count: a copy whose size the
    // compiler knows is a few moves instead of a call.
    template <size_t Size>
    void PutPadded(const std::array<char, Size>& bytes, size_t length) {
        Room(Size);
        std::memcpy(at_, bytes.data(), Size);
        at_ += length;
    }
    void Put(std::string_view text) {
        Room(text.size());
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    // `"key":` for a key that needs no escapes.
    void PutPlainKey(std::string_view key) {
        Room(key.size() + 3);
        *at_ = '"';
        std::memcpy(at_ + 1, key.data(), key.size());
        at_ += key.size() + 1;
        *at_++ = '"';
        *at_++ = ':';
    }
    void Put(char c) {
        Room(1);
        *at_++ = c;
    }
    void Put(int32_t value) {
        Room(kIntDigits);
        at_ = std::to_chars(at_, at_ + kIntDigits, value).ptr;
    }
    void Put(bool value) {
        static constexpr std::array<char, 5> kTrue{'t', 'r', 'u', 'e'},
            kFalse{'f', 'a', 'l', 's', 'e'};
        PutPadded(value ? kTrue : kFalse, value ? 4 : 5);
    }

    std::string Take() && {
        text_.resize(static_cast<size_t>(at_ - text_.data()));
        return std::move(text_);
    }

private:
    static constexpr size_t kIntDigits = 11;  // "-2147483648"

    void Room(size_t bytes) {
        if (static_cast<size_t>(end_ - at_) < bytes) Grow(bytes);
    }
    void Grow(size_t bytes) {
        const auto used = static_cast<size_t>(at_ - text_.data());
        text_.resize(std::max(2 * text_.size(), used + bytes));
        at_ = text_.data() + used;
        end_ = text_.data() + text_.size();
    }

    std::string text_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

void Append(TextOut& out, int32_t value) {
    out.Put(value);
}
void Append(TextOut& out, bool value) {
    out.Put(value);
}
void Append(TextOut& out, const SaveMapObjData& entry);
template <class V>
void Append(TextOut& out, const SaveMap<V>& map);

// What a key the writer leaves unescaped is made of.
bool IsKeyCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsPlainKey(std::string_view key) {
    return std::all_of(key.begin(), key.end(), IsKeyCharacter);
}

// Member names and cell keys are plain ASCII words; anything else (an item name from a future
// build) is escaped as JSON, non-ASCII included.
std::string KeyText(std::string_view key) {
    if (IsPlainKey(key)) return '"' + std::string(key) + "\":";
    return nlohmann::json(key).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ':';
}

void AppendKey(TextOut& out, std::string_view key) {
    if (IsPlainKey(key))
        out.PutPlainKey(key);
    else
        out.Put(KeyText(key));
}

// What comes before each member's value: `{"version":` for the first member, `,"name":` for
// every other, padded for one fixed copy.
struct Opening {
    std::array<char, 32> bytes{};
    size_t length = 0;
};

template <class Record>
const std::vector<Opening>& MemberOpenings() {
    static const std::vector<Opening> openings = [] {
        std::vector<Opening> list;
        for (const std::string_view name : MemberNames<Record>()) {
            const std::string text = (list.empty() ? '{' : ',') + KeyText(name);
            Opening opening;
            // The names are this file's own, far shorter than the room.
            if (text.size() > opening.bytes.size()) throw std::length_error("member name: " + text);
            opening.length = text.size();
            std::copy(text.begin(), text.end(), opening.bytes.begin());
            list.push_back(opening);
        }
        return list;
    }();
    return openings;
}

template <class Record>
void AppendMembers(TextOut& out, const Record& record) {
    const std::vector<Opening>& openings = MemberOpenings<Record>();
    size_t k = 0;
    ForEachMember(record, [&](const char*, const auto& value) {
        const Opening& opening = openings[k++];
        out.PutPadded(opening.bytes, opening.length);
        Append(out, value);
    });
    out.Put('}');
}

void Append(TextOut& out, const SaveMapObjData& entry) {
    AppendMembers(out, entry);
}

template <class V>
void Append(TextOut& out, const SaveMap<V>& map) {
    out.Put('{');
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out.Put(',');
        first = false;
        AppendKey(out, key);
        Append(out, value);
    }
    out.Put('}');
}

// Reading: one pass over the text straight into the record, without a document in between.
// The whole text must be JSON (a leading byte-order mark allowed) before anything read from
// it counts; then the first member, in the record's own order, that is missing or of the
// wrong kind is the reason it is refused.

// A save nests three objects deep (record, map, entry); anything far deeper is not a save,
// and refusing it keeps the reading's recursion short.
constexpr int kMaxDepth = 8;

// Visits the record's member number `index` only.
template <class Record, class Visit>
void VisitMember(Record& record, size_t index, Visit&& visit) {
    size_t k = 0;
    ForEachMember(record, [&](const char*, auto& value) {
        if (k++ == index) visit(value);
    });
}

// A character that stands for itself inside a JSON string.
bool IsPlain(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

int HexValue(int c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// How many continuation bytes follow a leading byte of UTF-8, and the range the first of them
// must fall in (which rules out overlong forms, surrogates and code points beyond U+10FFFF);
// no count for a byte that leads nothing.
struct Utf8Lead {
    int continuations = -1;
    unsigned char low = 0x80, high = 0xBF;
};

Utf8Lead LeadOf(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return {1};
    if (c == 0xE0) return {2, 0xA0, 0xBF};
    if (c == 0xED) return {2, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {2};
    if (c == 0xF0) return {3, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {3};
    if (c == 0xF4) return {3, 0x80, 0x8F};
    return {};
}

// Whether a number outside the range of a double is too large for it (rather than too close
// to zero): its leading digit's decimal place, with the exponent, is above zero. Both limits
// lie hundreds of places from zero, so this estimate cannot mistake one for the other.
bool BeyondDouble(std::string_view number) {
    size_t k = number[0] == '-' ? 1 : 0;
    int64_t place = 0;
    if (number[k] != '0') {
        const size_t start = k;
        while (k < number.size() && IsDigit(number[k])) ++k;
        place = static_cast<int64_t>(k - start) - 1;
    } else {
        ++k;
        if (k < number.size() && number[k] == '.') {
            ++k;
            while (k < number.size() && number[k] == '0') ++k, --place;
            --place;
        }
    }
    while (k < number.size() && number[k] != 'e' && number[k] != 'E') ++k;
    int64_t exponent = 0;
    if (k < number.size()) {
        ++k;
        const bool down = number[k] == '-';
        if (number[k] == '-' || number[k] == '+') ++k;
        for (; k < number.size(); ++k)
            exponent = std::min<int64_t>(exponent * 10 + (number[k] - '0'), 1'000'000'000);
        if (down) exponent = -exponent;
    }
    return place + exponent > 0;
}

class RecordReader {
public:
    explicit RecordReader(std::string_view text) : text_(text) {}

    // False when the text is no JSON, or nests too deep; else `why` holds the reason the
    // record could not be read from it, or nothing.
    bool ReadDocument(SaveData& record, std::string& why) {
        // A byte-order mark may lead the text, but only a whole one.
        if (Peek() == 0xEF) {
            if (text_.substr(0, 3) != "\xEF\xBB\xBF") return Broken();
            at_ = 3;
        }
        if (!ReadMembers(record, why)) return false;
        SkipSpace();
        // After the record, a NUL byte ends the text as it ends a C string.
        return Peek() == -1 || Peek() == 0 || Broken();
    }

    bool TooDeep() const { return depth_ > kMaxDepth; }

private:
    // Each Read reads one value from the text: false when the text is broken there. A value
    // of the wrong kind is passed over as any JSON and leaves its reason in `why`.

    bool Read(int32_t& out, std::string& why) {
        SkipSpace();
        if (Peek() != '-' && !IsDigit(Peek())) {
            why = "not a 32-bit integer";
            return Skip();
        }
        std::optional<int32_t> number;
        if (!ReadNumber(number)) return false;
        if (number)
            out = *number;
        else
            why = "not a 32-bit integer";
        return true;
    }

    bool Read(bool& out, std::string& why) {
        SkipSpace();
        if (Peek() == 't') {
            out = true;
            return ReadWord("true");
        }
        if (Peek() == 'f') {
            out = false;
            return ReadWord("false");
        }
        why = "not true or false";
        return Skip();
    }

    bool Read(SaveMapObjData& out, std::string& why) { return ReadMembers(out, why); }

    template <class V>
    bool Read(SaveMap<V>& out, std::string& why) {
        SkipSpace();
        if (Peek() != '{') {
            why = "not an object";
            return Skip();
        }
        std::string escapedKey;
        return ReadObject([&](std::string_view key) {
            // A key with escapes stands in the scratch text, which the value's own keys reuse.
            if (key.data() == scratch_.data()) key = escapedKey.assign(key);
            V value{};
            std::string problem;
            if (!Read(value, problem)) return false;
            // A key given twice would leave one of its two entries out of the floor unseen.
            if (problem.empty() && out.Contains(key)) problem = "given twice";
            if (!problem.empty()) {
                if (why.empty()) why = std::string(key) + ": " + problem;
            } else if (why.empty()) {
                out.Set(key, std::move(value));
            }
            return true;
        });
    }

    // The first occurrence of a member counts; later ones and unknown names are passed over.
    template <class Record>
    bool ReadMembers(Record& record, std::string& why) {
        SkipSpace();
        if (Peek() != '{') {
            why = "not an object";
            return Skip();
        }
        const std::vector<std::string_view>& names = MemberNames<Record>();
        std::bitset<32> present;
        size_t wrong = names.size();  // the first member of the wrong kind
        std::string wrongWhy;
        size_t next = 0;  // the member the file order expects
        const bool read = ReadObject([&](std::string_view key) {
            size_t k = next < names.size() && names[next] == key
                           ? next
                           : static_cast<size_t>(std::find(names.begin(), names.end(), key) -
                                                 names.begin());
            if (k == names.size() || present[k]) return Skip();
            present[k] = true;
            next = k + 1;
            std::string problem;
            bool ok = true;
            VisitMember(record, k, [&](auto& value) { ok = Read(value, problem); });
            if (ok && !problem.empty() && k < wrong) {
                wrong = k;
                wrongWhy = std::string(names[k]) + ": " + problem;
            }
            return ok;
        });
        if (!read) return false;
        for (size_t k = 0; k < names.size(); ++k) {
            if (!present[k]) {
                why = "no member " + std::string(names[k]);
                return true;
            }
            if (k == wrong) {
                why = std::move(wrongWhy);
                return true;
            }
        }
        return true;
    }

    // Reads the object at hand, handing each member's key to `member`, which reads its value.
    template <class Member>
    bool ReadObject(Member&& member) {
        if (!Open()) return false;
        SkipSpace();
        if (Peek() == '}') return Close();
        while (true) {
            SkipSpace();
            std::string_view key;
            if (Peek() != '"' || !ReadString(key)) return Broken();
            SkipSpace();
            if (Peek() != ':') return Broken();
            ++at_;
            if (!member(key)) return false;
            SkipSpace();
            if (Peek() == '}') return Close();
            if (Peek() != ',') return Broken();
            ++at_;
        }
    }

    // Any value, read only to know it is JSON.
    bool Skip() {
        SkipSpace();
        switch (Peek()) {
            case '{':
                return ReadObject([&](std::string_view) { return Skip(); });
            case '[':
                return SkipArray();
            case '"': {
                std::string_view text;
                return ReadString(text);
            }
            case 't':
                return ReadWord("true");
            case 'f':
                return ReadWord("false");
            case 'n':
                return ReadWord("null");
            default: {
                std::optional<int32_t> number;
                return ReadNumber(number);
            }
        }
    }

    bool SkipArray() {
        if (!Open()) return false;
        SkipSpace();
        if (Peek() == ']') return Close();
        while (true) {
            if (!Skip()) return false;
            SkipSpace();
            if (Peek() == ']') return Close();
            if (Peek() != ',') return Broken();
            ++at_;
        }
    }

    // At the opening bracket.
    bool Open() {
        ++at_;
        return ++depth_ <= kMaxDepth;
    }
    // At the closing one.
    bool Close() {
        ++at_;
        --depth_;
        return true;
    }

    bool ReadWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return Broken();
        at_ += word.size();
        return true;
    }

    // A number as JSON writes it; `out` holds its value when it is an integer within 32 bits.
    // An integer beyond 64 bits, a fraction or an exponent make it a double, which must be
    // finite.
    bool ReadNumber(std::optional<int32_t>& out) {
        const size_t start = at_;
        const bool negative = Peek() == '-';
        if (negative) ++at_;
        if (!IsDigit(Peek())) return Broken();
        uint64_t magnitude = 0;
        bool wide = false;  // beyond 64 bits
        if (Peek() == '0') {
            ++at_;
        } else {
            for (; IsDigit(Peek()); ++at_) {
                const auto digit = static_cast<uint64_t>(Peek() - '0');
                wide = wide || magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10;
                magnitude = magnitude * 10 + digit;
            }
        }
        bool integer = true;
        if (Peek() == '.') {
            integer = false;
            ++at_;
            if (!SkipDigits()) return Broken();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            integer = false;
            ++at_;
            if (Peek() == '+' || Peek() == '-') ++at_;
            if (!SkipDigits()) return Broken();
        }
        out.reset();
        if (integer && !wide) {
            constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
            if (!negative && magnitude <= kMax) out = static_cast<int32_t>(magnitude);
            if (negative && magnitude <= kMax + 1)
                out = static_cast<int32_t>(-static_cast<int64_t>(magnitude));
            return true;
        }
        const std::string_view number = text_.substr(start, at_ - start);
        double value = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        if (error == std::errc::result_out_of_range && BeyondDouble(number)) return Broken();
        return true;
    }

    bool SkipDigits() {
        if (!IsDigit(Peek())) return false;
        while (IsDigit(Peek())) ++at_;
        return true;
    }

    // The string at hand, its escapes resolved; a view of the text itself when it has none.
    // Its bytes must be UTF-8, without control characters.
    bool ReadString(std::string_view& out) {
        const size_t start = ++at_;
        // Most strings are plain ASCII throughout.
        const char* const end = text_.data() + text_.size();
        const char* plain = text_.data() + start;
        while (plain != end && IsPlain(*plain)) ++plain;
        at_ = static_cast<size_t>(plain - text_.data());
        bool escaped = false;
        while (true) {
            const int c = Peek();
            if (c == '"') break;
            if (c < 0x20) return Broken();  // the text's end too
            if (c == '\\') {
                if (!escaped) scratch_.assign(text_.substr(start, at_ - start));
                escaped = true;
                if (!ReadEscape()) return Broken();
                continue;
            }
            size_t length = 1;
            if (c >= 0x80) {
                const Utf8Lead lead = LeadOf(static_cast<unsigned char>(c));
                if (lead.continuations < 0) return Broken();
                for (int k = 1; k <= lead.continuations; ++k) {
                    const int next = PeekAt(at_ + static_cast<size_t>(k));
                    const bool first = k == 1;
                    if (next < (first ? lead.low : 0x80) || next > (first ? lead.high : 0xBF))
                        return Broken();
                }
                length += static_cast<size_t>(lead.continuations);
            }
            if (escaped) scratch_.append(text_.substr(at_, length));
            at_ += length;
        }
        out = escaped ? std::string_view(scratch_) : text_.substr(start, at_ - start);
        ++at_;
        return true;
    }

    // At a backslash: the character it stands for goes to the scratch text.
    bool ReadEscape() {
        ++at_;
        const int c = Peek();
        ++at_;
        constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
        if (const size_t k = kFrom.find(static_cast<char>(c)); c >= 0 && k != kFrom.npos) {
            scratch_ += kTo[k];
            return true;
        }
        if (c != 'u') return false;
        int32_t code = ReadHex4();
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate stands only before a low one.
            if (Peek() != '\\' || PeekAt(at_ + 1) != 'u') return false;
            at_ += 2;
            const int32_t low = ReadHex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code < 0) return false;
        platform::AppendUtf8(scratch_, static_cast<char32_t>(code));
        return true;
    }

    // Four hex digits, or -1.
    int32_t ReadHex4() {
        int32_t code = 0;
        for (int k = 0; k < 4; ++k, ++at_) {
            const int digit = HexValue(Peek());
            if (digit < 0) return -1;
            code = code * 16 + digit;
        }
        return code;
    }

    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    // The byte at hand, or -1 at the end of the text.
    int Peek() const { return PeekAt(at_); }
    int PeekAt(size_t at) const {
        return at < text_.size() ? static_cast<unsigned char>(text_[at]) : -1;
    }

    // The text is no JSON.
    static bool Broken() { return false; }

    std::string_view text_;
    size_t at_ = 0;
    int depth_ = 0;        // objects and arrays open around the reading
    std::string scratch_;  // the last string read that had escapes
};

// A text as this game writes it is read by retracing the writer's steps: each member's opening
// as the writer spells it, numbers without signs of other spellings, keys without escapes.
// Anything else (spaces, escapes, another order, a record edited by hand) is left to the full
// reader, from the start, so a text this accepts is read exactly as the full reader reads it,
// and is the very text the writer writes for what it read.
class WrittenTextReader {
public:
    explicit WrittenTextReader(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()) {}

    bool Read(SaveData& record) { return ReadMembers(record) && at_ == end_; }

private:
    template <class Record>
    bool ReadMembers(Record& record) {
        const std::vector<Opening>& openings = MemberOpenings<Record>();
        size_t k = 0;
        bool read = true;
        ForEachMember(record, [&](const char*, auto& value) {
            const Opening& opening = openings[k++];
            read = read && Take(std::string_view(opening.bytes.data(), opening.length)) &&
                   ReadValue(value);
        });
        return read && Take('}');
    }

    bool ReadValue(SaveMapObjData& out) { return ReadMembers(out); }

    // "0", or digits without a leading zero after an optional minus, within 32 bits.
    bool ReadValue(int32_t& out) {
        const bool negative = Take('-');
        constexpr int kMaxDigits = 10;
        int64_t magnitude = 0;
        int digits = 0;
        for (; digits <= kMaxDigits && at_ != end_ && IsDigit(*at_); ++digits, ++at_) {
            if (digits == 1 && magnitude == 0) return false;
            magnitude = magnitude * 10 + (*at_ - '0');
        }
        const int64_t value = negative ? -magnitude : magnitude;
        if (digits == 0 || digits > kMaxDigits || (negative && magnitude == 0) ||
            value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int32_t>(value);
        return true;
    }

    bool ReadValue(bool& out) {
        if (Take("true")) {
            out = true;
            return true;
        }
        out = false;
        return Take("false");
    }

    // Each key once, as the writer lists them.
    template <class V>
    bool ReadValue(SaveMap<V>& out) {
        if (!Take('{')) return false;
        if (Take('}')) return true;
        // A map of plain values ends at the first closing brace: its commas count its keys.
        if constexpr (std::is_arithmetic_v<V>) {
            const char* close = std::find(at_, end_, '}');
            out.Reserve(out.Size() + 1 + static_cast<size_t>(std::count(at_, close, ',')));
        }
        do {
            std::string_view key;
            V value{};
            if (!ReadKey(key) || !ReadValue(value)) return false;
            const size_t before = out.Size();
            out.Set(key, std::move(value));
            if (out.Size() == before) return false;
        } while (Take(','));
        return Take('}');
    }

    // `"key":` of letters and digits only.
    bool ReadKey(std::string_view& key) {
        if (!Take('"')) return false;
        const char* start = at_;
        while (at_ != end_ && IsKeyCharacter(*at_)) ++at_;
        key = std::string_view(start, static_cast<size_t>(at_ - start));
        return Take('"') && Take(':');
    }

    bool Take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    bool Take(std::string_view text) {
        if (static_cast<size_t>(end_ - at_) < text.size() ||
            std::memcmp(at_, text.data(), text.size()) != 0)
            return false;
        at_ += text.size();
        return true;
    }

    const char* at_;
    const char* end_;
};

}  // namespace

std::string SaveData::ToJson() const {
    TextOut text(64 * (objMap.Size() * 4 + groundMap.Size() / 4 + 8));
    AppendMembers(text, *this);
    return std::move(text).Take();
}

std::optional<SaveData> SaveData::Parse(const std::string& json, std::string* why,
                                        bool* asWritten) {
    SaveData data;
    std::string problem;
    const bool written = WrittenTextReader(json).Read(data);
    if (asWritten) *asWritten = written;
    if (!written) {
        data = SaveData();
        RecordReader reader(json);
        if (!reader.ReadDocument(data, problem))
            problem = reader.TooDeep() ? "nested too deep" : "not JSON";
    }
    if (problem.empty()) problem = Problem(data);
    if (problem.empty()) return data;
    if (why) *why = problem;
    return std::nullopt;
}

std::string SaveData::KeyText(int i, int j) {
    return std::to_string(Config::CellKey(i, j));
}

std::optional<int32_t> SaveData::KeyNumber(std::string_view text) {
    // Only the form KeyText writes, so that each cell has exactly one key text.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int32_t number = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        number = number * 10 + (c - '0');
        if (number >= Config::MAX_I * Config::MAX_J) return std::nullopt;
    }
    return number;
}

}  // namespace Game