#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Blocks.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"

namespace engine {
class Node;
}

namespace tween {

class Tween;

// What a frame of a tween reads and writes, kept in the scene's list of tweens so that the
// common frame walks one array and the moving nodes without visiting the tweens themselves.
struct TweenSlot {
    double clock = 0;  // time spent in the delay, then in the current loop
    double duration;
    std::unique_ptr<Tween> tween;
    // Set once a linear move of the local position has started: the slot alone shows it.
    engine::Node* slide = nullptr;
    engine::Vec3 from{};
    engine::Vec3 to{};
    bool started = false;
    bool active = true;
    bool move = false;  // the tween is a MoveTween
};

// One animation of a node, made and owned by the scene's Tweens. The setters chain and are
// meant to be called right after the tween is made. A Tween& stays valid until the tween has
// ended (completed or killed) and that frame's advance is over; keep an engine::Ref<Tween> to
// ask about it later.
class Tween : public engine::Object {
public:
    Tween(engine::Node& target, float duration);

    // Tweens are recycled blocks (see Blocks.h): every moving enemy makes one on every step.
    static void* operator new(std::size_t size) { return engine::TakeBlock(size); }
    static void operator delete(void* tween, std::size_t size) noexcept {
        engine::GiveBlock(tween, size);
    }

    Tween& SetEase(Ease ease);
    // Waits this long before the first loop only; later loops follow each other at once.
    Tween& SetDelay(float seconds);
    // How many times the tween plays, each time again from its start value; -1 plays forever.
    Tween& SetLoops(int loops);
    // Called once, after the last loop has put the end value in place.
    Tween& OnComplete(std::function<void()> callback);
    // Called at the end of every loop, the last one included.
    Tween& OnStepComplete(std::function<void()> callback);

    // Leaves the node where it is and calls nothing back.
    void Kill() { Slot().active = false; }
    bool IsActive() const { return Slot().active; }

protected:
    engine::Node& Target() const { return *target_; }
    // Fetched anew after every callback: a callback may add tweens and so move the slots.
    TweenSlot& Slot() const { return (*slots_)[index_]; }
    // Most tweens slide linearly: that curve is taken here without a call.
    bool IsLinear() const { return ease_ == Ease::Linear; }
    float Eased(float t) const { return IsLinear() ? t : Evaluate(ease_, t); }

    // Reads the start value, once, when the delay is over.
    virtual void Begin() = 0;
    // Shows the tween at linear progress 0..1 of a loop.
    virtual void Sample(float progress) = 0;
    // Shows the exact end of a loop.
    virtual void Finish() = 0;

private:
    friend class Tweens;
    // Time is compared with a little slack, as the scene does for routines, so that 36 frames of
    // 1/120 s make exactly 0.3 s.
    static constexpr double kTimeSlack = 1e-6;
    static float ProgressAt(double clock, double duration) {
        return static_cast<float>(std::clamp(clock / duration, 0.0, 1.0));
    }
    void Advance(double deltaTime);
    // Returns whether the tween plays on.
    bool EndLoop();

    engine::Node* target_;
    double duration_;
    double delay_ = 0;
    std::vector<TweenSlot>* slots_ = nullptr;  // the owning list, set when the tween is added
    size_t index_ = 0;
    Ease ease_ = Ease::Linear;
    int loops_ = 1;
    int loopsDone_ = 0;
    std::function<void()> onComplete_;
    std::function<void()> onStepComplete_;
};

}  // namespace tween
