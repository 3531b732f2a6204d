#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Game {

enum class Language : uint8_t { Chinese, English };

// Every text a player reads on the screens, by what it says. The numbers, the labels the
// rules fix ("FLOOR 1", "SCORE:") and the log lines are not here: they read the same whatever
// the language.
enum class Txt : int {
    // The start screen.
    Subtitle,
    StartAdventure,
    Leaderboard,
    LeaderboardOffline,
    // Why the launch plays offline, under the title.
    OfflineNoServer,
    OfflineBadSettings,
    OfflineWrongKey,
    OfflineRefused,
    OfflineTimedOut,
    OfflineUnknownHost,
    OfflineTls,
    OfflineNotServer,
    OfflineServerError,
    OfflineUnreachable,
    HowToPlay,
    LeftHanded,
    Sound,
    Music,
    Haptics,
    English,  // the switch to English, named in English in every language
    // The top bar.
    Save,
    Saved,
    SaveFailed,  // "{0}": why, one of the three below
    SaveNoFloor,
    SaveFileNotWritten,
    SaveDigestNotKept,
    Map,
    // The dialogs.
    ContinueQuestion,
    Continue,
    NewAdventure,
    ReviveQuestion,
    GiveUp,
    WatchToRevive,
    PlayAgain,
    QuitQuestion,
    Quit,
    Cancel,
    GotIt,
    // The advertisements.
    FloorBonusQuestion,
    WatchAd,
    Close,
    RewardNote,
    Ok,
    AdLine,
    AdsLeft,  // {0} left on this floor, {1} in the run
    AdTipsFloor,
    AdTipsAll,
    // The how-to-play page.
    ControlsHeading,
    Controls,
    ControlsKeys,  // the same with the player's own keys: {0} walk, {1} throw, {2} back,
                   // {3} minimap, {4} full screen, {5} frame times, {6} screenshot, {7} press
    HudHeading,
    HudPurse,
    HudDamage,
    HudSight,
    HudBank,
    HudTime,
    HudGem,
    ScoreHeading,
    ScoreRule,
    TipsHeading,
    NextPage,
    PreviousPage,
    Back,
    // Sign-up and the leaderboard.
    NamePrompt,
    NamePlaceholder,
    SignUp,
    RankColumn,
    PlayerColumn,
    ScoreColumn,
    // Under the leaderboard: what the mark beside a score means.
    VerifiedLegend,
    NoScoreYet,
    DeleteAccount,
    DeleteAccountQuestion,
    DeleteAccountConfirm,
    DeleteAccountFailed,
    // Why the service refused a sign-up: {0} its code, {1} its own words.
    NameEmpty,
    NameInvalid,
    NameTaken,
    TooManyTries,
    SignUpRefused,
    // The pause menu.
    Paused,
    Resume,
    SaveAndQuit,
    QuitGame,
    // A second game on a data folder another game holds.
    FolderInUse,
    FolderInUseClose,
    Count
};

inline constexpr size_t kTxtCount = static_cast<size_t>(Txt::Count);

// All the texts of one language.
struct TextTable {
    std::array<std::string_view, kTxtCount> ui;
    std::array<std::string_view, 34> talks;  // the hero's idle lines
    std::array<std::string_view, 5> help;    // the tips, by HELP_TYPE
};

// One line of a language's table; the table lists them in the order of Txt.
struct TextEntry {
    Txt id;
    std::string_view text;
};

// The texts by name, checked when the table is compiled: every name once, in order.
template <size_t N>
consteval std::array<std::string_view, kTxtCount> ByName(const TextEntry (&entries)[N]) {
    static_assert(N == kTxtCount, "a language gives one text for every name");
    std::array<std::string_view, kTxtCount> texts{};
    for (size_t i = 0; i < N; ++i) {
        if (entries[i].id != static_cast<Txt>(i)) throw "the texts are not in the order of Txt";
        texts[i] = entries[i].text;
    }
    return texts;
}

extern const TextTable kChinese;
extern const TextTable kEnglish;

// The texts the screens show, in the language the player reads (Chinese unless chosen).
class Texts {
public:
    static Language Current();
    static void Use(Language language);
    static const TextTable& Of(Language language);
    // The language's name in the settings ("zh", "en"), and back.
    static std::string_view Code(Language language);
    static std::optional<Language> FromCode(std::string_view code);

    static const TextTable& Table();
    static std::string_view Get(Txt id);
    // The text with "{0}", "{1}", ... replaced by the values in order.
    static std::string Format(Txt id, std::initializer_list<std::string_view> values);
    static std::string Format(std::string_view pattern,
                              std::initializer_list<std::string_view> values);
};

}  // namespace Game
