/*
 * Supplies the English wording in the same shape as the Chinese: a checked list of screen texts,
 * then the idle lines and tips, gathered into the constant kEnglish. The list sits in an unnamed
 * namespace, so it can share the name kScreens with the Chinese one without a clash at link time;
 * only kEnglish is visible outside. Nothing in Config points here, which is why the file needs no
 * more than the text header. The views refer to string literals, which live as long as the
 * program, so they can be handed out without any question of ownership.
 */
#include "core/Texts.h"

namespace Game {
namespace {

// It is constexpr because ByName runs at compile time and must be able to read it there. Sign-up
// refusals differ from the Chinese table on purpose: the service's own words are Chinese, so {1}
// is left out, and SignUpRefused shows only the code, as in "Sign-up failed (error 500)" for a {0}
// of 500. Controls spells out its keys, while ControlsKeys takes eight values, {0} to {7}, and
// uses {1} twice: with Space as {1} and Enter as {7} its last line ends "Enter or Space confirms".
// The limit of 20 in NameInvalid is plain text, not a value filled in.
constexpr TextEntry kScreens[] = {
    {Txt::Subtitle, "Coins are your life, and your ammo"},
    {Txt::StartAdventure, "Start Adventure"},
    {Txt::Leaderboard, "Leaderboard"},
    {Txt::LeaderboardOffline, "Server unreachable: no leaderboard for now"},
    {Txt::OfflineNoServer, "Offline: no server is set"},
    {Txt::OfflineBadSettings, "Offline: the server settings cannot be used"},
    {Txt::OfflineWrongKey, "Offline: the server refused this game's key"},
    {Txt::OfflineRefused, "Offline: no server at the address"},
    {Txt::OfflineTimedOut, "Offline: the server did not answer in time"},
    {Txt::OfflineUnknownHost, "Offline: the server's name is unknown"},
    {Txt::OfflineTls, "Offline: the secure connection failed"},
    {Txt::OfflineNotServer, "Offline: no game server at the address"},
    {Txt::OfflineServerError, "Offline: the server reported an error"},
    {Txt::OfflineUnreachable, "Offline: the server cannot be reached"},
    {Txt::HowToPlay, "How to Play"},
    {Txt::LeftHanded, "Left-handed"},
    {Txt::Sound, "Sound"},
    {Txt::Music, "Music"},
    {Txt::Haptics, "Vibration"},
    {Txt::English, "English"},
    {Txt::Save, "Save"},
    {Txt::Saved, "Saved"},
    {Txt::SaveFailed, "Not saved: {0}"},
    {Txt::SaveNoFloor, "no floor"},
    {Txt::SaveFileNotWritten, "file not written"},
    {Txt::SaveDigestNotKept, "settings not written"},
    {Txt::Map, "Map"},
    {Txt::ContinueQuestion, "Continue your last run?"},
    {Txt::Continue, "Continue"},
    {Txt::NewAdventure, "New Adventure"},
    {Txt::ReviveQuestion, "Revive with a full purse?"},
    {Txt::GiveUp, "Give Up"},
    {Txt::WatchToRevive, "Watch Ad to Revive"},
    {Txt::PlayAgain, "Play Again"},
    {Txt::QuitQuestion, "Quit the game?"},
    {Txt::Quit, "Quit"},
    {Txt::Cancel, "Cancel"},
    {Txt::GotIt, "Got It"},
    {Txt::FloorBonusQuestion, "Refill your coins and reveal the exit?"},
    {Txt::WatchAd, "Watch Ad"},
    {Txt::Close, "Close"},
    {Txt::RewardNote, "Purse full, exit revealed!"},
    {Txt::Ok, "OK"},
    {Txt::AdLine, "Watch to the end to get your reward"},
    {Txt::AdsLeft, "Ads left: {0} on this floor, {1} in this run"},
    {Txt::AdTipsFloor, "No more ads on this floor"},
    {Txt::AdTipsAll, "No ads left in this run"},
    {Txt::ControlsHeading, "Controls"},
    {Txt::Controls,
     "Arrows or WASD: walk a step; hold to keep walking\n"
     "Space + arrow: throw a coin that way\n"
     "Touch: arrows walk; coin button + arrow throws\n"
     "Mouse: click the coin button, then an arrow to throw\n"
     "Esc pause  M map  F11 full screen  F3 fps  R screenshot\n"
     "Menus: arrows choose, Enter or Space confirms"},
    {Txt::ControlsKeys,
     "Walk: {0} (hold to go on)\n"
     "{1} + a direction: throw a coin that way\n"
     "On screen: arrows walk; coin button, then arrow, throws\n"
     "{2} pause  {3} map  {4} full screen  {5} fps  {6} screenshot\n"
     "Menus: walk keys choose, {7} or {1} confirms"},
    {Txt::HudHeading, "Top bar"},
    {Txt::HudPurse, "Purse: coins are your life and your ammo"},
    {Txt::HudDamage, "Damage: what one coin takes off an enemy"},
    {Txt::HudSight, "Sight: how far your light reaches"},
    {Txt::HudBank, "Coins per floor: how many each floor holds"},
    {Txt::HudTime, "Steps until a new enemy comes"},
    {Txt::HudGem, "Gems: 10 points each"},
    {Txt::ScoreHeading, "Score"},
    {Txt::ScoreRule,
     "1 point per kill, 10 per gem, 5 per floor down;\n"
     "from floor 3 on, floor n also adds n ÷ 3, rounded down.\n"
     "The best score is kept on this machine."},
    {Txt::TipsHeading, "Tips"},
    {Txt::NextPage, "Next Page"},
    {Txt::PreviousPage, "Previous Page"},
    {Txt::Back, "Back"},
    {Txt::NamePrompt, "Name your adventurer"},
    {Txt::NamePlaceholder, "Name"},
    {Txt::SignUp, "Sign Up"},
    {Txt::RankColumn, "Rank"},
    {Txt::PlayerColumn, "Player"},
    {Txt::ScoreColumn, "Score"},
    {Txt::VerifiedLegend, "√ score verified by the server's replay"},
    {Txt::NoScoreYet, "No score yet"},
    {Txt::DeleteAccount, "Delete account"},
    {Txt::DeleteAccountQuestion, "Delete your account?\nIts scores leave the board for good."},
    {Txt::DeleteAccountConfirm, "Delete it"},
    {Txt::DeleteAccountFailed, "The account was not deleted; try again later"},
    {Txt::NameEmpty, "Please type a name"},
    {Txt::NameInvalid, "Visible characters only, 20 at most"},
    {Txt::NameTaken, "That name is taken"},
    {Txt::TooManyTries, "Too many tries; wait a moment"},
    {Txt::SignUpRefused, "Sign-up failed (error {0})"},
    {Txt::Paused, "Paused"},
    {Txt::Resume, "Resume"},
    {Txt::SaveAndQuit, "Save and Quit"},
    {Txt::QuitGame, "Quit Game"},
    {Txt::FolderInUse, "Another game holds this data folder:"},
    {Txt::FolderInUseClose, "This one saves nothing. Any key closes it."},
};

}  // namespace

// Idle lines and tips stand in the same order as in kChinese, so an index means the same line in
// either language; insert, move or remove a line in both tables together. No name guards these
// lists. A comma lost between two idle lines joins them into one, moves the later ones down by an
// index and leaves talks[33] empty, and the build still succeeds. In the first and fourth tips the
// joining is wanted: the space at the end of "hold one " keeps it apart from "to keep walking".
// The tips run from the welcome through coins, monsters and shops to the exit.
constinit const TextTable kEnglish{
    ByName(kScreens),
    {
        "Lights out. Time moves on. Gone without a trace",
        "How can you hear this beat and not tap your foot?",
        "Throwing money away doesn't hurt, but dropping my ice cream does",
        "I love music and dancing",
        "Awake, I'm just collecting material for my dreams",
        "Sometimes breaking a wall is the better choice",
        "If one coin doesn't do it, use two",
        "I hear there's a scary boss on floor 99, but money can beat it",
        "Adventure is the life I want",
        "I go into the dungeon because it's there",
        "Bored of Avada Kedavra yet?",
        "Don't rush to the next floor, but don't dawdle either",
        "Find the exit first and you'll feel much calmer",
        "I don't always have to kill them, unless they make me mad",
        "Don't mind the rankings; anxiety comes from comparing",
        "I admit it, this game is pretty boring",
        "You, you, you, wanna dance?",
        "My life wasn't like this, until a coin broke the peace",
        "For a higher score, grab more gems, useless as they are",
        "Found a bug? Tell the author at once. I don't know how to reach him either",
        "I have a sailboat with white sails, but it's never been to sea",
        "Ancient nights and distant music: yes, none of it is mine",
        "Stop tapping, you'll never see them all: the random picker is broken",
        "Being fun: is it about amusing yourself, or others?",
        "I used to love coffee, but now I'm allergic to it",
        "All things are a dream, an illusion, a bubble",
        "What in the universe isn't temporary?",
        "My side job is putting screen protectors on phones",
        "Keep driving south, keep driving south",
        "Every colour of monster has its own temper",
        "What's on the next floor? Don't get your hopes up",
        "Don't mess with green monsters; better not kill them",
        "Can two trees ever grow closer?",
        "A golden monster! Don't let it get away",
    },
    {
        "• Welcome to the dungeon, adventurer! Move with the arrow buttons on the right; hold one "
        "to keep walking.",
        "• These coins lie all over the dungeon: step onto one to pick it up!\n"
        "• Coins are both your health and your ammo.",
        "• A monster! Its number is its attack and its health.\n"
        "• Keep away when they start to stir.\n"
        "• Hold attack and press a direction to throw a coin.",
        "• A dungeon shop: throw in the coins it shows to buy it. Each kind of shop gives you "
        "something different.\n"
        "• Hold attack and press a direction to throw a coin.",
        "• The way down to the next floor has appeared!",
    },
};

}  // namespace Game
