/*
 * Checks which user names are accepted and which of them count as the same name. A table of names
 * goes through CheckUserName, which gives either no problem or an ApiError whose code is compared.
 * The NameKey tests then want one key for names that read alike and separate keys for the rest.
 * The last test joins both concerns: MigratedNameKeys gives existing accounts such keys without
 * letting two of them meet on one.
 */
#include <gtest/gtest.h>

#include "backend/UserName.h"

namespace backend {
namespace {

// `what` labels the case and becomes part of its test name, so it has to stay unique once the
// other characters have turned into underscores.
struct NameCase {
    const char* what;
    std::string name;
    int code;  // 0: accepted
};

class UserNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(UserNames, AcceptOnlyVisibleNamesOfUpToTwentyCharacters) {
    const std::optional<ApiError> problem = CheckUserName(GetParam().name);
    // No problem is folded into 0, so one comparison covers accepted and refused names alike.
    EXPECT_EQ(problem ? problem->code : 0, GetParam().code);
}

// Twenty CJK characters take 60 bytes and still pass, so the limit counts characters. The
// Vietnamese name is written with five separate marks, one more than the four allowed in all, and
// passes because they compose. Some byte strings are split in two because a hex escape swallows
// every hex digit after it: \xae followed directly by abc would be read as a single escape.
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
                      NameCase{"encoded surrogate", "\xed\xa0\x80", 217},
                      NameCase{"two marks on a letter", "ne\u0334\u0335o", 0},
                      NameCase{"three marks on a letter", "ne\u0334\u0335\u0336o", 218},
                      NameCase{"four marks in all", "a\u0334b\u0334c\u0334d\u0334", 0},
                      NameCase{"five marks in all", "a\u0334b\u0334c\u0334d\u0334e\u0334", 218},
                      // Accents that compose into their letters count as none.
                      NameCase{"Vietnamese", "Tra\u0302\u0300n Thi\u0323 Ho\u0302\u0300ng", 0}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names: "C1 control"
        // becomes C1_control. Keep the labels ASCII, as std::isalnum is not defined for negative
        // values.
        std::string name;
        for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(UserNameKey, OneForNamesThatReadAlike) {
    const std::vector<std::pair<std::string, std::string>> same = {
        {"Alice", "\u0410lice"},                      // Cyrillic capital A
        {"Alice", "\uff21\uff4c\uff49\uff43\uff45"},  // full-width
        {"Alice", "ALICE"},
        {"aLiCe", "alice"},
        {"fiona", "\ufb01ona"},  // the fi ligature
        {"Straße", "STRASSE"},
        {"mary", "rnary"},
        {"paypal", "p\u0430yp\u0430l"},
        {"ΣΟΦΙΑ", "σοφια"},
        {"Ärger", "A\u0308rger"},  // composed and decomposed
        {"勇者", "勇者"},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(NameKey(a), NameKey(b)) << a << " / " << b;
    // Folding has limits: an accent still tells two names apart, and so does a trailing space.
    const std::vector<std::pair<std::string, std::string>> different = {
        {"ann", "anne"}, {"ann", "ann "}, {"勇者", "勇士"}, {"Ärger", "Arger"}};
    for (const auto& [a, b] : different) EXPECT_NE(NameKey(a), NameKey(b)) << a << " / " << b;
}

TEST(UserNameKey, MigratedKeysKeepEveryAccountApart) {
    // In sign-up order: (old key, name).
    const std::vector<std::pair<std::string, std::string>> users = {
        {"\u0430lice", "\u0410lice"}, {"alice", "Alice"},
        {"b\u043eb", "b\u043eb"},     {"bob", "Bob"},
        {"\uff43arl", "\uff23arl"},   {"c\u0430rl", "C\u0430rl"}};
    // The keys come back in the order of the users, one for each, so a position in `expected`
    // belongs to the same position in `users`.
    const std::vector<std::string> keys = MigratedNameKeys(users);
    const std::vector<std::string> expected = {
        "\u0430lice",  // Alice's key did not change, so the look-alike keeps its old key
        "alice",
        "b\u043eb",  // first to sign up: the new key is Bob's old one, so it keeps its own
        "bob",
        NameKey("Carl"),  // the full-width Carl came first
        "c\u0430rl",
    };
    EXPECT_EQ(keys, expected);
    // Ties the expected key, spelled with the plain Carl, to the full-width name that receives it.
    EXPECT_EQ(NameKey("\uff23arl"), NameKey("Carl"));
}

}  // namespace
}  // namespace backend
