#include <memory>
#include <optional>

#include "core/GameMain.h"
#include "core/HeroState.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"

namespace Game {

namespace {

using engine::KeyCode;

// Several arrows at once: the first of up, down, left, right wins.
template <class Query>
std::optional<Config::Dir> FirstArrow(Query isOn) {
    struct Arrow {
        KeyCode key;
        Config::Dir dir;
    };
    static constexpr Arrow kArrows[] = {{KeyCode::UpArrow, Config::Dir::U},
                                        {KeyCode::DownArrow, Config::Dir::D},
                                        {KeyCode::LeftArrow, Config::Dir::L},
                                        {KeyCode::RightArrow, Config::Dir::R}};
    for (const Arrow& arrow : kArrows)
        if (isOn(arrow.key)) return arrow.dir;
    return std::nullopt;
}

}  // namespace

void GameMain::Update() {
    KeyboardStep();
}

void GameMain::KeyboardStep() {
    // The repeat timer stands still through transitions, the revive offer and the game over.
    if (onLoad || gameOver) return;
    countTime += GetScene().GetTime().deltaTime;
    const engine::Input& input = GetScene().GetInput();
    // Behind a dialog the arrows and the space bar are the dialog's: as if none were held.
    // Which screen is on top is looked at only once one of them is held.
    std::optional<bool> free;
    auto keysFree = [&] {
        if (!free) free = !screenHasKeys || !screenHasKeys();
        return *free;
    };

    if (input.GetKey(KeyCode::Space) && keysFree()) {
        lastKeyDown = true;
        hero->readyAttack = true;
        // One throw per press: a held arrow never repeats a throw, and never walks meanwhile.
        const auto dir = FirstArrow([&](KeyCode k) { return input.GetKeyDown(k); });
        if (dir) PostStep(*dir, true);
        return;
    }
    // Only a throw that the space bar armed is disarmed by releasing it; the on-screen attack
    // button keeps its own.
    if (hero->readyAttack && lastKeyDown) {
        hero->readyAttack = false;
        lastKeyDown = false;
    }

    if (const auto dir = FirstArrow([&](KeyCode k) { return input.GetKey(k) && keysFree(); })) {
        RepeatWalk(*dir);
        return;
    }
    if (input.GetKeyDown(KeyCode::R)) {
        GetScene().RequestScreenCapture(kScreenshotFile);
        return;
    }
    FirstDown = true;
    LongDown = false;
}

// A tap walks at once, a hold walks again after dtTimeFirst and then every dtTime. The phase
// belongs to the keyboard, not to one arrow, so switching arrows mid-hold keeps it.
void GameMain::RepeatWalk(Config::Dir dir) {
    if (FirstDown) {
        FirstDown = false;
    } else if (!LongDown) {
        if (countTime < dtTimeFirst) return;
        LongDown = true;
    } else if (countTime < dtTime) {
        return;
    }
    countTime = 0;
    PostStep(dir, false);
}

void GameMain::ButtonUp(bool isAttack) {
    ButtonStep(Config::Dir::U, isAttack);
}
void GameMain::ButtonDown(bool isAttack) {
    ButtonStep(Config::Dir::D, isAttack);
}
void GameMain::ButtonLeft(bool isAttack) {
    ButtonStep(Config::Dir::L, isAttack);
}
void GameMain::ButtonRight(bool isAttack) {
    ButtonStep(Config::Dir::R, isAttack);
}

// Unlike the keyboard, the on-screen buttons do not test gameOver; the timer only stands still
// then.
void GameMain::ButtonStep(Config::Dir dir, bool isAttack) {
    if (onLoad || countTime < dtTime) return;
    countTime = 0;
    PostStep(dir, isAttack);
}

void GameMain::PostStep(Config::Dir dir, bool isAttack) {
    const auto key =
        isAttack ? ENotificationMsgType::EAttackKeyDown : ENotificationMsgType::EMoveKeyDown;
    NotificationCenter::Get().PostDispatchEvent(key, EventArgsDir::Of(dir));
}

}  // namespace Game
