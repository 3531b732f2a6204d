/*
 * Turns the record of a run into JSON text and back, refusing text that breaks the format's
 * limits. ToJson packs events, digests and generator states into compact strings. Parse hands the
 * parsed JSON to Read, whose helpers throw BadRecord at the first violation, and Parse turns that
 * into an empty result with a reason. Read works in order of dependency: the end frame comes
 * before the floors, events and digests it bounds, and the target list before the events that
 * index it.
 */
#include "persist/RunRecord.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/storage/FileIo.h"

namespace Game {
namespace {

using Json = nlohmann::ordered_json;
using Kind = engine::Input::Latched::Kind;
using engine::KeyCode;

// Thrown by the reading helpers and caught in Parse, where its text becomes the caller's reason.
struct BadRecord {
    std::string why;
};

// One letter per key in the text of the events.
char KeyLetter(KeyCode key) {
    // Case tells keys apart: 'U' is the up arrow and 'u' is PageUp. The letters must stay
    // distinct, since LetterKey returns the first key that matches, and changing one would give
    // existing records another meaning.
    switch (key) {
        case KeyCode::Space:
            return 's';
        case KeyCode::UpArrow:
            return 'U';
        case KeyCode::DownArrow:
            return 'D';
        case KeyCode::LeftArrow:
            return 'L';
        case KeyCode::RightArrow:
            return 'R';
        case KeyCode::R:
            return 'r';
        case KeyCode::M:
            return 'm';
        case KeyCode::Escape:
            return 'e';
        case KeyCode::Return:
            return 'n';
        case KeyCode::PageUp:
            return 'u';
        case KeyCode::PageDown:
            return 'd';
        case KeyCode::F3:
            return '3';
        case KeyCode::F11:
            return 'f';
    }
    // This also ends LetterKey's scan, so a key without a letter here would hide the keys numbered
    // after it from the reader.
    return '?';
}

KeyCode LetterKey(char c) {
    // The keys are numbered from 0; the first number past the last has no letter.
    for (int k = 0; KeyLetter(static_cast<KeyCode>(k)) != '?'; ++k)
        if (KeyLetter(static_cast<KeyCode>(k)) == c) return static_cast<KeyCode>(k);
    throw BadRecord{std::string("unknown key '") + c + "'"};
}

// Keys and pointers share '+' and '-', so a sign alone does not settle the kind; TextEvents
// decides by what follows it.
constexpr std::array<std::pair<Kind, char>, 5> kKindSigns{{{Kind::KeyDown, '+'},
                                                           {Kind::KeyUp, '-'},
                                                           {Kind::PointerDown, '+'},
                                                           {Kind::PointerUp, '-'},
                                                           {Kind::PointerExit, '!'}}};
constexpr std::array<std::pair<RunRecord::End, const char*>, 4> kEnds{
    {{RunRecord::End::Unfinished, "unfinished"},
     {RunRecord::End::GameOver, "gameOver"},
     {RunRecord::End::Left, "left"},
     {RunRecord::End::Quit, "quit"}}};

template <class A, class B, size_t N>
B Find(const std::array<std::pair<A, B>, N>& table, A a) {
    for (const auto& [x, y] : table)
        if (x == a) return y;
    // A value missing from the table gets the first entry's answer, which for kEnds is
    // "unfinished".
    return table[0].second;
}

bool IsPointer(Kind k) {
    return k == Kind::PointerDown || k == Kind::PointerUp || k == Kind::PointerExit;
}

std::string Hex(uint64_t v) {
    // The zero padding matters: FromHex insists on 16 digits and TextState cuts the joined pair at
    // position 16. The 17th byte is for the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

uint64_t FromHex(std::string_view text) {
    uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    // Reaching the end of the text rules out trailing characters, and the length rules out short
    // text that would still parse, such as "ff".
    if (ec != std::errc() || ptr != text.data() + text.size() || text.size() != 16)
        throw BadRecord{"bad stream state '" + std::string(text) + "'"};
    return v;
}

// A generator's state as 32 hex digits: its position, then its stream.
std::string StateText(engine::Rng::State s) {
    return Hex(s.state) + Hex(s.inc);
}

// Every generator the game makes has an odd increment; with an even one the sequence can
// stand still, and a draw that rejects values would then wait for ever.
engine::Rng::State TextState(const std::string& text) {
    if (text.size() != 32) throw BadRecord{"bad stream state '" + text + "'"};
    const std::string_view v(text);
    const engine::Rng::State s{FromHex(v.substr(0, 16)), FromHex(v.substr(16))};
    if ((s.inc & 1u) == 0) throw BadRecord{"stream state '" + text + "' has an even increment"};
    return s;
}

// A whole number in [lo, hi]: the JSON reader's own conversions would wrap one out of range,
// or take a fraction.
int64_t Whole(const Json& j, int64_t lo, int64_t hi, const std::string& what) {
    // An unsigned value is compared before it is converted: 18446744073709551615 would otherwise
    // become -1 and pass wherever -1 is allowed. The cast of hi means that it must not be
    // negative.
    const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(hi)
                                             : j.is_number_integer();
    if (fits) {
        const int64_t v = j.get<int64_t>();
        if (lo <= v && v <= hi) return v;
    }
    throw BadRecord{what + " " + j.dump() + " is out of range"};
}

int32_t Whole32(const Json& j, const std::string& what) {
    return static_cast<int32_t>(
        Whole(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), what));
}

float Seconds(const Json& j) {
    // Anything but a number becomes NaN, so the finiteness test below refuses it too. The bound on
    // the size keeps a value such as 1e300 from reaching the cast to float, which cannot hold it.
    const double v = j.is_number() ? j.get<double>() : std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
        throw BadRecord{"bad countTime " + j.dump()};
    return static_cast<float>(v);
}

// An array of at most `cap` entries.
const Json& List(const Json& j, size_t cap, const std::string& what) {
    if (!j.is_array()) throw BadRecord{what + " is not a list"};
    if (j.size() > cap) throw BadRecord{"more " + what + " than " + std::to_string(cap)};
    // This is the caller's own value, not a copy, so Read can loop over the result for as long as
    // the parsed document lives.
    return j;
}

// Events as one text: "<frames since the previous event><sign><what>" separated by spaces,
// where the sign is + (down), - (up) or ! (a pointer leaving its control) and what is a key's
// letter or p and the control's number.
std::string EventsText(const std::vector<RunRecord::Event>& events) {
    std::string out;
    int64_t last = 0;
    for (const RunRecord::Event& e : events) {
        if (!out.empty()) out += ' ';
        // Space down at frame 10 and up at 25, then control 2 pressed at 25, gives "10+s 15-s
        // 0+p2". The events must be in frame order, because TextEvents refuses a negative
        // difference.
        out += std::to_string(e.frame - last);
        last = e.frame;
        out += Find(kKindSigns, e.kind);
        if (IsPointer(e.kind))
            out += 'p' + std::to_string(e.target);
        else
            out += KeyLetter(e.key);
    }
    return out;
}

// The words of a text whose words are separated by single spaces.
std::vector<std::string_view> Words(const std::string& text) {
    std::vector<std::string_view> words;
    // The words are views into the text, which must outlive them. Two spaces in a row give an
    // empty word, which both readers refuse; an empty text gives no words.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        words.emplace_back(text.data() + at, end - at);
        at = end + 1;
    }
    return words;
}

std::vector<RunRecord::Event> TextEvents(const std::string& text, size_t targets,
                                         int64_t endFrame) {
    const std::vector<std::string_view> words = Words(text);
    // The count is checked before room for the events is reserved.
    if (words.size() > RunRecord::kMaxEvents)
        throw BadRecord{"more events than " + std::to_string(RunRecord::kMaxEvents)};
    std::vector<RunRecord::Event> events;
    events.reserve(words.size());
    int64_t frame = 0;
    for (const std::string_view token : words) {
        int64_t delta = -1;
        auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), delta);
        const size_t sign = static_cast<size_t>(ptr - token.data());
        // At least two characters must follow the number, the sign and what it applies to. In
        // "10+s" the sign is at 2 and the size is 4, which passes; "10+" has a size of 3 and is
        // refused.
        if (ec != std::errc() || delta < 0 || sign + 2 > token.size())
            throw BadRecord{"bad event '" + std::string(token) + "'"};
        // Comparing with the frames left, rather than adding first, keeps a huge delta from
        // overflowing. With an end frame of 100 and 90 reached, 10 passes and 11 is refused.
        if (delta > endFrame - frame) throw BadRecord{"events after the end of the run"};
        frame += delta;
        RunRecord::Event e;
        e.frame = frame;
        const char s = token[sign];
        const std::string_view what = token.substr(sign + 1);
        // A lone "p" goes to the key branch, where LetterKey refuses it because no key has that
        // letter.
        if (what[0] == 'p' && what.size() > 1) {
            int32_t index = -1;
            auto [p2, ec2] = std::from_chars(what.data() + 1, what.data() + what.size(), index);
            if (ec2 != std::errc() || p2 != what.data() + what.size() || index < 0 ||
                static_cast<size_t>(index) >= targets)
                throw BadRecord{"bad control in event '" + std::string(token) + "'"};
            if (s != '+' && s != '-' && s != '!')
                throw BadRecord{"bad event '" + std::string(token) + "'"};
            e.target = index;
            e.kind = s == '+' ? Kind::PointerDown : s == '-' ? Kind::PointerUp : Kind::PointerExit;
        } else {
            // '!' belongs to pointers alone, so a key with that sign is refused.
            if (what.size() != 1 || (s != '+' && s != '-'))
                throw BadRecord{"bad event '" + std::string(token) + "'"};
            e.key = LetterKey(what[0]);
            e.kind = s == '+' ? Kind::KeyDown : Kind::KeyUp;
        }
        events.push_back(e);
    }
    return events;
}

