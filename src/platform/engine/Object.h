#pragma once

#include <memory>

namespace engine {

// Base of everything the scene owns (nodes and components). Its liveness token lets other
// objects keep a Ref that notices when the object has been destroyed; it is made when the first
// Ref is taken, as most objects are never referred to.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (token_) *token_ = false;
    }

    std::weak_ptr<bool> Token() const {
        if (!token_) token_ = std::make_shared<bool>(true);
        return token_;
    }

private:
    mutable std::shared_ptr<bool> token_;
};

// A weak reference to a node or component: Get() is null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* obj) : obj_(obj), token_(obj ? obj->Token() : std::weak_ptr<bool>{}) {}  // NOLINT
    T* Get() const {
        auto t = token_.lock();
        return (t && *t) ? obj_ : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    void Reset() { *this = Ref(); }

private:
    T* obj_ = nullptr;
    std::weak_ptr<bool> token_;
};

}  // namespace engine
