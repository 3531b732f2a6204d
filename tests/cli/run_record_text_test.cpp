// The text of a run record: what it writes reads back, and whatever a player could put in a
// file is refused with a reason, never by a crash, a wrapped number or a huge allocation.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "persist/RunRecord.h"
#include "platform/engine/Random.h"

namespace {

using engine::KeyCode;
using Game::RunRecord;

// A floor with the streams a real generator stands at.
RunRecord::Floor FirstFloor() {
    // Frame 0 and floor number 1, then two generator states. A seeded generator has an odd
    // increment, and a map stream with an even one is refused below.
    return {0, 1, {engine::Rng(5).GetState(), engine::Rng(6).GetState()}};
}

TEST(RunRecordText, EveryKeyControlEventAndDigestReadsBack) {
    using Kind = engine::Input::Latched::Kind;
    // Each kind of entry the text can hold goes into one record, which must come back equal as a
    // whole.
    RunRecord r;
    r.floors.push_back(FirstFloor());
    r.targets = {"Canvas/HUD/TopBar/SaveButton", "Canvas/rightButton/ButtonUp"};
    int64_t frame = 0;
    for (KeyCode key :
         {KeyCode::Space, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
          KeyCode::RightArrow, KeyCode::R, KeyCode::M, KeyCode::Escape, KeyCode::Return,
          KeyCode::PageUp, KeyCode::PageDown, KeyCode::F3, KeyCode::F11}) {
        // Down and up share a frame, so a step of 0 between events must read back too. The 13 keys
        // end at frame 39. The -1 stands for no control.
        r.events.push_back({frame += 3, Kind::KeyDown, key, -1});
        r.events.push_back({frame, Kind::KeyUp, key, -1});
        r.held.push_back(key);
    }
    // Target 1 is the last valid index into the two targets. The steps of 1000 give frames 1039,
    // 2039 and 3039.
    for (Kind kind : {Kind::PointerDown, Kind::PointerExit, Kind::PointerUp})
        r.events.push_back({frame += 1000, kind, KeyCode::Space, 1});
    // The last event falls on the end frame itself, which is still allowed.
    r.endFrame = frame;
    // A third of 0.1f has no short decimal form, so the text must carry enough digits to give back
    // the very same float.
    r.keys = {false, true, 0.1f / 3, true, true};
    // Repeats, the largest 32-bit value, zeros, and a small value that must be padded to eight
    // digits. Seven digests for a run of 3040 frames are accepted: there may be fewer than frames,
    // not more.
    r.digests = {7, 7, 7, 0xffffffff, 0, 0, 12};
    std::string why;
    const std::optional<RunRecord> back = RunRecord::Parse(r.ToJson(), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, r);
}

// Holds a small valid record and its text. Each helper spoils one thing in a copy, so a refusal
// can be put down to that one change.
class RecordText : public ::testing::Test {
protected:
    void SetUp() override {
        good_.floors.push_back(FirstFloor());
        good_.targets = {"Canvas/HUD/SaveButton"};
        // The cases below lean on this number: an event or a floor at frame 101 is past the end,
        // and 102 digests are one too many for frames 0 to 100.
        good_.endFrame = 100;
        text_ = good_.ToJson();
        // If the unspoiled text were refused, every refusal below would pass for the wrong reason.
        // A failure here keeps the test body from running.
        ASSERT_TRUE(RunRecord::Parse(text_, nullptr));
    }
    // The good record with the first `from` replaced by `to`.
    std::string With(const std::string& from, const std::string& to) const {
        std::string t = text_;
        const size_t at = t.find(from);
        // A change in the writer's wording shows up here, instead of the case quietly parsing the
        // unchanged text.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    }
    // Events are parted by spaces: the frames since the previous event, a sign, then a key's
    // letter or p with an index into the targets.
    std::string WithEvents(const std::string& events) const {
        return With("\"events\":\"\"", "\"events\":\"" + events + "\"");
    }
    // A digest entry is a repeat count followed directly by eight hex digits, so 102c0ffee00 means
    // 102 times c0ffee00.
    std::string WithDigests(const std::string& digests) const {
        return With(",\"floor\":0}}", ",\"floor\":0},\"digests\":\"" + digests + "\"}");
    }
    // Takes text rather than a number, so that fractions and values no integer type holds can be
    // tried. The floor stands at frame 0, so only the end matches.
    std::string WithEnd(const std::string& frame) const {
        return With("\"frame\":100", "\"frame\":" + frame);
    }
    // The text of the good record changed as `edit` says: the writer checks no caps.
    template <class Edit>
    std::string Edited(Edit edit) const {
        RunRecord r = good_;
        edit(r);
        return r.ToJson();
    }
    RunRecord good_;
    std::string text_;
};

TEST_F(RecordText, RefusesWhatIsNotARecordOrHoldsANumberOutOfRange) {
    using Kind = engine::Input::Latched::Kind;
    // This is 2^64 - 1: it still fits an unsigned 64-bit number, but adding 1 wraps it to 0, so a
    // digest total checked only after summing would look small.
    const std::string huge = "18446744073709551615";
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"format\":"},
        {"another format",
         With("\"format\":" + std::to_string(RunRecord::kFormat), "\"format\":99")},
        {"a format past any integer", With("\"format\":2", "\"format\":1e300")},
        {"a generation past 64 bits", With("\"generation\":0", "\"generation\":" + huge)},
        {"no first floor", With("\"frame\":0,\"floor\"", "\"frame\":5,\"floor\"")},
        {"a floor after the end", Edited([](RunRecord& r) {
             r.floors.push_back({101, 2, r.floors[0].streams});
         })},
        {"a floor number past 32 bits", With("\"floor\":1", "\"floor\":4294967296")},
        {"more floors than a record holds",
         Edited([](RunRecord& r) { r.floors.resize(RunRecord::kMaxFloors + 1, r.floors[0]); })},
        {"a stream of 34 digits", With("\"]}]", "00\"]}]")},
        {"a stream with an even increment",
         Edited([](RunRecord& r) { r.floors[0].streams.map.inc &= ~uint64_t{1}; })},
        {"an unknown key", WithEvents("3+X")},
        {"a control out of range", WithEvents("3+p1")},
        {"a control past 32 bits", WithEvents("3+p4294967296")},
        {"a frame going back", WithEvents("-3+L")},
        {"an event after the end", WithEvents("101+L")},
        {"a delta past 64 bits", WithEvents("99999999999999999999+L")},
        {"a delta near 2^63", WithEvents("9223372036854775807+L")},
        {"deltas that wrap when summed", WithEvents("50+L 9223372036854775807-L")},
        {"more events than a record holds", Edited([](RunRecord& r) {
             // All at frame 0 and of a known key, so only their number can be the reason for the
             // refusal.
             r.events.assign(RunRecord::kMaxEvents + 1, {0, Kind::KeyDown, KeyCode::Space, -1});
         })},
        {"an unknown end", With("\"unfinished\"", "\"won\"")},
        {"an end before the start", WithEnd("-1")},
        {"an end past the longest run", WithEnd(std::to_string(RunRecord::kMaxFrames + 1))},
        {"an end a trillion frames on", WithEnd("1000000000000")},
        {"an end past 64 bits", WithEnd(huge)},
        {"an end with a fraction", WithEnd("100.5")},
        {"a score past 32 bits", With("\"score\":0", "\"score\":2147483648")},
        {"no keyboard state", With("\"keys\":", "\"keyboard\":")},
        {"a countTime past a float", With("\"countTime\":0.0", "\"countTime\":1e300")},
        {"a countTime that is text", With("\"countTime\":0.0", "\"countTime\":\"0\"")},
        {"a tip past 32 bits", With("\"tipsSeen\":[]", "\"tipsSeen\":[" + huge + "]")},
        {"more tips than a record holds",
         Edited([](RunRecord& r) { r.tipsSeen.assign(RunRecord::kMaxTips + 1, 1); })},
        {"more held keys than a record holds",
         Edited([](RunRecord& r) { r.held.assign(RunRecord::kMaxHeld + 1, KeyCode::Space); })},
        {"more targets than a record holds",
         Edited([](RunRecord& r) { r.targets.assign(RunRecord::kMaxTargets + 1, "a"); })},
        {"an empty run of digests", WithDigests("0c0ffee00")},
        {"a short digest", WithDigests("3c0ffee")},
        {"digests past the end", WithDigests("102c0ffee00")},
        {"digests claiming 250 million frames", WithDigests("250000000c0ffee00")},
        {"a digest run of 2^64 - 1", WithDigests(huge + "c0ffee00")},
        {"digest runs that wrap when summed", WithDigests("1c0ffee00 " + huge + "c0ffee00")},
        {"a digest run past 64 bits", WithDigests("99999999999999999999c0ffee00")},
    };
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_FALSE(RunRecord::Parse(bad, &why));
        // Refusing is not enough: the caller must also be told why.
        EXPECT_FALSE(why.empty());
    }
}

// The counterpart of the cases one past a cap: exactly the cap must pass, which catches a limit
// that is off by one.
TEST_F(RecordText, TakesARecordRightAtItsCaps) {
    const std::string at = Edited([](RunRecord& r) {
        r.endFrame = RunRecord::kMaxFrames;
        // One more than the last frame's number, since frame 0 has a digest too.
        r.digests.assign(static_cast<size_t>(RunRecord::kMaxFrames) + 1, 7);
        // Copies of the first floor, all at frame 0 with number 1: the reader accepts floors that
        // share a frame.
        r.floors.resize(RunRecord::kMaxFloors, r.floors[0]);
        r.tipsSeen.assign(RunRecord::kMaxTips, 1);
    });
    std::string why;
    const std::optional<RunRecord> r = RunRecord::Parse(at, &why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(r->endFrame, RunRecord::kMaxFrames);
    EXPECT_EQ(r->digests.size(), static_cast<size_t>(RunRecord::kMaxFrames) + 1);
}

}  // namespace