// Digests as one text of runs: "<frames in a row><8 hex digits>" separated by spaces.
std::string DigestsText(const std::vector<uint32_t>& digests) {
    std::string out;
    for (size_t at = 0; at < digests.size();) {
        size_t end = at + 1;
        while (end < digests.size() && digests[end] == digests[at]) ++end;
        // The value always takes eight digits, so the reader can cut it off the end without a
        // separator. Three frames of 0xab and one of 0x1 give "3000000ab 100000001".
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", digests[at]);
        if (!out.empty()) out += ' ';
        out += std::to_string(end - at) + hex;
        at = end;
    }
    return out;
}

// Every run is read and their sum held to the frames of the run before the digests are
// allocated: the text of a run is a few bytes whatever length it claims.
std::vector<uint32_t> TextDigests(const std::string& text, int64_t endFrame) {
    // Frames count from 0 up to and including the end frame, so an end frame of 99 allows 100
    // digests. Fewer are accepted.
    const auto frames = static_cast<uint64_t>(endFrame) + 1;
    std::vector<std::pair<uint64_t, uint32_t>> runs;
    uint64_t total = 0;
    for (const std::string_view token : Words(text)) {
        uint64_t run = 0;
        uint32_t value = 0;
        const char* first = token.data();
        // The last eight characters are the value and those before them the run: "12000000ab" is
        // 12 frames of 0xab. A word of eight characters or fewer leaves no room for a run, so
        // split stays at first and the word is refused.
        const char* split = first + (token.size() > 8 ? token.size() - 8 : 0);
        const auto [runEnd, runError] = std::from_chars(first, split, run);
        const auto [valueEnd, valueError] = std::from_chars(split, first + token.size(), value, 16);
        if (split == first || runError != std::errc() || runEnd != split || run == 0 ||
            valueError != std::errc() || valueEnd != first + token.size())
            throw BadRecord{"bad digest '" + std::string(token) + "'"};
        // The total never exceeds frames, so this unsigned subtraction cannot wrap, and neither
        // can the sum below.
        if (run > frames - total) throw BadRecord{"digests for more frames than the run has"};
        total += run;
        runs.emplace_back(run, value);
    }
    std::vector<uint32_t> digests;
    digests.reserve(total);
    for (const auto& [run, value] : runs) digests.insert(digests.end(), run, value);
    return digests;
}

