#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Component;
class Scene;

// A scene object: a name, a parent, ordered children, an active flag, a local position and
// scale, and the components that give it behaviour or looks. Nodes are owned by their parent
// (the scene owns the root); they are created through Scene and destroyed through Scene::Destroy.
class Node : public Object {
public:
    Node(Scene& scene, std::string name);
    ~Node() override;

    Scene& GetScene() const { return *scene_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Hierarchy.
    Node* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const { return children_[static_cast<size_t>(index)].get(); }
    // Moves this node under a new parent (the scene root when null). With keepWorld the world
    // position stays where it is; otherwise the local position stays.
    void SetParent(Node* parent, bool keepWorld = false);
    // Moves this node to the end of its parent's children, so that it is drawn over its
    // siblings.
    void SetAsLastSibling();
    // Depth-first search among the descendants (not this node), inactive ones included.
    Node* Find(const std::string& name) const;
    bool IsDescendantOf(const Node& ancestor) const;

    // Activity. A node is active in the hierarchy when it and all its ancestors are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Transform. The world position is the parent's world position plus the local position
    // scaled by the parent's world scale; there is no rotation.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    // Asked for many times a frame, mostly of nodes right under the root: those take no call.
    Vec3 WorldPosition() const {
        if (!parent_) return localPosition_;
        if (!parent_->parent_)
            return parent_->localPosition_ + localPosition_.Scaled(parent_->localScale_);
        return WorldPositionUnderParent();
    }
    void SetWorldPosition(Vec3 p);
    Vec3 WorldScale() const {
        Vec3 s = localScale_;
        for (const Node* n = parent_; n; n = n->parent_) s = s.Scaled(n->localScale_);
        return s;
    }

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Set once Scene::Destroy has been asked for this node or an ancestor; the node lives on
    // until the end of the frame (or the delay) and can still be called until then.
    bool IsDestroyRequested() const { return destroyRequested_; }

private:
    friend class Scene;
    Component& Attach(std::unique_ptr<Component> c, bool updates, bool lateUpdates);
    void PropagateActivation(bool nowActive);
    // Brings the cached activity of this node and its descendants up to date after this node's
    // own flag or its parent changed.
    void RefreshActivity();
    // The world position of a node two or more levels under the root.
    Vec3 WorldPositionUnderParent() const;

    Scene* scene_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this node and of every ancestor
    bool destroyRequested_ = false;
    bool dead_ = false;  // torn down, about to be deleted with its parent's next sweep
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    double destroyAt_ = kNever;  // game time at which Scene::Destroy takes it
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
};

template <class T, class... Args>
T& Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    // The frame visits only the components whose class has an Update or LateUpdate of its own.
    constexpr bool updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    constexpr bool lateUpdates = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    return static_cast<T&>(
        Attach(std::make_unique<T>(std::forward<Args>(args)...), updates, lateUpdates));
}

namespace detail {

// The part of type T of the component, or null. A dynamic_cast compares class names along the
// component's bases on every call, yet for one class the answer never changes: each T keeps,
// for the classes it has met on this thread, where in them it sits. C is always Component,
// taken as a parameter so that the class need only be complete where a lookup is compiled.
template <class T, class C>
T* As(C& c) {
    using U = std::remove_cv_t<T>;
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    constexpr std::ptrdiff_t kAbsent = std::numeric_limits<std::ptrdiff_t>::min();
    thread_local std::array<Seen, 32> seen{};
    thread_local size_t count = 0;
    const std::type_info* type = &typeid(c);
    auto* base = reinterpret_cast<char*>(&c);
    for (size_t k = 0; k < count; ++k) {
        if (seen[k].type != type) continue;
        return seen[k].offset == kAbsent ? nullptr : reinterpret_cast<U*>(base + seen[k].offset);
    }
    U* found = dynamic_cast<U*>(&c);
    if (count < seen.size())
        seen[count++] = {type, found ? reinterpret_cast<char*>(found) - base : kAbsent};
    return found;
}

}  // namespace detail

template <class T>
T* Node::GetComponent() const {
    for (auto& c : components_)
        if (T* t = detail::As<T>(*c)) return t;
    return nullptr;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    for (auto& c : components_)
        if (T* t = detail::As<T>(*c)) out.push_back(t);
    for (auto& child : children_) {
        auto sub = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace engine

#include "platform/engine/Component.h"
