#include "presentation/UICoinTween.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"

namespace Game {

// The coins only decorate the menus, so they draw on the cosmetic stream: how long a player
// looks at them never changes a seeded floor.
void UICoinTween::Start() {
    ani = GetNode().GetComponent<engine::Animator>();
    engine::Rng& rng = GetScene().Cosmetic();
    const float fall = rng.Range(1, 2);
    const float delay = rng.Range(0, 3);
    GetScene()
        .GetSystem<tween::Tweens>()
        .MoveLocalY(GetNode(), kBottomY, fall)
        .SetEase(tween::Ease::OutBounce)
        .SetDelay(delay)
        .SetLoops(-1)
        .OnStepComplete([this] { Respawn(); });
}

void UICoinTween::Respawn() {
    engine::Rng& rng = GetScene().Cosmetic();
    const float x = rng.Range(-700, 700);
    GetNode().SetLocalPosition({x, kTopY, 0});
    const float s = rng.Range(0.4f, 0.5f);
    GetNode().SetLocalScale({s, s, s});
    if (ani) ani->Play("uiCoin", 0, 0);
}

}  // namespace Game