Json StreamsJson(const RunRecord::Streams& s) {
    // The order is the only label these two have: JsonStreams reads map first and shared second.
    return Json::array({StateText(s.map), StateText(s.shared)});
}

RunRecord::Streams JsonStreams(const Json& j) {
    if (!j.is_array() || j.size() != 2) throw BadRecord{"a floor needs two stream states"};
    // An entry that is not a string throws the JSON library's own exception, which Parse catches
    // as well.
    return {TextState(j[0].get<std::string>()), TextState(j[1].get<std::string>())};
}

// How the run ended: its end frame bounds every other frame of the record.
void ReadEnd(const Json& end, RunRecord& r) {
    const std::string reason = end.at("reason").get<std::string>();
    bool known = false;
    for (const auto& [e, name] : kEnds)
        if (reason == name) {
            r.end = e;
            known = true;
        }
    if (!known) throw BadRecord{"unknown end '" + reason + "'"};
    // The range is left wide here so that the check below can name both the claimed frames and the
    // limit. A negative frame is already refused by Whole.
    r.endFrame = Whole(end.at("frame"), 0, std::numeric_limits<int64_t>::max(), "the end frame");
    if (r.endFrame > RunRecord::kMaxFrames)
        throw BadRecord{"the run claims " + std::to_string(r.endFrame) + " frames, a record has " +
                        std::to_string(RunRecord::kMaxFrames) + " at most"};
    r.score = Whole32(end.at("score"), "the score");
    r.floor = Whole32(end.at("floor"), "the end floor");
}

