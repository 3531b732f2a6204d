#include "core/GameMain.h"

#include <memory>

#include "core/Floors.h"
#include "core/PrefKeys.h"
#include "core/Services.h"
#include "core/Sfx.h"
#include "platform/clock/Clock.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/engine/Toggle.h"
#include "platform/storage/Preferences.h"

namespace Game {

GameMain* GameMain::gameMainIns = nullptr;

namespace {

constexpr const char* kBgm = "event:/bgm";
constexpr const char* kGameOverBgm = "event:/gameOver";
constexpr const char* kStartSound = "event:/uiStart";

NotificationCenter& Bus() {
    return NotificationCenter::Get();
}

platform::DateTime Now() {
    return Services::Current().clock.Now();
}

}  // namespace

void GameMain::Awake() {
    subscriptions_.Add(ENotificationMsgType::EADReward,
                       NotificationDelegate::Bind(this, &GameMain::ADReward));
    subscriptions_.Add(ENotificationMsgType::EADRewardReborn,
                       NotificationDelegate::Bind(this, &GameMain::ADRewardReborn));
}

void GameMain::OnDestroy() {
    // Nothing may reach a run controller that is gone, least of all the next scene's objects.
    if (gameMainIns == this) gameMainIns = nullptr;
}

void GameMain::Start() {
    gameMainIns = this;
    GetScene().SetTargetFrameRate(120);
    if (buttonGameCenter) buttonGameCenter->GetNode().SetActive(GetScene().platform.isIOS);
    CheckServer();
}

void GameMain::GoStartUI() {
    Show(gameStartPanel, true);
    PlayBGM(kBgm);
    SetLabel(highScore, "HIGH SCORE:" + std::to_string(GetHighScore()));
    const auto& prefs = Services::Current().prefs;
    // Without a stored choice the scene's own layout stays.
    if (!prefs.HasKey(PrefKeys::leftContrl)) return;
    const bool left = prefs.GetInt(PrefKeys::leftContrl) == 1;
    SetButtonLeftRight(left);
    if (contrlTog) contrlTog->SetIsOn(left);
}

void GameMain::CheckSave() {
    if (floors->HasSave()) {
        // The dialog's two choices continue the save or start anew.
        Show(loadSaveCanvas, true);
        return;
    }
    StartGame();
}

SaveOutcome GameMain::SaveGame() {
    lastSave = floors->GenSaveData(Allowances());
    return lastSave;
}

RunAllowances GameMain::Allowances() const {
    return RunAllowances{adFloorTimes, adAllTimes, adRebornTimes};
}

void GameMain::LeaveRun() {
    floors->LeaveFloor();
    for (engine::Node* screen : {gameOverPanel, rebornCanvas, loadSaveCanvas, loading})
        Show(screen, false);
    onLoad = false;
    gameOver = false;
    GoStartUI();
}

void GameMain::StartGame() {
    if (onLoad) return;
    startTime = Now();
    beginScore = 0;
    onLoad = true;
    StartRoutine(StartEnum());
}

engine::Routine GameMain::StartEnum() {
    return BeginRun(false);
}

engine::Routine GameMain::StartSaveEnum() {
    return BeginRun(true);
}

// Starting and continuing differ only in how the floor is made and where the advertisement
// allowances come from: a new run resets them, a continued one takes them from the save (and
// a save that cannot be read back starts a new run instead).
engine::Routine GameMain::BeginRun(bool fromSave) {
    Show(loading, true);
    FireTransition("small");
    co_await engine::WaitSeconds{transitionTime + 0.1f};

    Show(gameStartPanel, false);
    PlayBGM(kBgm);
    PlayAudio(kStartSound);
    TakeTicket();
    if (!fromSave) {
        floors->FirstLevel();
    } else if (const std::optional<RunAllowances> kept = floors->LoadSave()) {
        adAllTimes = kept->adAllTimes;
        adFloorTimes = kept->adFloorTimes;
        adRebornTimes = kept->adRebornTimes;
        beginScore = scc();
    } else {
        ResetAdCounters();
    }
    FireTransition("big");
    onLoad = false;
    gameOver = false;
    if (!fromSave) ResetAdCounters();
    Bus().PostDispatchEvent(ENotificationMsgType::EGuidShow,
                            EventArgsHelpIndex::Of(Config::HELP_TYPE::First));
    co_await engine::WaitSeconds{1.5f};

    Show(loading, false);
}

void GameMain::StartGameWithSave() {
    // The run's clock and baseline restart even when the call is refused.
    startTime = Now();
    beginScore = 0;
    if (onLoad) return;
    onLoad = true;
    StartRoutine(StartSaveEnum());
}

engine::Routine GameMain::NextLevel() {
    Show(loading, true);
    FireTransition("small");
    co_await engine::WaitSeconds{transitionTime + 0.1f};

    PlayAudio("event:/nextLevel");
    PlayBGM(kBgm);
    FireTransition("big");
    onLoad = false;
    gameOver = false;
    // The run-wide allowances carry over to the new floor.
    adFloorTimes = Config::BeginAdFloorTimes;
    floors->NextLevel();
    // The staircase that runs this sequence goes with the old floor, so the cover is lifted
    // by a routine of our own.
    StartRoutine(NextFinish());
}

engine::Routine GameMain::NextFinish() {
    co_await engine::WaitSeconds{1.0f};
    Show(loading, false);
}

void GameMain::GoGameOver() {
    if (gameOver) return;
    onLoad = true;
    gameOver = true;
    PlayBGM(kGameOverBgm);
    StartRoutine(GameOver());
}

engine::Routine GameMain::GameOver() {
    Show(loading, true);
    FireTransition("smallOver");
    co_await engine::WaitSeconds{transitionTime + 0.2f};
    settlement();
}

void GameMain::OpenReborn() {
    if (gameOver) return;
    // onLoad stays clear: the on-screen controls stay usable behind the offer.
    gameOver = true;
    PlayBGM(kGameOverBgm);
    StartRoutine(GameOverRebornUI());
}

engine::Routine GameMain::GameOverRebornUI() {
    Show(loading, true);
    FireTransition("smallOver");
    co_await engine::WaitSeconds{(transitionTime + 0.2f) + 0.2f};
    Show(rebornCanvas, true);
}

void GameMain::ADRewardReborn(const Notification&) {
    --adRebornTimes;
    gameOver = false;
    PlayBGM(kBgm);
    Show(loading, false);
}

void GameMain::GiveUpReborn() {
    onLoad = true;
    gameOver = true;
    PlayBGM(kGameOverBgm);
    // The cover is still up from the revive offer.
    settlement();
}

void GameMain::ReStart() {
    startTime = Now();
    beginScore = 0;
    StartRoutine(ReStartEnum());
}

engine::Routine GameMain::ReStartEnum() {
    Show(gameOverPanel, false);
    Show(loading, true);
    FireTransition("bigOver");
    co_await engine::WaitSeconds{0.5f};

    PlayBGM(kBgm);
    PlayAudio(kStartSound);
    TakeTicket();
    floors->FirstLevel();
    gameOver = false;
    onLoad = false;
    ResetAdCounters();
    co_await engine::WaitSeconds{1.5f};

    Show(loading, false);
}

void GameMain::ADReward(const Notification&) {
    --adFloorTimes;
    --adAllTimes;
}

void GameMain::ResetAdCounters() {
    adFloorTimes = Config::BeginAdFloorTimes;
    adAllTimes = Config::BeginAdAllTimes;
    adRebornTimes = Config::BeginAdRebornTimes;
}

void GameMain::PlayBGM(const std::string& name) {
    if (ac) ac->Music(name, bgmVolume);
}

void GameMain::PlayAudio(const std::string& name) {
    if (ac) ac->Sound(name, AudioVolume);
}

void GameMain::SetAudioOnOff(bool disabled) {
    AudioVolume = disabled ? 0.0f : 1.0f;
}

void GameMain::SetBGMOnOff(bool disabled) {
    bgmVolume = disabled ? 0.0f : 1.0f;
    if (ac) ac->MusicVolume(bgmVolume);
}

void GameMain::SetHapticOnOff(bool disabled) {
    Haptic = !disabled;
}

void GameMain::SetButtonLeftRight(bool left) {
    Show(leftButton, left);
    Show(rightButton, !left);
    Services::Current().prefs.SetInt(PrefKeys::leftContrl, left ? 1 : 0);
}

void GameMain::ButtonSelSound() {
    PlayAudio("event:/uiSel");
}

void GameMain::FireTransition(const std::string& trigger) {
    if (transition) transition->SetTrigger(trigger);
}

void GameMain::Show(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

void GameMain::SetLabel(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace Game
