// The texts of the two languages: every Chinese text has its English one, and each says what
// its screen fills in.
#include "core/Texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/Config.h"

namespace {

using Game::kChinese;
using Game::kEnglish;
using Game::Language;
using Game::Texts;
using Game::Txt;

// Characters from U+2E80 on: the Chinese script and its full-width punctuation.
bool HasChinese(std::string_view text) {
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]),
                   b = static_cast<unsigned char>(text[i + 1]);
        if (a > 0xE2 || (a == 0xE2 && b >= 0xBA)) return true;
    }
    return false;
}

// The "{k}" a text fills in.
std::set<int> Slots(std::string_view text) {
    std::set<int> slots;
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 2] == '}') slots.insert(text[i + 1] - '0');
    return slots;
}

// How many values the screens hand to each text.
size_t ValuesOf(Txt id) {
    switch (id) {
        case Txt::AdsLeft:
        case Txt::NameEmpty:
        case Txt::NameInvalid:
        case Txt::NameTaken:
        case Txt::TooManyTries:
        case Txt::SignUpRefused:
            return 2;
        case Txt::SaveFailed:
            return 1;
        case Txt::ControlsKeys:
            return 8;
        default:
            return 0;
    }
}

TEST(Texts, EveryChineseTextHasItsEnglishOne) {
    for (size_t i = 0; i < Game::kTxtCount; ++i) {
        SCOPED_TRACE(kChinese.ui[i]);
        EXPECT_FALSE(kChinese.ui[i].empty());
        EXPECT_FALSE(kEnglish.ui[i].empty());
        EXPECT_FALSE(HasChinese(kEnglish.ui[i])) << kEnglish.ui[i];
        for (const auto& table : {kChinese, kEnglish})
            for (int slot : Slots(table.ui[i]))
                EXPECT_LT(static_cast<size_t>(slot), ValuesOf(static_cast<Txt>(i))) << table.ui[i];
    }
    for (size_t i = 0; i < kChinese.talks.size(); ++i) {
        EXPECT_FALSE(kEnglish.talks[i].empty()) << kChinese.talks[i];
        EXPECT_FALSE(HasChinese(kEnglish.talks[i])) << kEnglish.talks[i];
    }
}

// Both counters of the advertisements are shown, in every language.
TEST(Texts, TheAdvertisementCounterShowsBothNumbers) {
    for (Language l : {Language::Chinese, Language::English}) {
        Texts::Use(l);
        const std::string line = Texts::Format(Txt::AdsLeft, {"1", "4"});
        EXPECT_NE(std::string::npos, line.find('1')) << line;
        EXPECT_NE(std::string::npos, line.find('4')) << line;
    }
    Texts::Use(Language::Chinese);
    EXPECT_EQ("本层还可看 1 次，本局还可看 4 次", Texts::Format(Txt::AdsLeft, {"1", "4"}));
}

// A tip says as many things in English as in Chinese, one a line: the how-to-play page gives
// a tip of several lines more room.
TEST(Texts, EveryTipHasAsManyLinesInEnglish) {
    for (size_t i = 0; i < kChinese.help.size(); ++i) {
        const std::string_view zh = kChinese.help[i], en = kEnglish.help[i];
        EXPECT_EQ(std::count(zh.begin(), zh.end(), '\n'), std::count(en.begin(), en.end(), '\n'))
            << en;
        EXPECT_FALSE(HasChinese(en)) << en;
    }
}

TEST(Texts, TheRulesTablesAreTheChineseOnes) {
    EXPECT_EQ(&Game::Config::talks, &kChinese.talks);
    EXPECT_EQ(&Game::Config::help, &kChinese.help);
}

TEST(Texts, LanguagesGoByTheirCodes) {
    EXPECT_EQ(Language::English, Texts::FromCode("en"));
    EXPECT_EQ(Language::Chinese, Texts::FromCode("zh"));
    EXPECT_FALSE(Texts::FromCode("EN").has_value());
    EXPECT_FALSE(Texts::FromCode("").has_value());
}

}  // namespace
