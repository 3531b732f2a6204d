#pragma once

#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace engine {

// A Ref for what is read every frame. Reading a Ref looks at its liveness token, in a control
// block elsewhere in memory; but an object only goes away with a change in the shape of the
// scene's tree, so while the tree keeps its shape the pointer read last still holds, and only a
// comparison with the scene's count is paid.
template <class T>
class HeldRef {
public:
    HeldRef() = default;
    HeldRef(T* obj) : ref_(obj) {}  // NOLINT(google-explicit-constructor): taken as a Ref is

    T* Get(const Scene& scene) const {
        const uint64_t version = scene.TreeVersion();
        if (!read_ || version != readAt_) {
            obj_ = ref_.Get();
            readAt_ = version;
            read_ = true;
        }
        return obj_;
    }

private:
    Ref<T> ref_;
    mutable T* obj_ = nullptr;
    mutable uint64_t readAt_ = 0;
    mutable bool read_ = false;
};

}  // namespace engine
