#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "support/SceneRunner.h"

using namespace engine;

namespace {

// Records every lifecycle call with the frame it happened in.
struct Journal {
    std::vector<std::string> lines;
    void Add(const Scene& s, const std::string& who, const std::string& what) {
        lines.push_back(who + ":" + what + "@" + std::to_string(s.GetTime().frameCount));
    }
    bool Has(const std::string& l) const {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& l : lines)
            if (l.find(what) != std::string::npos) ++n;
        return n;
    }
};

struct Probe : Component {
    Journal* j;
    std::string name;
    Probe(Journal& journal, std::string n) : j(&journal), name(std::move(n)) {}
    void Awake() override { j->Add(GetScene(), name, "Awake"); }
    void OnEnable() override { j->Add(GetScene(), name, "OnEnable"); }
    void Start() override { j->Add(GetScene(), name, "Start"); }
    void Update() override { j->Add(GetScene(), name, "Update"); }
    void LateUpdate() override { j->Add(GetScene(), name, "LateUpdate"); }
    void OnDisable() override { j->Add(GetScene(), name, "OnDisable"); }
    void OnDestroy() override { j->Add(GetScene(), name, "OnDestroy"); }
};

// Creates another probe from inside its Update, once.
struct Spawner : Component {
    Journal* j;
    explicit Spawner(Journal& journal) : j(&journal) {}
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        GetScene().CreateNode("child").AddComponent<Probe>(*j, "late");
    }
};

struct Stepper : Component {
    std::vector<std::string>* out;
    explicit Stepper(std::vector<std::string>& o) : out(&o) {}
    Routine Steps(float wait) {
        out->push_back("begin@" + std::to_string(GetScene().GetTime().frameCount));
        co_await WaitSeconds{wait};
        out->push_back("after-wait@" + std::to_string(GetScene().GetTime().frameCount));
        co_await WaitFrame{};
        out->push_back("after-frame@" + std::to_string(GetScene().GetTime().frameCount));
    }
};

}  // namespace

TEST(EngineLifecycle, StartRunsBeforeFirstUpdateAndNextFrameForLateObjects) {
    Journal j;  // outlives the scene, whose teardown still reports to it
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& a = scene.CreateNode("a");
    a.AddComponent<Probe>(j, "a");
    a.AddComponent<Spawner>(j);
    EXPECT_TRUE(j.Has("a:Awake@0"));
    EXPECT_TRUE(j.Has("a:OnEnable@0"));
    run.Frame();
    EXPECT_TRUE(j.Has("a:Start@1"));
    EXPECT_TRUE(j.Has("a:Update@1"));
    // The probe created during frame 1 wakes at once but starts and updates only in frame 2.
    EXPECT_TRUE(j.Has("late:Awake@1"));
    EXPECT_FALSE(j.Has("late:Start@1"));
    EXPECT_FALSE(j.Has("late:Update@1"));
    run.Frame();
    EXPECT_TRUE(j.Has("late:Start@2"));
    EXPECT_TRUE(j.Has("late:Update@2"));
}

