#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Config.h"
#include "core/NotificationCenter.h"
#include "core/SaveOutcome.h"
#include "core/Texts.h"
#include "platform/backend/BackendClient.h"
#include "platform/clock/DateTime.h"
#include "platform/engine/Component.h"

namespace engine {
class Animator;
class Button;
class Node;
class Text;
class Toggle;
}  // namespace engine

namespace Game {

class Floors;
struct RunAllowances;
struct HeroState;
class ScoreBoard;
class Sfx;

// The owner of a run: the start screen, starting, continuing, the next floor, the revive
// offer, the game over and restarting; the per-run advertisement allowances; the keyboard and
// on-screen step requests; the settlement and the score hand-offs.
class GameMain : public engine::Component {
public:
    // The picture the screenshot key takes, in the data folder.
    static constexpr const char* kScreenshotFile = "adfdf.png";

    float dtTime = 0.15f;
    float dtTimeFirst = 0.5f;
    bool FirstDown = true;
    bool LongDown = false;
    float countTime = 0;
    bool onLoad = false;
    bool gameOver = false;
    engine::Node* gameOverPanel = nullptr;
    engine::Node* gameStartPanel = nullptr;
    engine::Node* loginPanel = nullptr;
    engine::Node* rankListPanel = nullptr;
    engine::Node* deleteAccountDialog = nullptr;
    engine::Node* loadSaveCanvas = nullptr;
    engine::Node* rebornCanvas = nullptr;
    engine::Button* buttonGameCenter = nullptr;
    engine::Button* buttonRankList = nullptr;
    bool serverFine = true;
    // Why this launch plays offline, in the words of its log line (empty while online), and
    // what says it on the start screen in the player's language, handed over by the scene
    // builder.
    std::string offlineReason;
    std::function<void(Txt)> showOfflineReason;
    SaveOutcome lastSave = SaveOutcome::Saved;  // how the latest save went
    engine::Text* score = nullptr;
    engine::Text* gem = nullptr;
    engine::Text* floor = nullptr;
    engine::Text* enemyNum = nullptr;
    engine::Text* highScore = nullptr;
    engine::Node* newHigh = nullptr;
    engine::Node* leftButton = nullptr;
    engine::Node* rightButton = nullptr;
    engine::Toggle* contrlTog = nullptr;
    bool lastKeyDown = false;
    engine::Node* loading = nullptr;
    engine::Animator* transition = nullptr;
    float transitionTime = 1.0f;
    // The hero, the floors, the audio and the game service's board, handed over by the scene
    // builder.
    HeroState* hero = nullptr;
    Floors* floors = nullptr;
    Sfx* ac = nullptr;
    ScoreBoard* deviceBoard = nullptr;
    // Whether a screen or a dialog over the field has the keyboard, its arrows moving a focus
    // and its space bar pressing; handed over by the scene builder. Unset, the keys are the
    // game's.
    std::function<bool()> screenHasKeys;
    float bgmVolume = 1.0f;
    float AudioVolume = 1.0f;
    bool Haptic = true;
    int32_t adFloorTimes = Config::BeginAdFloorTimes;
    int32_t adAllTimes = Config::BeginAdAllTimes;
    int32_t adRebornTimes = Config::BeginAdRebornTimes;
    platform::DateTime rankfreshTime = platform::DateTime::MinValue();
    std::optional<platform::BackendUser> user;
    // The server's ticket held for the next ranked run, and the one the run in play started
    // from (none for a run that is not ranked: offline, or no ticket had come).
    std::optional<platform::RunTicket> ticket;
    std::optional<platform::RunTicket> runTicket;
    platform::DateTime startTime;
    int32_t beginScore = 0;
    static GameMain* gameMainIns;

    static GameMain* GetGameMain() { return gameMainIns; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The run.
    void GoStartUI();
    void CheckSave();
    void StartGame();
    void StartGameWithSave();
    void GoGameOver();
    void OpenReborn();
    void GiveUpReborn();
    void ReStart();
    // Saves the run and tells how that went; the save of a failed one stays as it was.
    SaveOutcome SaveGame();
    // The run's advertisement allowances as they stand, the part of a save that is the run's.
    RunAllowances Allowances() const;
    // Leaves the run for the start screen: the floor goes, the run's screens close. What was
    // not saved is lost; a saved run is offered by the next start, so a caller that saves
    // first stays in the run when the save failed.
    void LeaveRun();
    // The next-floor sequence; the staircase runs it after setting onLoad.
    engine::Routine NextLevel();
    void SetOnLoad(bool flag) { onLoad = flag; }
    void ADReward(const Notification& n);
    void ADRewardReborn(const Notification& n);

    // Sound and settings.
    void PlayBGM(const std::string& name);
    void PlayAudio(const std::string& name);
    void SetAudioOnOff(bool disabled);
    void SetBGMOnOff(bool disabled);
    void SetHapticOnOff(bool disabled);
    void SetButtonLeftRight(bool left);
    void ButtonSelSound();

    // Step requests from the on-screen buttons.
    void ButtonUp(bool isAttack);
    void ButtonDown(bool isAttack);
    void ButtonLeft(bool isAttack);
    void ButtonRight(bool isAttack);

    // Settlement and score.
    int32_t scc() const;
    void settlement();
    int GetHighScore() const;
    bool IsNewHighScore(int value);
    void ReportScore(int value);
    void reportToServer(const std::string& str);

    // The back-end at launch.
    void CheckServer();
    void GetUser();
    // Asks for a ticket for the next run when a signed-in player has none in hand.
    void RequestTicket();
    // Deletes the player's account; `done` tells whether it went. Afterwards the game has no
    // user, closes the leaderboard and offers the sign-up.
    void DeleteAccount(std::function<void(bool)> done);

private:
    engine::Routine StartEnum();
    engine::Routine StartSaveEnum();
    engine::Routine BeginRun(bool fromSave);
    engine::Routine NextFinish();
    engine::Routine GameOver();
    engine::Routine GameOverRebornUI();
    engine::Routine ReStartEnum();
    void KeyboardStep();
    void RepeatWalk(Config::Dir dir);
    void ButtonStep(Config::Dir dir, bool isAttack);
    void PostStep(Config::Dir dir, bool isAttack);
    void ResetAdCounters();
    void FireTransition(const std::string& trigger);
    void HandOverScore(int32_t value);
    void FindUserAndProbe();
    void SaveProbe();
    void ShowStartOrSignUp();
    // A run starts from the ticket in hand, if any, and the next one is asked for.
    void TakeTicket();
    void GoOffline(const platform::BackendError& error);
    static void Show(engine::Node* node, bool shown);
    static void SetLabel(engine::Text* label, const std::string& text);
    Subscriptions subscriptions_;
    bool ticketAsked_ = false;
};

}  // namespace Game
