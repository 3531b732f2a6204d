#pragma once

#include <memory>

namespace engine {

// Base of everything the scene owns (nodes and components). Its liveness token, which lives
// exactly as long as the object, lets other objects keep a Ref that notices when the object has
// been destroyed; it is made when the first Ref is taken, as most objects are never referred to.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<const void> Token() const {
        if (!token_) token_ = std::make_shared<char>();
        return token_;
    }

private:
    mutable std::shared_ptr<const void> token_;
};

// A weak reference to a node or component: Get() is null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* obj) : obj_(obj), token_(obj ? obj->Token() : std::weak_ptr<const void>{}) {}  // NOLINT
    // Asked many times a frame, so it only looks whether the token has gone rather than taking
    // a share of it: objects are made and destroyed on the frame thread alone.
    T* Get() const { return token_.expired() ? nullptr : obj_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    void Reset() { *this = Ref(); }

private:
    T* obj_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace engine