TEST(EngineLifecycle, CallsComeInCreationOrder) {
    Journal j;  // outlives the scene, whose teardown still reports to it
    Scene scene;
    testing_support::SceneRunner run(scene);
    for (const char* n : {"first", "second", "third"})
        scene.CreateNode(n).AddComponent<Probe>(j, n);
    run.Frame();
    std::vector<std::string> updates;
    for (auto& l : j.lines)
        if (l.find(":Update@") != std::string::npos) updates.push_back(l.substr(0, l.find(':')));
    EXPECT_EQ(updates, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(EngineLifecycle, DestroyedNodeLivesUntilTheEndOfTheFrame) {
    Journal j;  // outlives the scene, whose teardown still reports to it
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& doomed = scene.CreateNode("doomed");
    doomed.AddComponent<Probe>(j, "doomed");
    Node& child = scene.CreateNode("kid", &doomed);
    child.AddComponent<Probe>(j, "kid");
    run.Frame();
    Ref<Node> ref(&doomed);
    scene.Destroy(doomed);
    EXPECT_TRUE(doomed.IsDestroyRequested());
    EXPECT_TRUE(child.IsDestroyRequested());
    EXPECT_EQ(scene.FindByName("doomed"), &doomed);
    run.Frame();
    // Still updated in the frame of the request; destroyed children first at its end.
    EXPECT_TRUE(j.Has("doomed:Update@2"));
    EXPECT_TRUE(j.Has("doomed:LateUpdate@2"));
    auto kid = std::find(j.lines.begin(), j.lines.end(), "kid:OnDestroy@2");
    auto parent = std::find(j.lines.begin(), j.lines.end(), "doomed:OnDestroy@2");
    ASSERT_NE(kid, j.lines.end());
    ASSERT_NE(parent, j.lines.end());
    EXPECT_LT(kid, parent);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.FindByName("doomed"), nullptr);
}

TEST(EngineLifecycle, DelayedDestroyWaitsForItsTime) {
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& n = scene.CreateNode("n");
    Ref<Node> ref(&n);
    scene.Destroy(n, 0.5f);
    EXPECT_FALSE(n.IsDestroyRequested());
    run.Frames(59);
    EXPECT_TRUE(ref);
    run.Frame();  // 60 frames of 1/120 s make 0.5 s
    EXPECT_FALSE(ref);
}

TEST(EngineLifecycle, OnEnableFiresOnEveryActivation) {
    Journal j;  // outlives the scene, whose teardown still reports to it
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& parent = scene.CreateNode("parent");
    Node& child = scene.CreateNode("child", &parent);
    child.AddComponent<Probe>(j, "c");
    parent.SetActive(false);
    parent.SetActive(true);
    child.SetActive(false);
    child.SetActive(true);
    EXPECT_EQ(j.Count("c:OnEnable"), 3);
    EXPECT_EQ(j.Count("c:OnDisable"), 2);
    // A node under an inactive parent is not active, and does not start.
    parent.SetActive(false);
    run.Frame();
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(j.Count("c:Start"), 0);
    parent.SetActive(true);
    run.Frame();
    EXPECT_EQ(j.Count("c:Start"), 1);
}

TEST(EngineLifecycle, InstantiateWakesAfterTheWholeTreeIsBuilt) {
    Scene scene;
    struct SeesChild : Component {
        bool sawChild = false;
        void Awake() override { sawChild = GetNode().Find("visual") != nullptr; }
    };
    Template tmpl = [](Node& root) {
        root.AddComponent<SeesChild>();
        root.GetScene().CreateNode("visual", &root);
    };
    Node& made = scene.Instantiate(tmpl, nullptr, "made");
    EXPECT_TRUE(made.GetComponent<SeesChild>()->sawChild);
}

// The frame visits only the components whose class has an Update or a LateUpdate (its own or
// inherited from a base that has one), and visits them in creation order among the rest.
TEST(EngineFrame, UpdatesComeInCreationOrderWhateverTheQuietComponentsBetween) {
    struct Quiet : Component {
        Journal* j;
        std::string name;
        Quiet(Journal& journal, std::string n) : j(&journal), name(std::move(n)) {}
        void Start() override { j->Add(GetScene(), name, "Start"); }
    };
    struct InheritsUpdate : Probe {
        using Probe::Probe;
    };
    struct LateOnly : Component {
        Journal* j;
        explicit LateOnly(Journal& journal) : j(&journal) {}
        void LateUpdate() override { j->Add(GetScene(), "lateOnly", "LateUpdate"); }
    };
    Journal j;
    Scene scene;
    testing_support::SceneRunner run(scene);
    scene.CreateNode("a").AddComponent<Probe>(j, "a");
    scene.CreateNode("q").AddComponent<Quiet>(j, "q");
    scene.CreateNode("b").AddComponent<InheritsUpdate>(j, "b");
    scene.CreateNode("l").AddComponent<LateOnly>(j);
    scene.CreateNode("c").AddComponent<Probe>(j, "c");
    j.lines.clear();
    run.Frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:Start@1", "q:Start@1", "b:Start@1", "c:Start@1",
                                                 "a:Update@1", "b:Update@1", "c:Update@1",
                                                 "a:LateUpdate@1", "b:LateUpdate@1",
                                                 "lateOnly:LateUpdate@1", "c:LateUpdate@1"}));
}

