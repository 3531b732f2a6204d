/*
 * Runs the scene one frame at a time over lists that hold just the work in hand. A component
 * enters through Register, is woken at once or when the outermost Instantiate ends, waits in the
 * ready queue for its Start, and then sits in the ticking lists until it sleeps or is torn down.
 * Tick moves the clock first, since alarms, routines and destruction are compared with it, and
 * removes nodes near its end. Callbacks may change these lists in mid-walk, so many entries are
 * nulled or flagged in place and compacted later.
 */
#include "platform/engine/Scene.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// Waits are compared with a little slack, so that 24 frames of 1/120 s make exactly 0.2 s.
constexpr double kTimeSlack = 1e-6;

}  // namespace

// Both conditions must hold before ResumeDue goes on with the routine. A zero wait at time 2.0 in
// frame 10 gives wakeTime 2.0 and wakeFrame 11, so it still yields once. Lowering earliestWake_
// keeps ResumeDue from returning early and missing this wait.
void Routine::promise_type::Awaiter::await_suspend(std::coroutine_handle<>) noexcept {
    const Time& t = p.scene->GetTime();
    p.wakeTime = t.time + seconds;
    p.wakeFrame = t.frameCount + 1;
    p.scene->earliestWake_ = std::min(p.scene->earliestWake_, p.wakeTime);
}

Scene::Scene() : root_(std::make_unique<Node>(*this, "")), cosmetic_(0x5eed5eedULL, 7) {}

Scene::~Scene() {
    tearingDown_ = true;
    while (root_->ChildCount() > 0) DestroyNow(*root_->Child(root_->ChildCount() - 1));
    // The root itself is not torn down above, so any frame still held is freed here.
    for (auto& slot : routines_)
        if (slot.handle) slot.handle.destroy();
    routines_.clear();
}

// Logs a std::exception from a callback and carries on, so one failing component does not end the
// pass for the others.
template <class F>
void Scene::Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Write(std::string(what) + " failed: " + e.what());
    }
}

// A null parent means the root. The returned reference stays good when the parent's child list
// grows, because the node is allocated on its own.
Node& Scene::CreateNode(std::string name, Node* parent) {
    if (!parent) parent = root_.get();
    auto node = std::make_unique<Node>(*this, std::move(name));
    node->parent_ = parent;
    node->activeInHierarchy_ = parent->activeInHierarchy_;
    Node& ref = *node;
    parent->children_.push_back(std::move(node));
    ++treeVersion_;
    return ref;
}

// The counter holds the nesting depth: a template that instantiates another goes 1, 2, 1, 0, and
// components of both are woken only at 0, when the whole tree is built.
Node& Scene::Instantiate(const Template& tmpl, Node* parent, std::string name) {
    Node& node = CreateNode(std::move(name), parent);
    ++instantiating_;
    try {
        if (tmpl) tmpl(node);
    } catch (...) {
        --instantiating_;
        throw;
    }
    if (--instantiating_ == 0) {
        // The list is taken out first, so an Instantiate called from an Awake gathers and wakes
        // its own components.
        auto woken = std::exchange(pendingWake_, {});
        for (Component* c : woken)
            if (components_[c->order_ - 1] == c) Wake(*c);
    }
    return node;
}

// order_ is the slot index plus one, which leaves 0 to mean unregistered. It is both the creation
// order and the way back to the slot.
void Scene::Register(Component& c) {
    const size_t index = components_.size();
    c.order_ = index + 1;
    components_.push_back(&c);
    ++liveComponents_;
    if (instantiating_ > 0)
        pendingWake_.push_back(&c);
    else
        Wake(c);
}

// awoken_ is set before the callback because Enable refuses a component without it. OnEnable
// follows even when Awake threw a std::exception, as Guarded swallows it.
void Scene::Wake(Component& c) {
    c.awoken_ = true;
    MayStart(c);
    Guarded("Awake", [&] { c.Awake(); });
    if (c.GetNode().ActiveInHierarchy()) Enable(c);
}

// Keeps both ticking lists sorted by order_. Changing them raises tickListsChanged_, which tells a
// running ForEachTicking that its index may be stale.
void Scene::SetTicking(Component& c, bool ticks) {
    if (!c.updates_ && !c.lateUpdates_) return;
    if (ticks && (c.asleep_ || c.GetNode().dead_)) return;
    if (c.ticking_ == ticks) return;
    c.ticking_ = ticks;
    tickListsChanged_ = true;
    auto apply = [&](std::vector<Component*>& list) {
        // With orders 2, 5, 9, inserting 7 lands before 9. On removal the same search finds the
        // component itself, since orders are unique and ticking_ says it is listed.
        auto at =
            std::lower_bound(list.begin(), list.end(), c.order_,
                             [](const Component* x, uint64_t order) { return x->order_ < order; });
        if (ticks)
            list.insert(at, &c);
        else
            list.erase(at);
    };
    if (c.updates_) apply(updating_);
    if (c.lateUpdates_) apply(lateUpdating_);
}

