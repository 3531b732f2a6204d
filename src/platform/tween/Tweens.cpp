#include "platform/tween/Tweens.h"

#include <algorithm>

#include "platform/engine/Scene.h"
#include "platform/tween/JumpTween.h"
#include "platform/tween/MoveTween.h"
#include "platform/tween/OffsetPathTween.h"
#include "platform/tween/Vibrations.h"

namespace tween {

using engine::Node;
using engine::Vec3;

Tweens::Tweens(engine::Scene& scene) : scene_(scene) {}

Tween& Tweens::Add(std::unique_ptr<Tween> tween) {
    tweens_.push_back({std::move(tween), nullptr});
    return *tweens_.back().tween;
}

Tween& Tweens::Add(std::unique_ptr<MoveTween> move) {
    MoveTween& m = *move;
    tweens_.push_back({std::move(move), &m});
    return m;
}

Tween& Tweens::MoveLocal(Node& node, Vec3 to, float duration) {
    return Add(std::make_unique<MoveTween>(node, MoveTween::Property::LocalPosition, to, duration));
}

Tween& Tweens::MoveWorld(Node& node, Vec3 to, float duration) {
    return Add(std::make_unique<MoveTween>(node, MoveTween::Property::WorldPosition, to, duration));
}

Tween& Tweens::MoveLocalY(Node& node, float y, float duration) {
    return Add(
        std::make_unique<MoveTween>(node, MoveTween::Property::LocalY, Vec3{0, y, 0}, duration));
}

Tween& Tweens::Jump(Node& node, Vec3 toLocal, float height, int jumps, float duration) {
    return Add(std::make_unique<JumpTween>(node, toLocal, height, jumps, duration));
}

Tween& Tweens::Punch(Node& node, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Add(std::make_unique<OffsetPathTween>(
        node, duration, PunchPath(punch, duration, vibrato, elasticity), false));
}

Tween& Tweens::Shake(Node& node, float duration, Vec3 strength, int vibrato, float randomness,
                     bool snapping, bool fadeOut) {
    auto path = ShakePath(scene_.Cosmetic(), duration, strength, vibrato, randomness, fadeOut);
    return Add(std::make_unique<OffsetPathTween>(node, duration, path, snapping));
}

void Tweens::KillAll(Node& node) {
    for (auto& e : tweens_)
        if (e.tween->target_ == &node) e.tween->Kill();
}

int Tweens::Count() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& e) { return e.tween->IsActive(); }));
}

void Tweens::Advance(float deltaTime) {
    // Tweens made by callbacks during this loop first move in the next frame. The list is swept
    // only when the loop met a tween that had ended; one killed after the loop had passed it is
    // swept at the next advance.
    const size_t count = tweens_.size();
    bool ended = false;
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *tweens_[i].tween;
        if (!t.IsActive()) {
            ended = true;
            continue;
        }
        const double clock = t.clock_ + deltaTime;
        if (!t.InsideLoopAfter(clock)) {
            t.Advance(deltaTime);
            ended = ended || !t.IsActive();
            continue;
        }
        t.clock_ = clock;
        if (MoveTween* move = tweens_[i].move)
            move->Show(t.ProgressAt(clock));
        else
            t.Sample(t.ProgressAt(clock));
    }
    if (ended) std::erase_if(tweens_, [](auto& e) { return !e.tween->IsActive(); });
}

void Tweens::OnNodeDestroyed(Node& node) {
    KillAll(node);
}

}  // namespace tween
