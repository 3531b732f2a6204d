#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSystem.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace engine {

// The scene: the node tree, the component lifecycle and the frame loop. It never draws; a
// renderer reads the tree after each Tick.
//
// One Tick(dt):
//   1. time advances;
//   2. input is latched, the sleepers whose time or key has come wake, pointer events are
//      delivered;
//   3. Start of components not yet started;  4. Update;  5. due routines resume;
//   6. systems advance (tweens);  7. LateUpdate;  8. requested destructions are carried out.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Nodes.
    Node& Root() { return *root_; }
    Node& CreateNode(std::string name, Node* parent = nullptr);
    Node& Instantiate(const Template& tmpl, Node* parent = nullptr, std::string name = "");
    // Destruction takes effect at the end of the frame, or at the end of the first frame at
    // which delaySeconds of game time have passed. Asking twice keeps the earlier moment.
    void Destroy(Node& node, float delaySeconds = 0);
    Node* FindByName(const std::string& name) const;
    // Grows whenever the tree changes shape: a node made, moved, reordered, shown or hidden,
    // given a component, or removed. What depends on the shape alone holds while it stays.
    uint64_t TreeVersion() const { return treeVersion_; }

    // The frame loop.
    void Tick(float deltaTime);
    const Time& GetTime() const { return time_; }
    void SetTimeScale(float s) { time_.timeScale = s; }
    void SetTargetFrameRate(int fps) { time_.targetFrameRate = fps; }
    Input& GetInput() { return input_; }

    // Routines (normally reached through Component::StartRoutine).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    int RoutineCount() const { return static_cast<int>(routines_.size()); }

    // Systems, one per type, created on first use and kept for the scene's life.
    template <class T>
    T& GetSystem();

    // The gameplay stream of shared random floats (layout generation draws on it) and a
    // cosmetic stream for what only looks or sounds; only the first may change the game.
    Rng& Random() { return random_; }
    Rng& Cosmetic() { return cosmetic_; }
    float RandomValue() { return random_.NextFloat(); }

    // Screen and platform facts that the game may ask about.
    struct Platform {
        bool isIOS = false;  // false on every build we make; tests may flip it
        int screenWidth = 1080;
        int screenHeight = 1920;
    } platform;

    // Screen capture: the game asks, the front-end writes the file after drawing the frame.
    void RequestScreenCapture(std::string fileName) { captures_.push_back(std::move(fileName)); }
    std::vector<std::string> TakeScreenCaptureRequests() { return std::exchange(captures_, {}); }
    // Leaving the game: the game asks, the front-end ends after the frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    friend class Node;
    friend class Component;
    friend struct Routine::promise_type::Awaiter;
    struct RoutineSlot {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };

    void Register(Component& c);
    void Wake(Component& c);
    // Keeps the tick lists in step with a component's state: it ticks while it is started, awake,
    // and its node is active in the hierarchy and not torn down.
    void SetTicking(Component& c, bool ticks);
    void SetAsleep(Component& c, bool asleep);
    // Puts the component to sleep until the game time is past `time` or one of `keys` goes
    // down.
    void SetAlarm(Component& c, double time, KeySet keys);
    void ClearAlarm(Component& c);
    // Wakes the sleepers whose time or key has come.
    void RingAlarms();
    // The component may be able to start at the next pass (it woke, or its node came active).
    void MayStart(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void Compact();
    void DestroyNow(Node& node);
    void TearDown(Node& node);
    void MarkDestroyRequested(Node& node);
    void DestroyDue(const std::vector<Ref<Node>>& due);
    void Resume(size_t index);
    void ReapStoppedRoutines();
    template <class F>
    void Guarded(const char* what, F&& f);
    void StartPending();
    // Moves the ready components created after `after` and up to `last` into startBatch_.
    void TakeReady(uint64_t after, uint64_t last);
    template <class F>
    void ForEachTicking(const std::vector<Component*>& list, F&& f);
    void ResumeDue();
    void DestroyDueNodes();
    void Stopped(RoutineSlot& slot);

    std::unique_ptr<Node> root_;
    Time time_;
    Input input_;
    std::vector<Input::PointerEvent> pointerEvents_;  // those latched for this frame
    Rng random_;
    Rng cosmetic_;
    uint64_t nextOrder_ = 1;
    uint64_t treeVersion_ = 0;
    uint64_t nextRoutineId_ = 1;
    int instantiating_ = 0;
    bool tearingDown_ = false;
    std::vector<Component*> components_;  // creation order; null where destroyed
    size_t liveComponents_ = 0;           // the non-null entries of components_
    // The components that tick, in creation order: started, awake, on a node active in the
    // hierarchy, and with an Update (the first list) or a LateUpdate (the second) of their
    // class's own.
    std::vector<Component*> updating_, lateUpdating_;
    bool tickListsChanged_ = false;  // set whenever a component joins or leaves a tick list
    // Components that woke or whose node came active since the last start pass, in no order;
    // null where one was torn down since. Components that cannot start stay out of it, however
    // many there are (those waiting on inactive nodes), so a pass costs only what may start.
    std::vector<Component*> ready_;
    size_t readyTaken_ = 0;                // entries of ready_ that the running pass has looked at
    std::vector<Component*> startBatch_;   // what the running pass starts, in creation order
    bool startsPending_ = false;           // ready_ has gained an entry since the last pass
    std::vector<Component*> pendingWake_;  // created inside Instantiate
    std::vector<Component*> alarms_;       // sleepers with a time to wake, in no order
    double earliestAlarm_ = Node::kNever;  // no alarm rings before this game time
    KeySet alarmKeys_;                     // nor before one of these keys goes down
    std::vector<RoutineSlot> routines_;    // start order
    double earliestWake_ = 0;              // no routine wakes before this game time
    size_t stoppedSlots_ = 0;              // slots that are stopped and not yet reaped
    std::vector<Ref<Node>> destroys_;      // nodes with a destruction time (Node::destroyAt_)
    double earliestDestroy_ = Node::kNever;  // no node in destroys_ is due before this game time
    std::vector<std::string> captures_;
    bool quitRequested_ = false;
    std::vector<std::unique_ptr<SceneSystem>> systemList_;
    std::unordered_map<std::type_index, SceneSystem*> systems_;
};

template <class T>
T& Scene::GetSystem() {
    auto it = systems_.find(typeid(T));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    systems_[typeid(T)] = sys.get();
    systemList_.push_back(std::move(sys));
    return ref;
}

}  // namespace engine
