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

Tween& Tweens::Add(std::unique_ptr<Tween> tween, bool move) {
    Tween& t = *tween;
    t.slots_ = &tweens_;
    t.index_ = tweens_.size();
    tweens_.push_back({.duration = t.duration_, .tween = std::move(tween), .move = move});
    return t;
}

Tween& Tweens::Add(std::unique_ptr<MoveTween> move) {
    return Add(std::move(move), true);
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
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& e) { return e.active; }));
}

void Tweens::Advance(float deltaTime) {
    // Tweens made by callbacks during this loop first move in the next frame. The list is swept
    // only when the loop met a tween that had ended; one killed after the loop had passed it is
    // swept at the next advance.
    const size_t count = tweens_.size();
    bool ended = false;
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& s = tweens_[i];
        if (!s.active) {
            ended = true;
            continue;
        }
        // Most frames of a tween fall inside one loop: those only move the clock and show the
        // tween there. The delay and the ends of loops go through the tween's own Advance.
        const double clock = s.clock + deltaTime;
        if (!s.started || clock + Tween::kTimeSlack >= s.duration) {
            s.tween->Advance(deltaTime);
            ended = ended || !tweens_[i].active;
            continue;
        }
        s.clock = clock;
        const float progress = Tween::ProgressAt(clock, s.duration);
        if (s.slide != nullptr)
            s.slide->SetLocalPosition(engine::Lerp(s.from, s.to, progress));
        else if (s.move)
            static_cast<MoveTween&>(*s.tween).Show(progress);
        else
            s.tween->Sample(progress);
    }
    if (!ended) return;
    size_t kept = 0;
    for (TweenSlot& s : tweens_) {
        if (!s.active) continue;
        s.tween->index_ = kept;
        if (&tweens_[kept] != &s) tweens_[kept] = std::move(s);
        ++kept;
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept), tweens_.end());
}

void Tweens::OnNodeDestroyed(Node& node) {
    KillAll(node);
}

}  // namespace tween
