/*
 * Checks two functions on player names: CheckUserName, which refuses a name with an error code,
 * and NameKey, which gives names that differ in letter case alone the same key. A table of names
 * drives the first, with 0 standing for no error; the second is tested in both directions, on
 * pairs that must share a key and on pairs that must not.
 */
#include <gtest/gtest.h>

#include "backend/UserName.h"

namespace backend {
namespace {

struct NameCase {
    const char* what;
    std::string name;
    int code;  // 0: accepted
};

class UserNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(UserNames, AcceptOnlyVisibleNamesOfUpToTwentyCharacters) {
    const std::optional<ApiError> problem = CheckUserName(GetParam().name);
    // An empty optional becomes 0, so accepted and refused rows go through the same comparison.
    EXPECT_EQ(problem ? problem->code : 0, GetParam().code);
}

// Twenty CJK characters are 60 bytes and still pass, so the limit counts characters, not bytes.
// Some literals are split in two because a \x escape takes every hex digit that follows it: \xae
// with abc right behind it would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Table, UserNames,
    ::testing::Values(NameCase{"plain", "ann", 0}, NameCase{"chinese", "勇者小明", 0},
                      NameCase{"a space inside", "Ann Lee", 0}, NameCase{"emoji", "ann😀", 0},
                      NameCase{"twenty CJK", "一二三四五六七八九十一二三四五六七八九十", 0},
                      NameCase{"twenty one letters", std::string(21, 'a'), 217},
                      NameCase{"empty", "", 200}, NameCase{"only a space", " ", 217},
                      NameCase{"trailing space", "ann ", 217}, NameCase{"tab", "a\tb", 217},
                      NameCase{"delete", "a\x7f", 217}, NameCase{"C1 control", "a\xc2\x85", 217},
                      NameCase{"zero width space", "a\xe2\x80\x8b", 217},
                      NameCase{"bidi override",
                               "\xe2\x80\xae"
                               "abc",
                               217},
                      NameCase{"no-break space",
                               "a\xc2\xa0"
                               "b",
                               217},
                      NameCase{"ideographic space",
                               "a\xe3\x80\x80"
                               "b",
                               217},
                      NameCase{"soft hyphen", "a\xc2\xad", 217},
                      NameCase{"byte order mark",
                               "\xef\xbb\xbf"
                               "a",
                               217},
                      NameCase{"private use", "\xee\x80\x80", 217},
                      NameCase{"tag character", "a\xf3\xa0\x81\x81", 217},
                      NameCase{"broken UTF-8", "a\xc3", 217},
                      NameCase{"overlong UTF-8", "\xc0\xaf", 217},
                      NameCase{"encoded surrogate", "\xed\xa0\x80", 217}),
    [](const auto& info) {
        std::string name;
        // GoogleTest does not take spaces or hyphens in a test name, so "broken UTF-8" becomes
        // broken_UTF_8. Two rows must not end up with the same name.
        for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(UserNameKey, FoldsLetterCaseOnly) {
    const std::vector<std::pair<std::string, std::string>> same = {
        {"Ann", "aNN"}, {"ΣΟΦΙΑ", "σοφια"}, {"Ärger", "äRGER"}, {"勇者", "勇者"}};
    for (const auto& [a, b] : same) EXPECT_EQ(NameKey(a), NameKey(b)) << a << " / " << b;
    // A trailing space still counts in the key, although CheckUserName refuses such a name.
    const std::vector<std::pair<std::string, std::string>> different = {
        {"ann", "anne"}, {"ann", "ann "}, {"勇者", "勇士"}};
    for (const auto& [a, b] : different) EXPECT_NE(NameKey(a), NameKey(b)) << a << " / " << b;
}

}  // namespace
}  // namespace backend