// Components that could not start (inactive, or created during the frame) start on the first
// frame they can, in creation order; one destroyed before it started never starts; and the
// order survives the scene dropping the slots of destroyed components.
TEST(EngineFrame, StartsWaitForActivityAndKeepCreationOrder) {
    Journal j;
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& hidden = scene.CreateNode("hidden");
    hidden.SetActive(false);
    std::vector<Node*> doomed;
    for (int k = 0; k < 8; ++k) doomed.push_back(&scene.CreateNode("doomed"));
    for (Node* n : doomed) n->AddComponent<Probe>(j, "doomed");
    scene.CreateNode("x", &hidden).AddComponent<Probe>(j, "x");
    scene.CreateNode("y").AddComponent<Probe>(j, "y");
    scene.CreateNode("z", &hidden).AddComponent<Probe>(j, "z");
    Node& never = scene.CreateNode("never", &hidden);
    never.AddComponent<Probe>(j, "never");
    for (Node* n : doomed) scene.Destroy(*n);
    scene.Destroy(never);
    run.Frame();  // the destroyed slots outnumber the living ones: the scene compacts them
    EXPECT_EQ(j.Count("doomed:Start"), 8);
    EXPECT_TRUE(j.Has("y:Start@1"));
    EXPECT_EQ(j.Count("x:Start") + j.Count("z:Start"), 0);
    // Destroyed under an inactive parent before it could start: it never starts.
    EXPECT_TRUE(j.Has("never:OnDestroy@1"));
    EXPECT_EQ(j.Count("never:Start") + j.Count("never:OnEnable"), 0);
    hidden.SetActive(true);
    j.lines.clear();
    run.Frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"x:Start@2", "z:Start@2", "x:Update@2",
                                                 "y:Update@2", "z:Update@2", "x:LateUpdate@2",
                                                 "y:LateUpdate@2", "z:LateUpdate@2"}));
}

// A component that turns nodes on and off in its Start or its Update: within that same pass,
// what it turned on is visited only if it comes later in creation order, and what it turned off
// is not visited; what it turned on earlier in the order waits for the next pass.
TEST(EngineFrame, ChangesMadeDuringAPassReachOnlyWhatComesLaterInIt) {
    struct Switch : Probe {
        bool inStart;
        std::vector<std::pair<Node*, bool>> flips;
        Switch(Journal& journal, std::string n, bool start)
            : Probe(journal, std::move(n)), inStart(start) {}
        void Flip() {
            for (auto [node, active] : std::exchange(flips, {})) node->SetActive(active);
        }
        void Start() override {
            Probe::Start();
            if (inStart) Flip();
        }
        void Update() override {
            Probe::Update();
            if (!inStart) Flip();
        }
    };
    Journal j;
    Scene scene;
    testing_support::SceneRunner run(scene);
    auto probe = [&](const char* name) -> Node& {
        Node& n = scene.CreateNode(name);
        n.AddComponent<Probe>(j, name);
        return n;
    };
    Node& e = probe("e");
    probe("a");
    auto& updateSwitch = scene.CreateNode("s").AddComponent<Switch>(j, "s", false);
    Node& b = probe("b");
    Node& c = probe("c");
    run.Frame();
    e.SetActive(false);
    c.SetActive(false);
    updateSwitch.flips = {{&e, true}, {&c, true}, {&b, false}};
    j.lines.clear();
    run.Frame();
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"a:Update@2", "s:Update@2", "e:OnEnable@2", "c:OnEnable@2",
                                        "b:OnDisable@2", "c:Update@2", "e:LateUpdate@2",
                                        "a:LateUpdate@2", "s:LateUpdate@2", "c:LateUpdate@2"}));

    Node& p = scene.CreateNode("p");
    p.SetActive(false);
    p.AddComponent<Probe>(j, "p");
    auto& startSwitch = scene.CreateNode("t").AddComponent<Switch>(j, "t", true);
    Node& q = scene.CreateNode("q");
    q.SetActive(false);
    q.AddComponent<Probe>(j, "q");
    probe("r");
    startSwitch.flips = {{&p, true}, {&q, true}};
    j.lines.clear();
    run.Frame();
    run.Frame();
    const auto starts = [&] {
        std::vector<std::string> out;
        for (const std::string& l : j.lines)
            if (l.find(":Start@") != std::string::npos) out.push_back(l);
        return out;
    };
    EXPECT_EQ(starts(),
              (std::vector<std::string>{"t:Start@3", "q:Start@3", "r:Start@3", "p:Start@4"}));
}

