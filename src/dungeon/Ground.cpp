#include "dungeon/Ground.h"

#include <cstdlib>

#include "actors/Player.h"
#include "core/Util.h"
#include "platform/engine/Node.h"

namespace Game {

namespace {

constexpr int kLitEven = 0;
constexpr int kRemembered = 2;
constexpr int kDark = 3;
constexpr int kGlimpsed = 4;
constexpr float kStepDelay = 0.2f;    // the look changes while the hero's slide is under way
constexpr float kCellFlight = 0.08f;  // a thrown coin's flight per cell

enum class Light { Lit, Rim, Outside };

// Where the cell lies in the hero's light as it stands now.
Light LightAt(int i, int j) {
    const Player& hero = *Player::GetPlayer();
    const int di = std::abs(i - hero.cur_x), dj = std::abs(j - hero.cur_y);
    if (DungeonObjBase::InLitArea(di, dj, hero.sightRadius)) return Light::Lit;
    if (DungeonObjBase::InSightArea(di, dj, hero.sightRadius)) return Light::Rim;
    return Light::Outside;
}

NotificationDelegate Listener(Ground* tile) {
    return NotificationDelegate::Bind(tile, &Ground::MoveKeyDown);
}

}  // namespace

void Ground::Awake() {
    splist = {s0, s1, s2, s3, s4};
    if (engine::Node* visual = Visual()) renderer_ = visual->GetComponent<engine::SpriteRenderer>();
    NotificationCenter& bus = NotificationCenter::Get();
    bus.AddEventListener(ENotificationMsgType::EMoveKeyDown, Listener(this));
    bus.AddEventListener(ENotificationMsgType::EUpdateGround, Listener(this));
}

void Ground::Start() {
    StartRoutine(UpdateImage(true, wait));
}

void Ground::OnDestroy() {
    NotificationCenter& bus = NotificationCenter::Get();
    bus.RemoveEventListener(ENotificationMsgType::EMoveKeyDown, Listener(this));
    bus.RemoveEventListener(ENotificationMsgType::EUpdateGround, Listener(this));
}

void Ground::SetPos(int i, int j, int revealWait) {
    I = i;
    J = j;
    wait = revealWait;
    GetNode().SetWorldPosition(Util::ToRealPos(i, j, 0));
    parity = (i + j) % 2;
}

engine::Routine Ground::UpdateImage(bool imd, int revealWait) {
    // Decided by the light at the moment of the key, even if the hero moves on meanwhile.
    const Light light = LightAt(I, J);
    if (!imd) co_await engine::WaitSeconds{kStepDelay};
    if (revealWait != 0) {
        Show(kDark);
        co_await engine::WaitSeconds{static_cast<float>(revealWait) * kCellFlight};
    }
    switch (light) {
        case Light::Lit:
            seen = 2;
            Show(kLitEven + parity);
            break;
        case Light::Rim:
            if (seen != 2) seen = 1;
            Show(seen == 2 ? kRemembered : kGlimpsed);
            break;
        case Light::Outside:
            Show(seen == 2 ? kRemembered : seen == 1 ? kGlimpsed : kDark);
            break;
    }
}

engine::Routine Ground::LightSeen(bool /*imd*/, int revealWait) {
    const Light light = LightAt(I, J);
    co_await engine::WaitSeconds{static_cast<float>(revealWait) * kCellFlight};
    seen = 2;
    Show(light == Light::Lit ? kLitEven + parity : kRemembered);
}

void Ground::MoveKeyDown(const Notification& /*n*/) {
    StartRoutine(UpdateImage(false, 0));
}

void Ground::Show(int index) {
    look_ = index;
    if (renderer_) renderer_->sprite = splist[static_cast<size_t>(index)];
}

}  // namespace Game
