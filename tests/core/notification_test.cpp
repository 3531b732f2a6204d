/*
 * Drives the notification bus with named listeners that write to one shared journal, so a test can
 * compare who was called, and in what order, with a plain string. Post clears the journal, posts a
 * key and returns the names joined by spaces. The bus comes from NotificationCenter::Get() and
 * outlives the fixture, so it is cleared around every test. The trickier cases rest on one rule: a
 * post works on the list as it stood at its start, and changes made meanwhile count for posts that
 * start later.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/NotificationCenter.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"

using namespace Game;

namespace {

using Key = ENotificationMsgType;
constexpr Key kMove = Key::EMoveKeyDown;
constexpr Key kPlayerMove = Key::EPlayerMove;

// A subscriber that writes its name to the journal whenever it is called; `during` lets a test
// act from inside the post.
struct Listener {
    std::string name;
    std::vector<std::string>* journal;
    std::function<void(Notification&)> during;

    // The name is written before `during` runs. A nested post therefore logs after the listener
    // that started it, and a listener that throws still leaves its name behind.
    void Handle(Notification& n) {
        journal->push_back(name);
        if (during) during(n);
    }
    void Other(Notification&) { journal->push_back(name + ".Other"); }
    // Takes a const record, so its member pointer has another type than Handle's; the equality
    // test compares across the two.
    void Peek(const Notification&) { journal->push_back(name + ".Peek"); }

    // Builds a new delegate on each call. That is enough for unsubscribing, since delegates
    // compare by owner and handler.
    NotificationDelegate Delegate() { return NotificationDelegate::Bind(this, &Listener::Handle); }
};

class Bus : public ::testing::Test {
protected:
    void SetUp() override { bus.Clear(); }
    // Runs before the fixture's members are destroyed, so the bus lets go of its listener pointers
    // while listeners_ still exists.
    void TearDown() override { bus.Clear(); }

    Listener& Make(const std::string& name) {
        return listeners_.emplace_back(Listener{name, &journal, nullptr});
    }
    Listener& Subscribe(const std::string& name, Key key = kMove) {
        Listener& l = Make(name);
        bus.AddEventListener(key, l.Delegate());
        return l;
    }
    // Posts and returns who was called, in order, separated by spaces.
    std::string Post(Key key = kMove) {
        // Clearing here makes the result cover this post alone. Code running inside a listener
        // must post through bus directly, or it would wipe the outer post's entries.
        journal.clear();
        bus.PostDispatchEvent(key);
        return Called();
    }
    // Kept apart from Post because a post that throws returns no string, while the journal can
    // still be read afterwards.
    std::string Called() const {
        std::string out;
        for (const auto& name : journal) out += (out.empty() ? "" : " ") + name;
        return out;
    }

    NotificationCenter& bus = NotificationCenter::Get();
    std::vector<std::string> journal;

private:
    std::deque<Listener> listeners_;  // stable addresses: the bus holds pointers to them
};

}  // namespace

// Each script step: "+A" subscribes A.Handle, "-A" unsubscribes it, "+A.Other" / "-A.Other" the
// same owner's other handler, "*" drops the whole key.
TEST_F(Bus, SubscriptionBookkeeping) {
    struct Case {
        const char* script;
        const char* called;
        // Whether the key is still known after the script; removing its last listener drops it, as
        // "+A -A" shows.
        bool hasKey;
    };
    // Duplicates are kept and a removal takes the last equal entry: "+A +B +A -A" leaves "A B",
    // where taking the first would leave "B A". Removing something that is not there changes
    // nothing.
    const Case cases[] = {
        {"+A +B", "A B", true},
        {"+A -A", "", false},
        {"+A +A", "A A", true},
        {"+A +A -A", "A", true},
        {"+A +B +A -A", "A B", true},
        {"+A -B", "A", true},
        {"+A -A.Other", "A", true},
        {"+A +A.Other -A", "A.Other", true},
        {"+A +B *", "", false},
        {"-A", "", false},
        {"*", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        bus.Clear();
        Listener& a = Make("A");
        Listener& b = Make("B");
        std::istringstream steps(c.script);
        for (std::string step; steps >> step;) {
            if (step == "*") {
                bus.RemoveEventListener(kMove);
                continue;
            }
            Listener& who = step[1] == 'A' ? a : b;
            const auto handler = step.ends_with(".Other") ? &Listener::Other : &Listener::Handle;
            const auto listener = NotificationDelegate::Bind(&who, handler);
            if (step[0] == '+') bus.AddEventListener(kMove, listener);
            if (step[0] == '-') bus.RemoveEventListener(kMove, listener);
        }
        EXPECT_EQ(Post(), c.called);
        EXPECT_EQ(bus.HasEventListener(kMove), c.hasKey);
    }
}

TEST_F(Bus, KeysKeepSeparateLists) {
    Subscribe("A", kMove);
    Subscribe("B", kPlayerMove);
    EXPECT_EQ(Post(kMove), "A");
    EXPECT_EQ(Post(kPlayerMove), "B");
    EXPECT_FALSE(bus.HasEventListener(Key::EGuidShow));
    EXPECT_EQ(Post(Key::EGuidShow), "");
}

TEST_F(Bus, ListenersAreEqualBySameOwnerAndSameHandler) {
    Listener& a = Make("A");
    Listener& b = Make("B");
    const auto aHandle = NotificationDelegate::Bind(&a, &Listener::Handle);
    EXPECT_TRUE(aHandle == NotificationDelegate::Bind(&a, &Listener::Handle));
    EXPECT_FALSE(aHandle == NotificationDelegate::Bind(&b, &Listener::Handle));
    EXPECT_FALSE(aHandle == NotificationDelegate::Bind(&a, &Listener::Other));
    EXPECT_FALSE(aHandle == NotificationDelegate::Bind(&a, &Listener::Peek));
    EXPECT_TRUE(NotificationDelegate::Bind(&a, &Listener::Peek) ==
                NotificationDelegate::Bind(&a, &Listener::Peek));
}

TEST_F(Bus, ChangesDuringAPostWaitForTheNextPost) {
    Listener& a = Subscribe("A");
    Subscribe("B");
    Listener& d = Subscribe("D");
    Listener& c = Make("C");
    // A is called first and, while B and D are still to come, removes itself and D and adds C. The
    // running post still calls D and leaves C out; the next one gives "B C".
    a.during = [&](Notification&) {
        bus.RemoveEventListener(kMove, a.Delegate());
        bus.AddEventListener(kMove, c.Delegate());
        bus.RemoveEventListener(kMove, d.Delegate());
    };
    EXPECT_EQ(Post(), "A B D");
    EXPECT_EQ(Post(), "B C");
}

TEST_F(Bus, DroppingTheKeyDuringAPostStillCallsTheRest) {
    Subscribe("A").during = [&](Notification&) { bus.RemoveEventListener(kMove); };
    Subscribe("B");
    EXPECT_EQ(Post(), "A B");
    EXPECT_FALSE(bus.HasEventListener(kMove));
    EXPECT_EQ(Post(), "");
}

// A post walks the list in place: a clear-out of most of the list during the post (a floor
// unloading), a nested post of the same key, or the key dropped and subscribed anew must not
// shift what the outer post still has to call.
TEST_F(Bus, APostWalksTheListAsItStoodWhenItBegan) {
    struct Case {
        const char* what;
        std::function<void(Listener& first, std::vector<Listener*>& rest, Listener& late)> during;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"most listeners leave",
         [&](Listener&, std::vector<Listener*>& rest, Listener& late) {
             for (Listener* l : rest) bus.RemoveEventListener(kMove, l->Delegate());
             bus.AddEventListener(kMove, late.Delegate());
         },
         "A B C D E F", "A L"},
        {"a nested post of the same key drops one",
         [&](Listener&, std::vector<Listener*>& rest, Listener& late) {
             bus.AddEventListener(kMove, late.Delegate());
             // B is called twice in this round, by the nested post and then by the outer one, and
             // the flag lets the first call alone drop C. It sits behind a shared_ptr because a
             // lambda that is not mutable cannot change a bool captured by value.
             rest[0]->during = [&rest, dropped = std::make_shared<bool>(false),
                                this](Notification&) {
                 if (!std::exchange(*dropped, true))
                     bus.RemoveEventListener(kMove, rest[1]->Delegate());
             };
             // The nested post starts with L already added, so it calls A B C D E F L, with C
             // included although B has just dropped it. The outer post then goes on with B C D E F
             // and without L, which was added after it began.
             bus.PostDispatchEvent(kMove);
         },
         "A A B C D E F L B C D E F", "A B D E F L"},
        {"the key dropped and subscribed anew",
         [&](Listener& first, std::vector<Listener*>&, Listener& late) {
             bus.RemoveEventListener(kMove);
             bus.AddEventListener(kMove, late.Delegate());
             bus.AddEventListener(kMove, first.Delegate());
         },
         "A B C D E F", "L A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bus.Clear();
        Listener& first = Subscribe("A");
        std::vector<Listener*> rest;
        for (const char* n : {"B", "C", "D", "E", "F"}) rest.push_back(&Subscribe(n));
        Listener& late = Make("L");
        bool done = false;
        first.during = [&](Notification&) {
            // exchange sets the flag before the action runs. A nested post calls A again, and with
            // the flag set later it would start the action anew and recurse without end.
            if (!std::exchange(done, true)) c.during(first, rest, late);
        };
        EXPECT_EQ(Post(), c.first);
        EXPECT_EQ(Post(), c.second);
    }
}

// The hero's step posts the player-move key from inside the move post; the map and the enemies
// finish their turn before the floor objects after the hero look at the new cell.
TEST_F(Bus, NestedPostRunsToTheEndBeforeTheOuterPostGoesOn) {
    Subscribe("Player").during = [&](Notification&) { bus.PostDispatchEvent(kPlayerMove); };
    Subscribe("Coin");
    Subscribe("Map", kPlayerMove);
    Subscribe("Enemy", kPlayerMove);
    EXPECT_EQ(Post(kMove), "Player Map Enemy Coin");
}

TEST_F(Bus, AFailingListenerEndsThePostAndReachesThePoster) {
    Subscribe("A");
    Subscribe("Broken").during = [](Notification&) { throw std::runtime_error("broken"); };
    Subscribe("B");
    EXPECT_THROW(bus.PostDispatchEvent(kMove), std::runtime_error);
    EXPECT_EQ(Called(), "A Broken");
    // The second round shows that a post cut short by an exception leaves the bus usable: the
    // order starts from A again and stops at the same listener.
    journal.clear();
    EXPECT_THROW(bus.PostDispatchEvent(kMove), std::runtime_error);
    EXPECT_EQ(Called(), "A Broken");
}

TEST_F(Bus, ListenerReadsOnlyTheArgumentKindOfItsKey) {
    Config::Dir seen = Config::Dir::None;
    Subscribe("Player").during = [&](Notification& n) { seen = n.Arg<EventArgsDir>().dir; };

    bus.PostDispatchEvent(kMove, std::make_shared<EventArgsDir>(Config::Dir::U));
    EXPECT_EQ(seen, Config::Dir::U);
    // Arg throws when the argument is of another kind, and also when the post carried none, as the
    // next check shows.
    EXPECT_THROW(bus.PostDispatchEvent(kMove, std::make_shared<EventArgsHelpIndex>(1)),
                 std::bad_cast);
    EXPECT_THROW(bus.PostDispatchEvent(kMove), std::bad_cast);
    EXPECT_EQ(EventArgsDir().dir, Config::Dir::L);
}

TEST_F(Bus, EveryFormHandsOneSharedRecordToAllListeners) {
    engine::Scene scene;
    engine::Node* poster = &scene.CreateNode("poster");
    const std::shared_ptr<EventArgs> arg = std::make_shared<EventArgsObj>(7, "target", poster);
    struct Seen {
        const Notification* record;
        engine::Node* sender;
        const EventArgs* param;
    };
    std::vector<Seen> seen;
    const auto keep = [&](Notification& n) { seen.push_back({&n, n.sender, n.param.get()}); };
    Subscribe("A").during = keep;
    Subscribe("B").during = keep;

    Notification given(poster, arg);
    struct Case {
        const char* form;
        std::function<void()> post;
        engine::Node* sender;
        const EventArgs* param;
    };
    const Case cases[] = {
        {"key", [&] { bus.PostDispatchEvent(kMove); }, nullptr, nullptr},
        {"key, arg", [&] { bus.PostDispatchEvent(kMove, arg); }, nullptr, arg.get()},
        {"key, sender, arg", [&] { bus.PostDispatchEvent(kMove, poster, arg); }, poster, arg.get()},
        {"key, record", [&] { bus.PostDispatchEvent(kMove, given); }, poster, arg.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        seen.clear();
        c.post();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].record, seen[1].record);
        EXPECT_EQ(seen[0].sender, c.sender);
        EXPECT_EQ(seen[0].param, c.param);
    }
    // seen still holds the last row, the one posting a ready-made record, so this proves the
    // listeners got the caller's own object and not a copy.
    EXPECT_EQ(seen[0].record, &given);
    EXPECT_EQ(given.Arg<EventArgsObj>().name, "target");
}

// Long random runs of subscribing and unsubscribing (duplicates included, as a floor of tiles
// comes and goes) call exactly what a plain list that drops the last equal entry would call.
TEST_F(Bus, ManySubscriptionsAndRemovalsKeepThePlainListOrder) {
    std::vector<Listener*> owners;
    for (const char* n : {"A", "B", "C", "D", "E"}) owners.push_back(&Make(n));
    std::vector<std::string> model;
    engine::Rng pick(99);
    for (int step = 0; step < 3000; ++step) {
        Listener& l = *owners[static_cast<size_t>(pick.Next(5))];
        // The list grows for a while, then mostly shrinks, so dead entries get swept.
        if (pick.Next(5) < (step < 1500 ? 3 : 1)) {
            bus.AddEventListener(kMove, l.Delegate());
            model.push_back(l.name);
        } else {
            bus.RemoveEventListener(kMove, l.Delegate());
            auto last = std::find(model.rbegin(), model.rend(), l.name);
            // erase needs a forward iterator, and base() of a reverse iterator lies one past its
            // element, so next steps back first. In A B A this erases index 2. A name not in the
            // model changes nothing, as on the bus.
            if (last != model.rend()) model.erase(std::next(last).base());
        }
        // Fifty changes pile up between checks, and the ASSERT below stops at the first mismatch,
        // since later ones could simply follow from it.
        if (step % 50 != 0) continue;
        std::string expected;
        for (const auto& n : model) expected += (expected.empty() ? "" : " ") + n;
        ASSERT_EQ(Post(), expected) << "after step " << step;
        EXPECT_EQ(bus.HasEventListener(kMove), !model.empty());
    }
}
