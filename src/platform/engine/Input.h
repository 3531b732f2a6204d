#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class Node;

enum class KeyCode {
    Space,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    R,
    M,
    Escape,
    Return,
    PageUp,
    PageDown,
    F3,
    F11,
};

// A set of keys, one bit a key: clearing and copying it every frame costs nothing.
class KeySet {
public:
    bool Has(KeyCode key) const { return (bits_ & Bit(key)) != 0; }
    // Each returns whether the set changed.
    bool Insert(KeyCode key) {
        const uint32_t before = bits_;
        bits_ |= Bit(key);
        return bits_ != before;
    }
    bool Erase(KeyCode key) {
        const uint32_t before = bits_;
        bits_ &= ~Bit(key);
        return bits_ != before;
    }
    void Clear() { bits_ = 0; }
    bool Meets(KeySet other) const { return (bits_ & other.bits_) != 0; }
    KeySet& operator|=(KeySet other) {
        bits_ |= other.bits_;
        return *this;
    }
    // The keys in the order of KeyCode.
    std::vector<KeyCode> Keys() const {
        std::vector<KeyCode> out;
        for (uint32_t k = 0; k < 32; ++k)
            if ((bits_ >> k & 1U) != 0) out.push_back(static_cast<KeyCode>(k));
        return out;
    }

private:
    static uint32_t Bit(KeyCode key) { return uint32_t{1} << static_cast<uint32_t>(key); }
    uint32_t bits_ = 0;
};

// Input for this frame. A front-end (the desktop window, the CLI, a test) feeds key and pointer
// events between frames; the scene latches them at the start of the next frame, so every
// component of one frame sees the same state. The game asks only this object, never a device.
class Input {
public:
    // Front-end side.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void PointerDown(Node& element);
    void PointerUp(Node& element);
    void PointerExit(Node& element);
    // A full click: down then up on the same element, delivered in one frame.
    void Click(Node& element);

    // What the scene latched from the front-end, one event at a time in arrival order, told at
    // the start of the frame that latches it (a run record takes these down). Events that the
    // scene's own components queued during a frame (a key focus pressing its button) are not
    // told: they follow from what was told.
    struct Latched {
        enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerExit };
        Kind kind;
        KeyCode key = KeyCode::Space;  // for the key kinds
        Node* target = nullptr;        // for the pointer kinds
    };
    void SetObserver(std::function<void(const Latched&)> observer) {
        observer_ = std::move(observer);
    }
    // Keys the device holds down, as the front-end reported them, in the order of KeyCode.
    std::vector<KeyCode> DeviceKeys() const { return down_.Keys(); }

    // Game side.
    bool GetKey(KeyCode key) const { return held_.Has(key); }
    bool GetKeyDown(KeyCode key) const { return pressed_.Has(key); }
    bool GetKeyUp(KeyCode key) const { return released_.Has(key); }

private:
    friend class Scene;
    enum class PointerKind { Down, Up, Exit };
    struct PointerEvent {
        PointerKind kind;
        Ref<Node> target;
        bool own = false;  // queued by the scene itself
    };
    struct KeyEvent {
        KeyCode key;
        bool down;
        bool own = false;
    };
    // Applies the queued events: moves the pointer events to deliver this frame into `out`.
    void Latch(std::vector<PointerEvent>& out);

    std::vector<KeyEvent> keyQueue_;
    std::vector<PointerEvent> pointerQueue_;
    KeySet down_;  // the device state as the front-end reported it
    KeySet held_, pressed_, released_;
    std::function<void(const Latched&)> observer_;
    bool sceneTicking_ = false;  // set by the scene from the latch to the end of its frame
};

}  // namespace engine