// A sleeping component is passed by until it is woken. Woken by one that ticks before it in a
// pass, it takes its turn in that pass; woken later, it waits for the next pass. It sleeps on
// through its node going off and on, and it still starts while asleep.
TEST(EngineFrame, SleepersAreSkippedUntilWokenAndThenKeepTheirPlace) {
    struct Waker : Probe {
        std::vector<Component*> wake, sleep;
        using Probe::Probe;
        void Update() override {
            Probe::Update();
            for (Component* c : std::exchange(wake, {})) c->WakeUp();
            for (Component* c : std::exchange(sleep, {})) c->Sleep();
        }
    };
    Journal j;
    Scene scene;
    testing_support::SceneRunner run(scene);
    auto& before = scene.CreateNode("before").AddComponent<Probe>(j, "before");
    auto& waker = scene.CreateNode("w").AddComponent<Waker>(j, "w");
    Node& afterNode = scene.CreateNode("after");
    auto& after = afterNode.AddComponent<Probe>(j, "after");
    before.Sleep();
    after.Sleep();
    run.Frame();
    EXPECT_TRUE(j.Has("before:Start@1"));
    EXPECT_TRUE(j.Has("after:Start@1"));
    EXPECT_EQ(j.Count("before:Update") + j.Count("after:Update"), 0);

    afterNode.SetActive(false);
    afterNode.SetActive(true);
    run.Frame();
    EXPECT_EQ(j.Count("after:Update"), 0) << "coming active again does not wake it";

    waker.wake = {&before, &after};
    j.lines.clear();
    run.Frame();
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"w:Update@3", "after:Update@3", "before:LateUpdate@3",
                                        "w:LateUpdate@3", "after:LateUpdate@3"}));
    j.lines.clear();
    run.Frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"before:Update@4", "w:Update@4", "after:Update@4",
                                                 "before:LateUpdate@4", "w:LateUpdate@4",
                                                 "after:LateUpdate@4"}));

    // Put to sleep by one before it, it misses its turn at once.
    waker.sleep = {&after};
    j.lines.clear();
    run.Frame();
    EXPECT_EQ(j.Count("after:"), 0);
}