RunRecord Read(const Json& j) {
    RunRecord r;
    r.format = Whole32(j.at("format"), "the format");
    // Checked before the other fields are read, so a record in another format is refused for its
    // format and not for some field it lacks.
    if (r.format != RunRecord::kFormat)
        throw BadRecord{"record format " + std::to_string(r.format) + ", this game reads " +
                        std::to_string(RunRecord::kFormat)};
    r.gameVersion = j.at("game").get<std::string>();
    r.generation = Whole32(j.at("generation"), "the generation");
    r.leftHanded = j.at("leftHanded").get<bool>();
    for (const Json& tip : List(j.at("tipsSeen"), RunRecord::kMaxTips, "tips"))
        r.tipsSeen.push_back(Whole32(tip, "a tip"));
    for (const Json& k : List(j.at("held"), RunRecord::kMaxHeld, "held keys")) {
        const std::string letter = k.get<std::string>();
        if (letter.size() != 1) throw BadRecord{"bad held key '" + letter + "'"};
        r.held.push_back(LetterKey(letter[0]));
    }
    const Json& keys = j.at("keys");
    // The values go in by position, so their order has to follow that of the struct's members.
    r.keys = {keys.at("firstDown").get<bool>(), keys.at("longDown").get<bool>(),
              Seconds(keys.at("countTime")), keys.at("lastKeyDown").get<bool>(),
              keys.at("readyAttack").get<bool>()};
    // A record without a ticket is valid, but one that is present needs both parts: an id of 32
    // lowercase hex digits and a seed of exactly 16.
    if (j.contains("ticket")) {
        const Json& t = j.at("ticket");
        const std::string id = t.at("id").get<std::string>();
        if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos)
            throw BadRecord{"bad ticket '" + id + "'"};
        r.ticket = platform::RunTicket{id, FromHex(t.at("seed").get<std::string>())};
    }
    // Once this key is there, a missing save or digest throws and the whole record is refused.
    if (j.contains("continued")) {
        const Json& c = j.at("continued");
        r.continuedSave = c.at("save").get<std::string>();
        r.continuedDigest = c.at("digest").get<std::string>();
    }
    ReadEnd(j.at("end"), r);
    for (const Json& f : List(j.at("floors"), RunRecord::kMaxFloors, "floors"))
        r.floors.push_back({Whole(f.at("frame"), 0, r.endFrame, "a floor's frame"),
                            Whole32(f.at("floor"), "a floor number"),
                            JsonStreams(f.at("streams"))});
    // The emptiness test has to come first, as front() needs an element. A first floor at any
    // later frame would leave the frames before it without a floor.
    if (r.floors.empty() || r.floors.front().frame != 0)
        throw BadRecord{"the record has no first floor"};
    // List checks the length before the names are copied; a name that is not a string makes the
    // conversion throw.
    r.targets =
        List(j.at("targets"), RunRecord::kMaxTargets, "targets").get<std::vector<std::string>>();
    r.events = TextEvents(j.at("events").get<std::string>(), r.targets.size(), r.endFrame);
    // ToJson leaves this key out when there are no digests, so its absence simply leaves the list
    // empty.
    if (j.contains("digests"))
        r.digests = TextDigests(j.at("digests").get<std::string>(), r.endFrame);
    return r;
}

}  // namespace

