// Line breaking of UI texts, English and Chinese.
#include <gtest/gtest.h>

#include "platform/sdl/TextLines.h"

namespace {

using platform::sdl::BreakLines;

// Every character (not byte) is 10 pixels wide.
int Width(const std::string& s) {
    int n = 0;
    // A UTF-8 continuation byte has 10 as its top bits, so counting the other bytes counts
    // characters: 金币 is six bytes, two of them counted, and measures 20.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n * 10;
}

// The limit is in the pixels of Width, ten a character, and a line may fill it exactly: "HP 金币" is
// five characters and fits in 50. With a limit of 0 only newlines break the text.
struct BreakCase {
    const char* name;
    std::string text;
    int maxWidth;
    std::vector<std::string> lines;
};

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, BreaksWhereTheScriptAllows) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(c.lines, BreakLines(c.text, c.maxWidth, Width));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreaking,
    ::testing::Values(
        BreakCase{"FitsOnOneLine", "HIGH SCORE:0", 200, {"HIGH SCORE:0"}},
        BreakCase{"NoWidthOnlyNewlines", "one line\nand another", 0, {"one line", "and another"}},
        BreakCase{"AtSpaces", "the coin is your life", 100, {"the coin", "is your", "life"}},
        BreakCase{"ChineseAnywhere", "金币就是生命也是子弹", 40, {"金币就是", "生命也是", "子弹"}},
        BreakCase{"MixedScripts", "HP 金币就是生命", 50, {"HP 金币", "就是生命"}},
        BreakCase{"LongWordIsCut", "ABCDEFGHIJ", 40, {"ABCD", "EFGH", "IJ"}},
        BreakCase{"NewlinesKeptWhileWrapping", "金币\n\n就是", 100, {"金币", "", "就是"}},
        BreakCase{"EmptyText", "", 100, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