// The alarm goes even if the state stays the same, so an explicit Sleep or WakeUp cancels a timed
// one. A component not yet started only records the flag; SetTicking reads it when StartPending
// turns ticking on.
void Scene::SetAsleep(Component& c, bool asleep) {
    ClearAlarm(c);
    if (c.asleep_ == asleep) return;
    c.asleep_ = asleep;
    if (c.started_ && c.GetNode().ActiveInHierarchy()) SetTicking(c, !asleep);
}

void Component::Sleep() {
    GetScene().SetAsleep(*this, true);
}

void Component::WakeUp() {
    GetScene().SetAsleep(*this, false);
}

void Component::SleepUntil(double time) {
    GetScene().SetAlarm(*this, time, {});
}

// An infinite time leaves the key as the only thing that can ring this alarm.
void Component::SleepUntilKeyDown(KeyCode key) {
    KeySet keys;
    keys.Insert(key);
    GetScene().SetAlarm(*this, std::numeric_limits<double>::infinity(), keys);
}

// SetAsleep comes first because it clears any earlier alarm, which keeps a component in alarms_ at
// most once.
void Scene::SetAlarm(Component& c, double time, KeySet keys) {
    SetAsleep(c, true);
    if (c.GetNode().dead_) return;  // torn down: it never ticks again
    c.alarmSet_ = true;
    c.alarmTime_ = time;
    c.alarmKeys_ = keys;
    alarms_.push_back(&c);
    earliestAlarm_ = std::min(earliestAlarm_, time);
    alarmKeys_ |= keys;
}

// earliestAlarm_ and alarmKeys_ are left as they are. They may then be due too early, which costs
// RingAlarms one walk that rebuilds them.
void Scene::ClearAlarm(Component& c) {
    if (!c.alarmSet_) return;
    c.alarmSet_ = false;
    std::erase(alarms_, &c);
}

void Scene::RingAlarms() {
    // Nothing is walked until the earliest alarm is due or one of the keys waited for goes down.
    const auto due = [&](double time, KeySet keys) {
        // The comparison is strict: an alarm for 2.0 stays silent while the clock reads exactly
        // 2.0.
        return time_.time > time || input_.pressed_.Meets(keys);
    };
    if (!due(earliestAlarm_, alarmKeys_)) return;
    earliestAlarm_ = Node::kNever;
    alarmKeys_.Clear();
    for (size_t k = 0; k < alarms_.size();) {
        Component& c = *alarms_[k];
        if (!due(c.alarmTime_, c.alarmKeys_)) {
            earliestAlarm_ = std::min(earliestAlarm_, c.alarmTime_);
            alarmKeys_ |= c.alarmKeys_;
            ++k;
            continue;
        }
        // Cleared before SetAsleep, whose ClearAlarm would otherwise erase from alarms_ during
        // this walk. The last entry fills the gap and k stays, so that entry is examined next.
        c.alarmSet_ = false;
        alarms_[k] = alarms_.back();
        alarms_.pop_back();
        SetAsleep(c, false);
    }
}

// readyAt_ is the component's index in ready_, which prevents queueing it twice and lets TearDown
// null the entry directly.
void Scene::MayStart(Component& c) {
    if (c.started_ || c.readyAt_ != Component::kNotReady || c.GetNode().dead_) return;
    c.readyAt_ = ready_.size();
    ready_.push_back(&c);
    startsPending_ = true;
}

// enabledCalled_ pairs the callbacks: OnEnable does not repeat without an OnDisable in between,
// and the latter needs a former.
void Scene::Enable(Component& c) {
    if (!c.awoken_ || c.enabledCalled_) return;
    c.enabledCalled_ = true;
    Guarded("OnEnable", [&] { c.OnEnable(); });
}

// Routines stop even if OnEnable was never called, as StartRoutine asks only for an active node.
void Scene::Disable(Component& c) {
    StopRoutinesOf(c);
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    Guarded("OnDisable", [&] { c.OnDisable(); });
}