std::string RunRecord::ToJson() const {
    // This JSON type keeps its keys in the order they are added, so the order of the statements
    // below is the order in the text.
    Json j;
    j["format"] = format;
    j["game"] = gameVersion;
    j["generation"] = generation;
    j["leftHanded"] = leftHanded;
    j["tipsSeen"] = tipsSeen;
    // Set up front so that a record with no held keys still has an empty list; otherwise the key
    // would be missing and Read would refuse the record.
    j["held"] = Json::array();
    // The letter is wrapped in a string because a bare char would be stored as a number.
    for (KeyCode k : held) j["held"].push_back(std::string(1, KeyLetter(k)));
    j["keys"] = {{"firstDown", keys.firstDown},
                 {"longDown", keys.longDown},
                 {"countTime", keys.countTime},
                 {"lastKeyDown", keys.lastKeyDown},
                 {"readyAttack", keys.readyAttack}};
    if (ticket) j["ticket"] = {{"id", ticket->id}, {"seed", Hex(ticket->seed)}};
    if (continuedSave) j["continued"] = {{"digest", continuedDigest}, {"save", *continuedSave}};
    j["floors"] = Json::array();
    for (const Floor& f : floors)
        j["floors"].push_back(
            {{"frame", f.frame}, {"floor", f.floor}, {"streams", StreamsJson(f.streams)}});
    j["targets"] = targets;
    j["events"] = EventsText(events);
    j["end"] = {
        {"reason", Find(kEnds, end)}, {"frame", endFrame}, {"score", score}, {"floor", floor}};
    if (!digests.empty()) j["digests"] = DigestsText(digests);
    // The strings must be valid UTF-8, or dump throws.
    return j.dump();
}

std::optional<RunRecord> RunRecord::Parse(const std::string& text, std::string* why) {
    try {
        // Two kinds of failure end here: BadRecord for the limits checked in this file, and the
        // library's exception for malformed text, missing keys and wrong types. On success the
        // caller's reason is left untouched.
        return Read(Json::parse(text));
    } catch (const BadRecord& bad) {
        if (why) *why = bad.why;
    } catch (const Json::exception& e) {
        if (why) *why = e.what();
    }
    return std::nullopt;
}

std::optional<RunRecord> RunRecord::Load(const std::string& path, std::string* why) {
    std::string failure;
    // The size limit applies to the reading itself, before any JSON is parsed.
    const std::optional<std::string> text = platform::ReadFileText(path, kMaxFileBytes, &failure);
    if (!text) {
        // The prefix tells a file that could not be read from one whose contents Parse refused.
        if (why) *why = "cannot read: " + failure;
        return std::nullopt;
    }
    return Parse(*text, why);
}

std::string RunRecord::FilePath(const std::string& dataFolder) {
    return dataFolder + "/lastrun.json";
}

}  // namespace Game
