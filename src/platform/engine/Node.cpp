/*
 * Keeps the node tree: who owns whom, which nodes are active and where they stand in the world. A
 * change of flag or parent first refreshes the cached activity of the subtree and only then passes
 * its components to the scene's Enable or Disable, so code run from there finds the activity up to
 * date. Changes to the tree also raise the scene's treeVersion_, which tells holders of cached
 * pointers to read them again.
 */
#include "platform/engine/Node.h"

#include <algorithm>

#include "platform/engine/Scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() = default;

void Node::RefreshActivity() {
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return;  // then nothing below changes either
    activeInHierarchy_ = active;
    for (auto& c : components_) {
        // Only a started component goes in or out of the tick lists; one still waiting for Start
        // is reported as able to start.
        if (c->started_)
            scene_->SetTicking(*c, active);
        else if (active)
            scene_->MayStart(*c);
    }
    for (auto& child : children_) child->RefreshActivity();
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    ++scene_->treeVersion_;
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    RefreshActivity();
    bool now = ActiveInHierarchy();
    // Under an inactive parent the flag changes but the activity does not, so no hook is due.
    if (was != now) PropagateActivation(now);
}

void Node::PropagateActivation(bool nowActive) {
    // By index, as a hook may attach components and so reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (nowActive)
            scene_->Enable(c);
        else
            scene_->Disable(c);
    }
    // A child switched off by itself was inactive before and stays so; its branch is skipped.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->PropagateActivation(nowActive);
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (!parent) parent = &scene_->Root();
    // Moving a node under itself or a descendant would close a cycle cut off from the root.
    if (parent == parent_ || parent == this || parent->IsDescendantOf(*this)) return;
    ++scene_->treeVersion_;
    Vec3 world = WorldPosition();
    bool was = ActiveInHierarchy();
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
        // Ownership is taken out before the erase, which would otherwise delete this node.
        self = std::move(*it);
        siblings.erase(it);
    }
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    // Has to follow the change of parent_, as it inverts the new parent's position and scale.
    if (keepWorld) SetWorldPosition(world);
    RefreshActivity();
    bool now = ActiveInHierarchy();
    if (was != now) PropagateActivation(now);
}

void Node::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
    // Children a, this, b, c become a, b, c, this.
    std::rotate(it, it + 1, siblings.end());
    ++scene_->treeVersion_;
}

// A match deep under an earlier child wins over a later direct child.
Node* Node::Find(const std::string& name) const {
    for (auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (Node* found = child->Find(name)) return found;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

Vec3 Node::WorldPositionUnderParent() const {
    return parent_->WorldPosition() + localPosition_.Scaled(parent_->WorldScale());
}

void Node::SetWorldPosition(Vec3 p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    Vec3 origin = parent_->WorldPosition();
    Vec3 scale = parent_->WorldScale();
    // With the parent at 10 and a scale of 2, world 16 gives local 3; a zero scale has no inverse,
    // so 0 is stored.
    auto div = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    localPosition_ = {div(p.x - origin.x, scale.x), div(p.y - origin.y, scale.y),
                      div(p.z - origin.z, scale.z)};
}

Component& Node::Attach(std::unique_ptr<Component> c, bool updates, bool lateUpdates) {
    // Filled in before Register, so that the scene receives a component that knows its node.
    c->node_ = this;
    c->scene_ = scene_;
    c->updates_ = updates;
    c->lateUpdates_ = lateUpdates;
    Component& ref = *c;
    components_.push_back(std::move(c));
    ++scene_->treeVersion_;
    scene_->Register(ref);
    return ref;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Naming this component as the owner is what lets StopAllRoutines ask for its routines alone.
    return GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    GetScene().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    GetScene().StopRoutinesOf(*this);
}

}  // namespace engine
