/*
 * Pins the texts, tables and enums of Config, the form and setting of the ad ids, and the mapping
 * from cells to world positions. The ad ids are state shared by the whole program, so the tests on
 * them use a fixture that copies the ids first and puts them back afterwards. The other tests just
 * read and need no order.
 */
#include "core/Config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Util.h"

using Game::Config;
using Game::Util;

namespace {

constexpr std::string_view kMiddleDot = "\u00B7";

// getline gives no extra line for a newline at the end: "a\nb\n" and "a\nb" both make two lines.
// The help test therefore checks the last character itself.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::stringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(ConfigTexts, TalksAreTheSpeechLinesInOrder) {
    EXPECT_EQ(Config::talks.front(), "电灯熄灭，物换星移，泥牛入海");
    EXPECT_EQ(Config::talks[7], "听说第99层有可怕的BOSS，不过充钱可以打过");
    EXPECT_EQ(Config::talks.back(), "金色的怪物出现了，不要让他跑了");
    for (std::string_view talk : Config::talks) EXPECT_FALSE(talk.empty());
}

TEST(ConfigTexts, EveryHelpLineStartsWithAMiddleDot) {
    // One count for each help text, in the order of Config::help. The loop indexes this array by
    // tip, so a new text needs its count here.
    const size_t expectedLines[] = {1, 2, 3, 2, 1};
    for (size_t tip = 0; tip < Config::help.size(); ++tip) {
        SCOPED_TRACE(tip);
        const std::string_view text = Config::help[tip];
        EXPECT_NE(text.back(), '\n');
        const auto lines = Lines(text);
        EXPECT_EQ(lines.size(), expectedLines[tip]);
        for (const auto& line : lines) EXPECT_TRUE(line.starts_with(kMiddleDot)) << line;
    }
    EXPECT_EQ(Config::help[static_cast<int>(Config::HELP_TYPE::NextLevel)],
              "\u00B7出现了下一层的入口！");
}

// Each loop starts at 0 and stops at the first value IsValid refuses, so it relies on enum values
// without gaps. It finds a table shorter than its enum; a longer one passes.
TEST(ConfigTables, EveryKindIndexesItsTables) {
    for (int32_t v = 0; Config::IsValid<Config::ShopType>(v); ++v) {
        ASSERT_LT(static_cast<size_t>(v), Config::ShopTypeColor.size());
        ASSERT_LT(static_cast<size_t>(v), Config::shopAniName.size());
    }
    for (int32_t v = 0; Config::IsValid<Config::EnemyType>(v); ++v)
        ASSERT_LT(static_cast<size_t>(v), Config::EnemyTypeColor.size());
    for (int32_t v = 0; Config::IsValid<Config::ADType>(v); ++v) {
        ASSERT_LT(static_cast<size_t>(v), Config::adIdAndroid.size());
        ASSERT_LT(static_cast<size_t>(v), Config::adIdIos.size());
    }
    for (int32_t v = 0; Config::IsValid<Config::HELP_TYPE>(v); ++v)
        ASSERT_LT(static_cast<size_t>(v), Config::help.size());
}

TEST(ConfigTables, ShopAnimationsSkipTheLetterF) {
    EXPECT_EQ(Config::shopAniName[static_cast<int>(Config::ShopType::Quiter)], "shopE");
    EXPECT_EQ(Config::shopAniName[static_cast<int>(Config::ShopType::Bank)], "shopG");
    EXPECT_EQ(Config::shopAniName[static_cast<int>(Config::ShopType::Gem)], "shopH");
}

TEST(ConfigTables, ColoursAreOpaqueWithExactChannels) {
    for (const auto* table : {&Config::ShopTypeColor, &Config::EnemyTypeColor}) {
        for (const engine::Color& c : *table) {
            EXPECT_EQ(c.a, 1.0f);
            for (float channel : {c.r, c.g, c.b}) {
                EXPECT_GE(channel, 0.0f);
                EXPECT_LE(channel, 1.0f);
            }
        }
    }
    const auto& body = Config::EnemyTypeColor[static_cast<int>(Config::EnemyType::SnakeBody)];
    EXPECT_EQ(body.r, 0.8f);
    // Compared exactly, so the table has to hold the result of the same float division; a rounded
    // 0.24f would fail.
    EXPECT_EQ(body.g, 61.0f / 255.0f);
    const auto& brightness = Config::ShopTypeColor[static_cast<int>(Config::ShopType::Brightness)];
    EXPECT_EQ(brightness.r, 1.0f);
    EXPECT_EQ(brightness.b, 58.0f / 255.0f);
}

TEST(ConfigEnums, ToStringGivesTheMemberName) {
    EXPECT_EQ(Config::ToString(Config::RoomType::Coin), "Coin");
    EXPECT_EQ(Config::ToString(Config::RoomType::Item), "Item");
    EXPECT_EQ(Config::ToString(Config::ItemType::Magnet), "Magnet");
    EXPECT_EQ(Config::ToString(Config::EnemyType::SnakeBody), "SnakeBody");
    EXPECT_EQ(Config::ToString(Config::ShopType::Quiter), "Quiter");
    EXPECT_EQ(Config::ToString(Config::Dir::None), "None");
    EXPECT_EQ(Config::ToString(Config::HELP_TYPE::NextLevel), "NextLevel");
    EXPECT_EQ(Config::ToString(Config::ADType::Reborn), "Reborn");
    // 8 is one past the last RoomType and -1 lies below the first EnemyType; values outside the
    // enum give "?".
    EXPECT_EQ(Config::ToString(static_cast<Config::RoomType>(8)), "?");
    EXPECT_EQ(Config::ToString(static_cast<Config::EnemyType>(-1)), "?");
}