// The earliest request wins. At time 10, a delay of 5 sets 15, a later call with 2 brings it to
// 12, and one with 8 changes nothing; the node is queued once. Without a delay the subtree is
// marked at once, but the objects live until the destruction step.
void Scene::Destroy(Node& node, float delaySeconds) {
    if (&node == root_.get()) return;
    const double at = time_.time + std::max(0.0f, delaySeconds);
    if (node.destroyAt_ == Node::kNever) destroys_.emplace_back(&node);
    node.destroyAt_ = std::min(node.destroyAt_, at);
    earliestDestroy_ = std::min(earliestDestroy_, at);
    if (delaySeconds <= 0) MarkDestroyRequested(node);
}

void Scene::MarkDestroyRequested(Node& node) {
    node.destroyRequested_ = true;
    for (auto& child : node.children_) MarkDestroyRequested(*child);
}

// Runs the callbacks, children before the node's own components, and unhooks everything, but frees
// no node; the caller does that. dead_ is set first so that a callback cannot make the node's
// components tick, queue for Start or set an alarm again.
void Scene::TearDown(Node& node) {
    node.dead_ = true;
    for (int k = node.ChildCount() - 1; k >= 0; --k) TearDown(*node.Child(k));
    for (auto& comp : node.components_) {
        Component& c = *comp;
        SetTicking(c, false);
        ClearAlarm(c);
        if (c.readyAt_ != Component::kNotReady) {
            // Nulled rather than erased, so the indexes other components hold in readyAt_ stay
            // right.
            ready_[c.readyAt_] = nullptr;
            c.readyAt_ = Component::kNotReady;
        }
        StopRoutinesOf(c);
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            Guarded("OnDisable", [&] { c.OnDisable(); });
        }
        if (c.awoken_) Guarded("OnDestroy", [&] { c.OnDestroy(); });
        if (c.order_ > 0 && components_[c.order_ - 1] == &c) {
            // The slot stays as a null until Compact, since order_ of later components depends on
            // its position.
            components_[c.order_ - 1] = nullptr;
            --liveComponents_;
        }
    }
    for (auto& sys : systemList_) sys->OnNodeDestroyed(node);
}

// Not for the root, which has no parent to drop it from.
void Scene::DestroyNow(Node& node) {
    TearDown(node);
    ++treeVersion_;  // before and after: the objects go in between
    std::erase_if(node.parent_->children_, [](const std::unique_ptr<Node>& c) { return c->dead_; });
    ++treeVersion_;
}

void Scene::DestroyDue(const std::vector<Ref<Node>>& due) {
    // Callbacks first, for every node; then each parent drops its dead children in one pass,
    // so clearing a floor of hundreds of tiles stays linear.
    std::vector<Node*> parents;
    for (const Ref<Node>& ref : due) {
        Node* n = ref.Get();
        // The node may be dead already through an ancestor earlier in the list, and a second
        // teardown would repeat its OnDestroy.
        if (!n || n->dead_) continue;
        TearDown(*n);
        parents.push_back(n->parent_);
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    ++treeVersion_;  // before and after: the objects go in between
    for (Node* p : parents)
        std::erase_if(p->children_, [](const std::unique_ptr<Node>& c) { return c->dead_; });
    ++treeVersion_;
}

void Scene::DestroyDueNodes() {
    // Nothing is walked until the earliest destruction time has come.
    while (time_.time + kTimeSlack >= earliestDestroy_) {
        std::vector<Ref<Node>> due;
        // Rebuilt from the entries that stay. It must be reset before DestroyDue, whose callbacks
        // may call Destroy and lower it again, which sends the outer loop round once more.
        earliestDestroy_ = Node::kNever;
        std::erase_if(destroys_, [&](const Ref<Node>& ref) {
            const Node* n = ref.Get();
            if (!n) return true;
            if (n->destroyAt_ > time_.time + kTimeSlack) {
                earliestDestroy_ = std::min(earliestDestroy_, n->destroyAt_);
                return false;
            }
            due.push_back(ref);
            return true;
        });
        if (due.empty()) break;
        DestroyDue(due);
    }
}

Node* Scene::FindByName(const std::string& name) const {
    return root_->Find(name);
}

// Returns an empty handle for an inactive owner or an empty routine. A valid handle may name a
// routine that has already finished, and stopping that does nothing.
RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    if (!owner.GetNode().ActiveInHierarchy()) {
        Log::Write("Routine not started: node '" + owner.GetNode().Name() + "' is inactive");
        return {};
    }
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // Must be set before the first resume, because a wait reads the clock through it.
    h.promise().scene = this;
    RoutineHandle handle{nextRoutineId_++};
    routines_.push_back({handle.id, &owner, h});
    ++owner.routines_;
    Resume(routines_.size() - 1);
    // Most routines that end in the same call never waited (nothing to show, nothing to do):
    // their slot goes at once, if nothing was started after it, so the frame does not walk it.
    if (routines_.back().id == handle.id && routines_.back().stopped) {
        routines_.pop_back();
        --stoppedSlots_;
    }
    return handle;
}

