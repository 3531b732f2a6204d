/*
 * Keeps a throw armed after a short press by setting the hero's readyAttack again on release. The
 * press records what was latched before, the release decides whether to latch, and a throw, a load
 * or a game over lets go.
 */
#include "scene/ThrowLatch.h"

#include "actors/Player.h"
#include "core/GameMain.h"
#include "platform/engine/Image.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Game {
void ThrowLatch::Awake() {
    subscriptions_.Add(ENotificationMsgType::EAttackKeyDown,
                       NotificationDelegate::Bind(this, &ThrowLatch::Thrown));
}

void ThrowLatch::OnPointerDown() {
    // A press on a latched button must let go, so the old state is kept to stop OnPointerUp from
    // latching again.
    wasLatched_ = latched_;
    latched_ = false;
    threwMeanwhile_ = false;
    downAt_ = GetScene().GetTime().time;
}

// The button's own control has just let the throw go; a click keeps it armed.
void ThrowLatch::OnPointerUp() {
    const bool click = GetScene().GetTime().time - downAt_ <= kClickSeconds;
    if (!click || threwMeanwhile_ || wasLatched_) return;
    if (Player* hero = Player::GetPlayer()) {
        hero->readyAttack = true;
        latched_ = true;
    }
}

// A latched throw is spent by the throw it armed.
void ThrowLatch::Thrown(const Notification& /*n*/) {
    threwMeanwhile_ = true;
    // A throw armed by a hold or the keyboard passes here untouched, as its readyAttack is not the
    // latch's to clear.
    if (!latched_) return;
    latched_ = false;
    if (Player* hero = Player::GetPlayer()) hero->readyAttack = false;
}

void ThrowLatch::LateUpdate() {
    const GameMain* game = GameMain::GetGameMain();
    if (latched_ && game && (game->onLoad || game->gameOver)) {
        latched_ = false;
        if (Player* hero = Player::GetPlayer()) hero->readyAttack = false;
    }
    const Player* hero = Player::GetPlayer();
    if (!look_) look_ = GetNode().GetComponent<engine::Image>();
    if (look_) look_->color = hero && hero->readyAttack ? pressed : raised;
}

}  // namespace Game