// Probes at both edges fix each range: -1 and last + 1 are refused, 0 and last accepted. ItemType
// has a single member, so there 0 and last are the same value.
TEST(ConfigEnums, IsValidAcceptsExactlyTheMembers) {
    struct Case {
        const char* kind;
        bool (*isValid)(int32_t);
        int32_t last;
    };
    const Case cases[] = {
        {"RoomType", Config::IsValid<Config::RoomType>, 7},
        {"EnemyType", Config::IsValid<Config::EnemyType>, 6},
        {"ShopType", Config::IsValid<Config::ShopType>, 6},
        {"ItemType", Config::IsValid<Config::ItemType>, 0},
        {"Dir", Config::IsValid<Config::Dir>, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_FALSE(c.isValid(-1));
        EXPECT_TRUE(c.isValid(0));
        EXPECT_TRUE(c.isValid(c.last));
        EXPECT_FALSE(c.isValid(c.last + 1));
    }
}

class AdPlacementIds : public ::testing::Test {
protected:
    // Restores through the setter under test, which refuses malformed ids, so this depends on the
    // saved ones being well formed, as the placeholder test checks.
    void TearDown() override {
        Config::SetAdPlacementIds(saved_[0], saved_[1], saved_[2], saved_[3]);
    }

private:
    // Filled when gtest creates the fixture, before the test body runs, and held as copies so that
    // a later set cannot change them.
    const std::string saved_[4] = {Config::adIdAndroid[0], Config::adIdAndroid[1],
                                   Config::adIdIos[0], Config::adIdIos[1]};
};

TEST_F(AdPlacementIds, PlaceholdersHaveTheIssuedFormAndDiffer) {
    const std::string ids[] = {Config::adIdAndroid[0], Config::adIdAndroid[1], Config::adIdIos[0],
                               Config::adIdIos[1]};
    for (size_t a = 0; a < 4; ++a) {
        EXPECT_TRUE(Config::IsAdId(ids[a])) << ids[a];
        for (size_t b = a + 1; b < 4; ++b) EXPECT_NE(ids[a], ids[b]);
    }
}

TEST_F(AdPlacementIds, FormIsOneLowercaseLetterAndThirteenLowercaseHexDigits) {
    struct Case {
        const char* id;
        bool valid;
    };
    // The z shows that the first letter may lie outside a to f. The refused ids have 13, 15 or no
    // characters, a capital or a digit in front, or a capital, a g or a space among the digits.
    const Case cases[] = {
        {"b0123456789abc", true},
        {"zfedcba9876543", true},
        {"b0123456789ab", false},
        {"b0123456789abcd", false},
        {"", false},
        {"B0123456789abc", false},
        {"00123456789abc", false},
        {"b0123456789abC", false},
        {"b0123456789abg", false},
        {"b0123456789ab ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Config::IsAdId(c.id), c.valid) << '"' << c.id << '"';
}

TEST_F(AdPlacementIds, SettingTakesAllFourOrNone) {
    ASSERT_TRUE(Config::SetAdPlacementIds("a00000000000f1", "a00000000000f2", "c00000000000f3",
                                          "c00000000000f4"));
    const std::string good = "d0000000000000";
    for (int bad = 0; bad < 4; ++bad) {
        SCOPED_TRACE(bad);
        std::string ids[4] = {good, good, good, good};
        // One character short. The bad id takes each of the four places in turn; with the last
        // place bad, a setter that stored ids while checking them would already have changed
        // three.
        ids[bad] = "d000000000000";
        EXPECT_FALSE(Config::SetAdPlacementIds(ids[0], ids[1], ids[2], ids[3]));
        EXPECT_EQ(Config::adIdAndroid[0], "a00000000000f1");
        EXPECT_EQ(Config::adIdAndroid[1], "a00000000000f2");
        EXPECT_EQ(Config::adIdIos[0], "c00000000000f3");
        EXPECT_EQ(Config::adIdIos[1], "c00000000000f4");
    }
}

// x is i - 32, y is 32 - j and z passes through, so cell (40, 10) gives 8 and 22, and y falls as j
// grows. Cell 32 is the centre: 0 lies 32 units from it, 63 just 31.
TEST(UtilToRealPos, CellsMapToWholeWorldUnitsAroundTheCentre) {
    struct Case {
        int32_t i, j;
        float z;
        engine::Vec3 world;
    };
    const Case cases[] = {
        {32, 32, 0.0f, {0, 0, 0}},
        {0, 0, 0.0f, {-32, 32, 0}},
        {63, 63, -2.0f, {31, -31, -2}},
        {40, 10, -2.1f, {8, 22, -2.1f}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::ToRealPos(c.i, c.j, c.z), c.world) << c.i << "," << c.j;
    }
}