// While running is set, a stop only marks the slot: a coroutine frame must not be destroyed while
// its body executes. The frame is then freed here, once resume has returned.
void Scene::Resume(size_t index) {
    Routine::Handle h = routines_[index].handle;
    routines_[index].running = true;
    h.resume();
    RoutineSlot& slot = routines_[index];  // the vector may have grown meanwhile
    slot.running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            Log::Write(std::string("Routine failed: ") + e.what());
        } catch (...) {
            Log::Write("Routine failed");
        }
        // A routine may have been stopped from its own body before it threw; counting it again
        // would upset both counters.
        if (!slot.stopped) Stopped(slot);
    }
    if (h.done() && !slot.stopped) Stopped(slot);
    if (slot.stopped) {
        h.destroy();
        slot.handle = {};
    }
}

// Call once per slot, while the owner is alive. The owner's count lets StopRoutinesOf skip its
// search, and stoppedSlots_ does the same for ReapStoppedRoutines.
void Scene::Stopped(RoutineSlot& slot) {
    slot.stopped = true;
    ++stoppedSlots_;
    --slot.owner->routines_;
}

void Scene::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& slot : routines_) {
        if (slot.id != handle.id || slot.stopped) continue;
        Stopped(slot);
        if (!slot.running && slot.handle) {
            slot.handle.destroy();
            slot.handle = {};
        }
    }
}

void Scene::StopRoutinesOf(const Component& owner) {
    if (owner.routines_ == 0) return;
    for (auto& slot : routines_) {
        if (slot.owner != &owner || slot.stopped) continue;
        Stopped(slot);
        if (!slot.running && slot.handle) {
            slot.handle.destroy();
            slot.handle = {};
        }
    }
}

bool Scene::IsRoutineRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RoutineSlot& s) { return s.id == handle.id && !s.stopped; });
}

// A stopped slot that is still running stays, and stays counted, for a later call.
void Scene::ReapStoppedRoutines() {
    if (stoppedSlots_ == 0) return;
    const size_t before = routines_.size();
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.stopped && !s.running; });
    stoppedSlots_ -= before - routines_.size();
}

// Moves ready components with an order above after and up to last into the batch. With 4 and 9,
// order 6 is taken while 3 and 10 stay queued. The cursor only advances, so later calls in a pass
// look just at new entries.
void Scene::TakeReady(uint64_t after, uint64_t last) {
    for (; readyTaken_ < ready_.size(); ++readyTaken_) {
        Component*& c = ready_[readyTaken_];
        if (!c || c->order_ <= after || c->order_ > last) continue;
        c->readyAt_ = Component::kNotReady;
        startBatch_.push_back(std::exchange(c, nullptr));
    }
}

void Scene::StartPending() {
    // Components start in creation order. Only those that existed when this pass began start in
    // it; one created meanwhile starts next frame, and so does one that an earlier start made
    // ready once the pass had gone by it.
    if (!startsPending_) return;
    // Cleared before any Start runs, so that a MayStart during the pass asks for another one next
    // frame.
    startsPending_ = false;
    const uint64_t last = components_.size();  // the newest component that may start now
    std::erase(ready_, nullptr);
    // Erasing the nulls moved the entries, and TearDown relies on these indexes.
    for (size_t k = 0; k < ready_.size(); ++k) ready_[k]->readyAt_ = k;
    readyTaken_ = 0;
    startBatch_.clear();
    TakeReady(0, last);
    auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
    std::sort(startBatch_.begin(), startBatch_.end(), byOrder);
    for (size_t k = 0; k < startBatch_.size(); ++k) {
        Component* c = startBatch_[k];
        // One skipped as inactive has left the queue with readyAt_ reset, so MayStart can queue it
        // again.
        if (c->started_ || !c->awoken_ || !c->GetNode().ActiveInHierarchy()) continue;
        // Started and ticking are set before the callback, so a Sleep inside Start really takes
        // the component off the lists.
        c->started_ = true;
        SetTicking(*c, true);
        Guarded("Start", [&] { c->Start(); });
        const size_t before = startBatch_.size();
        // If order 3 makes 2 and 6 ready, 6 joins this pass and 2 waits for the next. Only the
        // part of the batch not yet run is sorted again.
        TakeReady(c->order_, last);
        if (startBatch_.size() != before)
            std::sort(startBatch_.begin() + static_cast<std::ptrdiff_t>(k) + 1, startBatch_.end(),
                      byOrder);
    }
    startBatch_.clear();
}