// A sleeper with an alarm wakes as the frame in which its time has passed or its key went down
// begins, and takes its turn in that frame among the others; whatever happens to it before
// then (woken, put to sleep again, destroyed) ends the wait.
TEST(EngineFrame, AlarmsWakeASleeperOnTheFrameItsTimeHasPassedOrItsKeyWentDown) {
    // Frames of 0.25 s: frame n ends at n / 4 s. The alarm is set after frame 1, M goes down in
    // frame 6, and `wakes` is the frame of the sleeper's next Update (0: none up to frame 12).
    struct Case {
        const char* name;
        std::function<void(Probe&)> sleep;
        int wakes;
    };
    const Case cases[] = {
        {"at a time", [](Probe& p) { p.SleepUntil(1.0); }, 5},  // frame 4 is at it, not past it
        {"at a key", [](Probe& p) { p.SleepUntilKeyDown(KeyCode::M); }, 6},
        {"at another key", [](Probe& p) { p.SleepUntilKeyDown(KeyCode::F3); }, 0},
        {"the later alarm holds",
         [](Probe& p) {
             p.SleepUntil(0.5);
             p.SleepUntil(2.0);
         },
         9},
        {"the key holds the time off",
         [](Probe& p) {
             p.SleepUntil(0.5);
             p.SleepUntilKeyDown(KeyCode::M);
         },
         6},
        {"woken and asleep again",
         [](Probe& p) {
             p.SleepUntil(0.5);
             p.WakeUp();
             p.Sleep();
         },
         0},
        {"destroyed",
         [](Probe& p) {
             p.SleepUntil(1.0);
             p.GetScene().Destroy(p.GetNode());
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        Scene scene;
        testing_support::SceneRunner run(scene, 0.25f);
        scene.CreateNode("a").AddComponent<Probe>(j, "a");
        auto& sleeper = scene.CreateNode("s").AddComponent<Probe>(j, "s");
        scene.CreateNode("b").AddComponent<Probe>(j, "b");
        run.Frame();
        c.sleep(sleeper);
        j.lines.clear();
        for (int frame = 2; frame <= 12; ++frame) {
            if (frame == 6) scene.GetInput().KeyDown(KeyCode::M);
            if (frame == 7) scene.GetInput().KeyUp(KeyCode::M);
            run.Frame();
        }
        std::vector<std::string> updates;
        for (const std::string& l : j.lines)
            if (l.find(":Update@") != std::string::npos) updates.push_back(l);
        const auto first = std::find_if(updates.begin(), updates.end(),
                                        [](const std::string& l) { return l[0] == 's'; });
        if (c.wakes == 0) {
            EXPECT_EQ(first, updates.end());
            continue;
        }
        ASSERT_NE(first, updates.end());
        const std::string at = "@" + std::to_string(c.wakes);
        EXPECT_EQ(*first, "s:Update" + at);
        ASSERT_NE(first, updates.begin());
        EXPECT_EQ(*(first - 1), "a:Update" + at) << "it takes its own turn";
        EXPECT_EQ(*(first + 1), "b:Update" + at);
    }
}

// Activity in the hierarchy is kept on each node; it must always agree with a walk up the
// parents, whatever order nodes are deactivated, activated and moved in, and a parent's
// OnEnable already sees its children active.
TEST(EngineFrame, CachedActivityAgreesWithTheParentsAfterEveryChange) {
    struct SeesChildActive : Component {
        bool sawActive = false;
        void OnEnable() override {
            if (GetNode().ChildCount() > 0) sawActive = GetNode().Child(0)->ActiveInHierarchy();
        }
    };
    Scene scene;
    std::vector<Node*> nodes;
    for (int k = 0; k < 7; ++k)
        nodes.push_back(
            &scene.CreateNode("n", k == 0 ? nullptr : nodes[static_cast<size_t>((k - 1) / 2)]));
    auto& watcher = nodes[1]->AddComponent<SeesChildActive>();
    const auto walk = [](const Node& n) {
        for (const Node* p = &n; p; p = p->Parent())
            if (!p->ActiveSelf()) return false;
        return true;
    };
    Rng rng(3);
    for (int step = 0; step < 400; ++step) {
        Node& n = *nodes[static_cast<size_t>(rng.Next(7))];
        if (rng.Next(3) == 0) {
            Node& parent = *nodes[static_cast<size_t>(rng.Next(7))];
            n.SetParent(rng.Next(4) == 0 ? nullptr : &parent, rng.Next(2) == 0);
        } else {
            n.SetActive(!n.ActiveSelf());
        }
        for (const Node* m : nodes) ASSERT_EQ(m->ActiveInHierarchy(), walk(*m)) << "step " << step;
    }
    for (Node* m : nodes) m->SetParent(nullptr);
    nodes[2]->SetParent(nodes[1]);
    nodes[2]->SetActive(true);
    nodes[1]->SetActive(false);
    nodes[1]->SetActive(true);
    EXPECT_TRUE(watcher.sawActive);
}

TEST(EngineRoutines, RunAtOnceToFirstWaitAndResumeOnTheRightFrame) {
    std::vector<std::string> out;
    Scene scene;
    testing_support::SceneRunner run(scene);
    auto& s = scene.CreateNode("s").AddComponent<Stepper>(out);
    run.Frame();  // now in frame 1
    s.StartRoutine(s.Steps(0.2f));
    EXPECT_EQ(out, std::vector<std::string>{"begin@1"});
    run.Frames(23);
    EXPECT_EQ(out.size(), 1u);
    run.Frame();  // frame 25: 24 frames of 1/120 s = 0.2 s after frame 1
    EXPECT_EQ(out.back(), "after-wait@25");
    run.Frame();
    EXPECT_EQ(out.back(), "after-frame@26");
}

TEST(EngineRoutines, ZeroWaitStillWaitsOneFrame) {
    std::vector<std::string> out;
    Scene scene;
    testing_support::SceneRunner run(scene);
    auto& s = scene.CreateNode("s").AddComponent<Stepper>(out);
    s.StartRoutine(s.Steps(0));
    EXPECT_EQ(out.size(), 1u);
    run.Frame();
    EXPECT_EQ(out.back(), "after-wait@1");
}

TEST(EngineRoutines, StopWithOwnerDestroyedOrNodeDeactivatedOrStopRoutine) {
    struct Case {
        const char* name;
        void (*stop)(Scene&, Node&, Stepper&, RoutineHandle);
    };
    const Case cases[] = {
        {"destroy", [](Scene& sc, Node& n, Stepper&, RoutineHandle) { sc.Destroy(n); }},
        {"deactivate parent",
         [](Scene&, Node& n, Stepper&, RoutineHandle) { n.Parent()->SetActive(false); }},
        {"stop routine", [](Scene&, Node&, Stepper& s, RoutineHandle h) { s.StopRoutine(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> out;
        Scene scene;
        testing_support::SceneRunner run(scene);
        Node& holder = scene.CreateNode("holder");
        Node& n = scene.CreateNode("n", &holder);
        auto& s = n.AddComponent<Stepper>(out);
        RoutineHandle h = s.StartRoutine(s.Steps(0.1f));
        EXPECT_TRUE(scene.IsRoutineRunning(h));
        c.stop(scene, n, s, h);
        run.Seconds(1.0);
        EXPECT_EQ(out.size(), 1u);
        EXPECT_FALSE(scene.IsRoutineRunning(h));
        EXPECT_EQ(scene.RoutineCount(), 0);
    }
}

TEST(EngineRoutines, DestroyedOwnerKeepsRunningUntilTheEndOfThatFrame) {
    std::vector<std::string> out;
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& n = scene.CreateNode("n");
    auto& s = n.AddComponent<Stepper>(out);
    s.StartRoutine(s.Steps(0));
    scene.Destroy(n);
    run.Frame();  // the routine resumes at step 5, before the node goes at step 8
    EXPECT_EQ(out.back(), "after-wait@1");
    run.Frame();
    EXPECT_EQ(out.size(), 2u);
}

TEST(EngineRoutines, NotStartedOnAnInactiveNode) {
    std::vector<std::string> out;
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& n = scene.CreateNode("n");
    auto& s = n.AddComponent<Stepper>(out);
    n.SetActive(false);
    EXPECT_FALSE(s.StartRoutine(s.Steps(0)));
    EXPECT_TRUE(out.empty());
}

TEST(EngineRoutines, FailingRoutineIsLoggedAndStops) {
    struct Thrower : Component {
        Routine Boom() {
            co_await WaitFrame{};
            throw std::runtime_error("bad state");
        }
    };
    Scene scene;
    testing_support::SceneRunner run(scene);
    auto& t = scene.CreateNode("t").AddComponent<Thrower>();
    t.StartRoutine(t.Boom());
    run.Frame();
    EXPECT_TRUE(run.Log().Contains("Routine failed: bad state"));
    EXPECT_EQ(scene.RoutineCount(), 0);
}

// A routine that ends without waiting leaves nothing behind, whether it ran alone, started
// others that wait on, or was started by a routine that the frame resumed; the others keep
// their order.
TEST(EngineRoutines, ThoseThatEndAtOnceLeaveNoSlot) {
    struct Nester : Component {
        std::vector<std::string> out;
        RoutineHandle quick;
        Routine Quick(std::string name) {
            out.push_back(name);
            co_return;
        }
        Routine Waits(std::string name) {
            co_await WaitFrame{};
            out.push_back(name);
        }
        Routine StartsOthers() {
            StartRoutine(Waits("inner"));
            quick = StartRoutine(Quick("inner-quick"));
            co_return;
        }
        Routine StartsLater() {
            co_await WaitFrame{};
            StartRoutine(Quick("later-quick"));
            StartRoutine(Waits("later"));
        }
    };
    Scene scene;
    testing_support::SceneRunner run(scene);
    auto& n = scene.CreateNode("n").AddComponent<Nester>();
    const RoutineHandle alone = n.StartRoutine(n.Quick("alone"));
    EXPECT_TRUE(alone);
    EXPECT_FALSE(scene.IsRoutineRunning(alone));
    EXPECT_EQ(scene.RoutineCount(), 0);
    n.StartRoutine(n.StartsLater());
    n.StartRoutine(n.StartsOthers());
    EXPECT_FALSE(scene.IsRoutineRunning(n.quick));
    run.Frame();
    run.Frame();
    EXPECT_EQ(n.out,
              (std::vector<std::string>{"alone", "inner-quick", "later-quick", "inner", "later"}));
    EXPECT_EQ(scene.RoutineCount(), 0);
}

// Frames of finished routines are handed to new ones: routines of two sizes, started and ended
// in overlapping waves, each keep their own locals to the end, so every one reports its own id
// once.
TEST(EngineRoutines, ReusedFramesKeepEveryLiveRoutinesLocals) {
    struct Counter : Component {
        std::vector<int> finished;
        Routine Small(int id, int frames) {
            for (int k = 0; k < frames; ++k) co_await WaitFrame{};
            finished.push_back(id);
        }
        Routine Large(int id, int frames) {
            std::array<int, 100> mine{};
            mine.fill(id);
            for (int k = 0; k < frames; ++k) co_await WaitFrame{};
            finished.push_back(mine.back());
        }
    };
    Scene scene;
    testing_support::SceneRunner run(scene);
    auto& c = scene.CreateNode("c").AddComponent<Counter>();
    std::vector<int> started;
    for (int wave = 0; wave < 6; ++wave) {
        for (int k = 0; k < 20; ++k) {
            const int id = wave * 100 + k;
            started.push_back(id);
            if (k % 2 == 0)
                c.StartRoutine(c.Small(id, 1 + k % 5));
            else
                c.StartRoutine(c.Large(id, 1 + k % 3));
        }
        run.Frame();
        run.Frame();
    }
    for (int k = 0; k < 6; ++k) run.Frame();
    std::sort(c.finished.begin(), c.finished.end());
    EXPECT_EQ(c.finished, started);
    EXPECT_EQ(scene.RoutineCount(), 0);
}

TEST(EngineNodes, WorldPositionFollowsParentsAndScale) {
    Scene scene;
    Node& parent = scene.CreateNode("p");
    parent.SetLocalPosition({10, 5, 0});
    parent.SetLocalScale({2, 2, 1});
    Node& child = scene.CreateNode("c", &parent);
    child.SetLocalPosition({1, -1, -2});
    EXPECT_EQ(child.WorldPosition(), (Vec3{12, 3, -2}));
    child.SetWorldPosition({0, 0, 0});
    EXPECT_EQ(child.LocalPosition(), (Vec3{-5, -2.5f, 0}));
    child.SetParent(nullptr, true);
    EXPECT_EQ(child.WorldPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(scene.Root().Find("c"), &child);
}

// A node right under the root and one further down take different roads to their world
// position; both count the root's own place and size, and every ancestor's on the way.
TEST(EngineNodes, WorldPositionCountsEveryAncestorUpToTheRoot) {
    Scene scene;
    scene.Root().SetLocalPosition({100, 0, 0});
    scene.Root().SetLocalScale({2, 2, 2});
    Node& a = scene.CreateNode("a");
    a.SetLocalPosition({1, 2, 3});
    a.SetLocalScale({3, 3, 3});
    Node& b = scene.CreateNode("b", &a);
    b.SetLocalPosition({1, 1, 1});
    b.SetLocalScale({0.5f, 0.5f, 0.5f});
    Node& c = scene.CreateNode("c", &b);
    c.SetLocalPosition({4, 4, 4});
    const struct {
        const Node* node;
        Vec3 world;
    } cases[] = {{&a, {102, 4, 6}}, {&b, {108, 10, 12}}, {&c, {120, 22, 24}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.node->Name());
        EXPECT_EQ(k.node->WorldPosition(), k.world);
    }
    c.SetWorldPosition({0, 0, 0});
    EXPECT_EQ(c.LocalPosition(), (Vec3{-36, -10 / 3.0f, -4}));
}

TEST(EngineNodes, FindSearchesDescendantsDepthFirst) {
    Scene scene;
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b", &a);
    Node& deep = scene.CreateNode("target", &b);
    scene.CreateNode("target", &a);  // a later sibling of b
    b.SetActive(false);
    EXPECT_EQ(a.Find("target"), &deep);
    EXPECT_EQ(a.Find("missing"), nullptr);
}

// A second base beside Component, first or second in the class, so that finding it moves the
// pointer one way or the other.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 0;
};
struct Plain : Component {};
struct TaggedAfter : Component, Tagged {};
struct TaggedBefore : Tagged, Component {};
struct DeeperTagged : TaggedAfter {
    double more = 0;
};

TEST(EngineNodes, GetComponentFindsABaseInEveryClassAgainAndAgain) {
    Scene scene;
    Node& plain = scene.CreateNode("plain");
    plain.AddComponent<Plain>();
    Node& after = scene.CreateNode("after", &plain);
    after.AddComponent<Plain>();
    Tagged& a = after.AddComponent<TaggedAfter>();
    Node& before = scene.CreateNode("before", &plain);
    Tagged& b = before.AddComponent<TaggedBefore>();
    Node& deeper = scene.CreateNode("deeper", &before);
    Tagged& d = deeper.AddComponent<DeeperTagged>();
    a.tag = 1;
    b.tag = 2;
    d.tag = 3;
    // The first round finds each class for the first time, the second finds it again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(plain.GetComponent<Tagged>(), nullptr);
        EXPECT_EQ(after.GetComponent<Tagged>(), &a);
        EXPECT_EQ(before.GetComponent<const Tagged>(), &b);
        EXPECT_EQ(deeper.GetComponent<Tagged>()->tag, 3);
        EXPECT_EQ(deeper.GetComponent<TaggedAfter>(), &d);
        EXPECT_EQ(before.GetComponent<TaggedAfter>(), nullptr);
        EXPECT_EQ(plain.GetComponentsInChildren<Tagged>(), (std::vector<Tagged*>{&a, &b, &d}));
    }
}

TEST(EngineInput, TapHoldAndReleaseAreLatchedPerFrame) {
    Scene scene;
    testing_support::SceneRunner run(scene);
    Input& in = scene.GetInput();
    in.KeyDown(KeyCode::UpArrow);
    EXPECT_FALSE(in.GetKey(KeyCode::UpArrow));  // nothing changes until the next frame
    run.Frame();
    EXPECT_TRUE(in.GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::UpArrow));
    run.Frame();
    EXPECT_TRUE(in.GetKey(KeyCode::UpArrow));
    EXPECT_FALSE(in.GetKeyDown(KeyCode::UpArrow));
    in.KeyUp(KeyCode::UpArrow);
    run.Frame();
    EXPECT_FALSE(in.GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::UpArrow));
    // A tap inside one frame is seen as pressed and held for that frame.
    in.KeyDown(KeyCode::Space);
    in.KeyUp(KeyCode::Space);
    run.Frame();
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    run.Frame();
    EXPECT_FALSE(in.GetKey(KeyCode::Space));
}

TEST(EngineInput, ButtonClicksOnlyWhenInteractiveAndNotLeft) {
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& node = scene.CreateNode("button");
    auto& button = node.AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    Input& in = scene.GetInput();
    in.Click(node);
    run.Frame();
    EXPECT_EQ(clicks, 1);
    in.PointerDown(node);
    in.PointerExit(node);
    in.PointerUp(node);
    run.Frame();
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    in.Click(node);
    run.Frame();
    EXPECT_EQ(clicks, 1);
}

// The observer hears what the front-end fed, in the frame that latches it, and not the presses
// the scene's own components make (a replay feeds the first and gets the second by itself).
TEST(EngineInput, TheObserverHearsTheFrontEndOnly) {
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& target = scene.CreateNode("target");
    target.AddComponent<Button>().AddListener([] {});
    struct Presser : Component {
        Node* target = nullptr;
        void Update() override {
            if (GetScene().GetInput().GetKeyDown(KeyCode::Return))
                GetScene().GetInput().Click(*target);
        }
    };
    scene.CreateNode("presser").AddComponent<Presser>().target = &target;
    std::vector<std::string> heard;
    Input& in = scene.GetInput();
    in.SetObserver([&](const Input::Latched& e) {
        heard.push_back(std::to_string(scene.GetTime().frameCount) + ":" +
                        std::to_string(static_cast<int>(e.kind)) + (e.target ? "@target" : ""));
    });
    in.KeyDown(KeyCode::Return);
    run.Frame();  // the presser clicks the target...
    in.KeyUp(KeyCode::Return);
    run.Frame();  // ...which this frame latches, unheard
    in.Click(target);
    run.Frame();
    using K = Input::Latched::Kind;
    auto line = [](int frame, K kind, bool onTarget) {
        return std::to_string(frame) + ":" + std::to_string(static_cast<int>(kind)) +
               (onTarget ? "@target" : "");
    };
    EXPECT_EQ(heard, (std::vector<std::string>{line(1, K::KeyDown, false), line(2, K::KeyUp, false),
                                               line(3, K::PointerDown, true),
                                               line(3, K::PointerUp, true)}));
}

TEST(EngineDrawingModel, AnimatorKeepsARunningStateUnlessRestarted) {
    Scene scene;
    testing_support::SceneRunner run(scene);
    auto& anim = scene.CreateNode("a").AddComponent<Animator>();
    anim.Play("walk");
    run.Frames(10);
    anim.Play("walk");
    EXPECT_EQ(anim.PlayCount(), 1);
    anim.Play("walk", -1, 0);
    EXPECT_EQ(anim.PlayCount(), 2);
    EXPECT_DOUBLE_EQ(anim.StateStartTime(), scene.GetTime().time);
    anim.SetTrigger("big");
    EXPECT_EQ(anim.LastTrigger(), "big");
}

TEST(EngineDrawingModel, RectTransformResolvesAnchorsThroughParents) {
    Scene scene;
    Node& canvasNode = scene.CreateNode("canvas");
    auto& canvas = canvasNode.AddComponent<Canvas>();
    canvas.referenceWidth = 1000;
    canvas.referenceHeight = 2000;
    Node& panel = scene.CreateNode("panel", &canvasNode);
    auto& prt = panel.AddComponent<RectTransform>();
    prt.Stretch(100, 100, 0, 1000);  // lower half, 100 in from each side
    Node& icon = scene.CreateNode("icon", &panel);
    auto& irt = icon.AddComponent<RectTransform>();
    irt.Place({1, 1}, {-10, -10}, {50, 40}, {1, 1});
    EXPECT_EQ(prt.WorldRect(), (Rect{100, 0, 800, 1000}));
    EXPECT_EQ(irt.WorldRect(), (Rect{840, 950, 50, 40}));
    EXPECT_EQ(irt.LocalRect(), (Rect{-50, -40, 50, 40}));
}

TEST(EngineRandom, KnownAnswersAndRanges) {
    Rng a(42), b(42), c(43);
    uint32_t first = a.NextU32();
    EXPECT_EQ(first, b.NextU32());
    EXPECT_NE(first, c.NextU32());
    Rng r(7);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 30000; ++i) {
        int v = r.Next(3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[v];
        int w = r.Next(-2, 3);
        ASSERT_GE(w, -2);
        ASSERT_LT(w, 3);
        float f = r.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    for (int n : counts) EXPECT_NEAR(n, 10000, 400);
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(5, 5), 5);
}

TEST(EngineRandom, MatchesThePcg32ReferenceOutput) {
    // The reference implementation's demo: seed 42, stream 54.
    Rng r(42, 54);
    const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t e : expected) EXPECT_EQ(r.NextU32(), e);
}
