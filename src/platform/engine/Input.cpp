/*
 * Queues key and pointer events as they arrive and turns them into one frame's state when Latch
 * runs. Each event carries the value sceneTicking_ had when it was queued, which lets Latch keep
 * the scene's own events from the observer. Latch replays the keys first, then reports the pointer
 * events and hands them over undelivered.
 */
#include "platform/engine/Input.h"

#include "platform/engine/Node.h"

namespace engine {

void Input::KeyDown(KeyCode key) {
    keyQueue_.push_back({key, true, sceneTicking_});
}
void Input::KeyUp(KeyCode key) {
    keyQueue_.push_back({key, false, sceneTicking_});
}
void Input::PointerDown(Node& element) {
    pointerQueue_.push_back({PointerKind::Down, &element, sceneTicking_});
}
void Input::PointerUp(Node& element) {
    pointerQueue_.push_back({PointerKind::Up, &element, sceneTicking_});
}
void Input::PointerExit(Node& element) {
    pointerQueue_.push_back({PointerKind::Exit, &element, sceneTicking_});
}

void Input::Click(Node& element) {
    PointerDown(element);
    PointerUp(element);
}

void Input::Latch(std::vector<PointerEvent>& out) {
    pressed_.Clear();
    released_.Clear();
    for (const KeyEvent& ev : keyQueue_) {
        if (observer_ && !ev.own)
            observer_({ev.down ? Latched::Kind::KeyDown : Latched::Kind::KeyUp, ev.key, nullptr});
        if (ev.down) {
            // A repeated down for a key already down changes nothing, so it is not a new press.
            if (down_.Insert(ev.key)) pressed_.Insert(ev.key);
        } else if (down_.Erase(ev.key)) {
            released_.Insert(ev.key);
        }
    }
    keyQueue_.clear();
    // A key tapped and let go between two frames still counts as held in this one, so a quick
    // tap is never lost.
    held_ = down_;
    held_ |= pressed_;
    if (observer_) {
        for (const PointerEvent& ev : pointerQueue_) {
            Node* target = ev.target.Get();
            if (!target || ev.own) continue;
            // In the order of PointerKind, whose value is the index.
            constexpr Latched::Kind kKinds[] = {
                Latched::Kind::PointerDown, Latched::Kind::PointerUp, Latched::Kind::PointerExit};
            observer_({kKinds[static_cast<int>(ev.kind)], KeyCode::Space, target});
        }
    }
    out.clear();
    // The caller's emptied buffer becomes the next queue, so its capacity is reused.
    out.swap(pointerQueue_);
}

}  // namespace engine