template <class F>
void Scene::ForEachTicking(const std::vector<Component*>& list, F&& f) {
    // A call may start or stop the ticking of others: the walk then goes on after the component
    // it called, in creation order, so it sees every component that ticks when it gets there.
    for (size_t k = 0; k < list.size();) {
        Component& c = *list[k];
        // Copied beforehand, as the call may take the component off the list. If 5 leaves 2, 5, 9,
        // the search for the first order above 5 finds 9.
        const uint64_t order = c.order_;
        tickListsChanged_ = false;
        if (c.enabled) f(c);
        if (!tickListsChanged_) {
            ++k;
            continue;
        }
        k = static_cast<size_t>(
            std::upper_bound(list.begin(), list.end(), order,
                             [](uint64_t o, const Component* x) { return o < x->order_; }) -
            list.begin());
    }
}

void Scene::ResumeDue() {
    if (time_.time + kTimeSlack < earliestWake_) return;
    // Routines started during the pass lie beyond this count and have already run to their first
    // wait. Slots are reaped only afterwards, so the indexes hold.
    const size_t waiting = routines_.size();
    for (size_t i = 0; i < waiting; ++i) {
        const RoutineSlot& slot = routines_[i];
        if (slot.stopped || !slot.handle) continue;
        const auto& p = slot.handle.promise();
        if (p.wakeFrame <= time_.frameCount && time_.time + kTimeSlack >= p.wakeTime) Resume(i);
    }
    // Recomputed from all live waits, including those just begun by the routines resumed above.
    earliestWake_ = std::numeric_limits<double>::infinity();
    for (const RoutineSlot& slot : routines_)
        if (!slot.stopped && slot.handle)
            earliestWake_ = std::min(earliestWake_, slot.handle.promise().wakeTime);
}

// Renumbers once at least half the slots are null: 50 live of 100 compacts, 51 does not. Relative
// order is kept, so the ticking lists remain sorted.
void Scene::Compact() {
    if (liveComponents_ * 2 > components_.size() || !pendingWake_.empty()) return;
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->order_ = i + 1;
}

void Scene::Tick(float deltaTime) {
    // 1. Time.
    time_.unscaledDeltaTime = deltaTime;
    // Alarm times, waits and delayed destruction follow the scaled clock. At a scale of 0 they
    // stand still, yet a wait for the next frame still ends because frameCount moves on.
    time_.deltaTime = deltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += deltaTime;
    ++time_.frameCount;

    // 2. Input, and the pointer events on UI elements.
    input_.Latch(pointerEvents_);
    // Needs the new time and the keys just latched, and precedes Update so that a woken component
    // can tick in this frame.
    RingAlarms();
    input_.sceneTicking_ = true;
    for (auto& ev : pointerEvents_) {
        Node* target = ev.target.Get();
        if (!target || !target->ActiveInHierarchy()) continue;
        // Weak references, because a handler may destroy its node or change the component list
        // being walked.
        std::vector<Ref<Component>> comps;
        for (auto& c : target->components_) comps.emplace_back(c.get());
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c) continue;
            Guarded("Pointer", [&] {
                switch (ev.kind) {
                    case Input::PointerKind::Down:
                        c->OnPointerDown();
                        break;
                    case Input::PointerKind::Up:
                        c->OnPointerUp();
                        break;
                    case Input::PointerKind::Exit:
                        c->OnPointerExit();
                        break;
                }
            });
        }
    }

    // 3. Start, for components not started yet.
    StartPending();

    // 4. Update, of the components that have one.
    ForEachTicking(updating_, [&](Component& c) { Guarded("Update", [&] { c.Update(); }); });

    // 5. Routines whose wait has elapsed, in the order they were started.
    ResumeDue();
    ReapStoppedRoutines();

    // 6. Systems (tweens).
    for (size_t i = 0; i < systemList_.size(); ++i) systemList_[i]->Advance(time_.deltaTime);

    // 7. LateUpdate.
    ForEachTicking(lateUpdating_,
                   [&](Component& c) { Guarded("LateUpdate", [&] { c.LateUpdate(); }); });

    // 8. Destruction, including what OnDestroy handlers ask for in turn.
    DestroyDueNodes();
    // Teardown has stopped the routines of destroyed components, whose slots still point to those
    // owners.
    ReapStoppedRoutines();
    Compact();
    input_.sceneTicking_ = false;
}

}  // namespace engine
