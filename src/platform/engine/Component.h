#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class Node;
class Scene;

// Behaviour or looks attached to a node. The scene calls the lifecycle hooks in creation
// order: Awake when created, OnEnable each time the node becomes active in the hierarchy,
// Start once before the first Update (the next frame for a component created during a frame),
// Update every frame, LateUpdate after all updates, routines and tweens, OnDisable, OnDestroy.
class Component : public Object {
public:
    ~Component() override = default;

    Node& GetNode() const { return *node_; }
    // Kept beside the node, as most components ask for it every frame.
    Scene& GetScene() const { return *scene_; }
    bool Started() const { return started_; }

    // A disabled component gets no Update or LateUpdate.
    bool enabled = true;

    // A component that has nothing to do in its Update and LateUpdate until something happens
    // to it leaves the frame while it sleeps: the frame passes it by at no cost. Whatever makes
    // it busy again wakes it; woken before its turn in a frame, it takes that turn.
    void Sleep();
    void WakeUp();
    // Sleeps until the first frame whose game time is past `time`, or until a frame in which
    // `key` goes down: it wakes as that frame's input is latched, so it takes its turn in it.
    // Sleep or WakeUp meanwhile cancels the alarm.
    void SleepUntil(double time);
    void SleepUntilKeyDown(KeyCode key);

    // Starts a routine owned by this component: its body runs at once up to the first wait.
    // It stops for good when this component is destroyed or its node is deactivated. On an
    // inactive node nothing is started and an empty handle is returned.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer events on the UI element that this component's node is, delivered when input is
    // latched at the start of a frame.
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerExit() {}

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    Scene* scene_ = nullptr;
    bool started_ = false;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool updates_ = false;        // its class has an Update of its own
    bool lateUpdates_ = false;    // its class has a LateUpdate of its own
    bool ticking_ = false;        // in the scene's tick lists
    bool asleep_ = false;         // kept out of them meanwhile
    bool alarmSet_ = false;       // it sleeps until one of the two below
    double alarmTime_ = 0;        // a game time
    KeySet alarmKeys_;            // keys going down
    uint64_t order_ = 0;          // creation order within the scene
    int routines_ = 0;            // routines it owns that have not stopped
    static constexpr size_t kNotReady = ~size_t{0};
    size_t readyAt_ = kNotReady;  // its entry in the scene's list of what may start
};

}  // namespace engine
