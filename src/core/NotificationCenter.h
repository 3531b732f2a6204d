#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Config.h"

namespace engine {
class Node;
}

namespace Game {

// The keys of the bus. The comment names the argument each key carries.
enum class ENotificationMsgType : int32_t {
    EMoveKeyDown = 0,     // EventArgsDir
    ECameraTarget = 1,    // EventArgsObj
    EAttackKeyDown = 2,   // EventArgsDir
    EUpdateGround = 3,    // none
    EPlayerMove = 4,      // none
    ECameraShake = 5,     // none
    EADReward = 6,        // none
    EGuidShow = 7,        // EventArgsHelpIndex
    EADRewardReborn = 8,  // none
};

// Base of every argument record; polymorphic so a listener can check what it was handed.
class EventArgs {
public:
    EventArgs() = default;
    EventArgs(const EventArgs&) = default;
    EventArgs& operator=(const EventArgs&) = default;
    virtual ~EventArgs() = default;
};

class EventArgsObj : public EventArgs {
public:
    EventArgsObj() = default;
    EventArgsObj(int32_t id, std::string name, engine::Node* go)
        : id(id), name(std::move(name)), go(go) {}

    int32_t id = 0;
    std::string name;
    engine::Node* go = nullptr;
};

class EventArgsDir : public EventArgs {
public:
    EventArgsDir() = default;
    explicit EventArgsDir(Config::Dir dir) : dir(dir) {}

    // The arguments of a press towards `dir`, made once and shared by every such press, so
    // that a press takes nothing from the heap. Listeners only read them.
    static const std::shared_ptr<EventArgs>& Of(Config::Dir dir);

    Config::Dir dir = Config::Dir::L;
};

class EventArgsHelpIndex : public EventArgs {
public:
    EventArgsHelpIndex() = default;
    explicit EventArgsHelpIndex(int32_t index) : index(index) {}

    // The arguments of a request for `tip`, made once and shared: every step asks again for
    // the tips of what the hero sees, and the tutorial tells whether one is new.
    static const std::shared_ptr<EventArgs>& Of(Config::HELP_TYPE tip);

    // A HELP_TYPE value.
    int32_t index = 0;
};

// What one post hands to all of its listeners.
class Notification {
public:
    Notification() = default;
    explicit Notification(std::shared_ptr<EventArgs> param) : param(std::move(param)) {}
    Notification(engine::Node* sender, std::shared_ptr<EventArgs> param)
        : sender(sender), param(std::move(param)) {}

    // The argument as the kind the key carries. Any other kind, or none, is a wiring mistake
    // and throws std::bad_cast, which ends the post.
    template <std::derived_from<EventArgs> T>
    const T& Arg() const {
        if (!param) throw std::bad_cast();
        return dynamic_cast<const T&>(*param);
    }

    engine::Node* sender = nullptr;
    std::shared_ptr<EventArgs> param;
};

// A listener: one handler method bound to its owner. Subscribers bind a fresh one to add and
// another to remove, so equality is by owner and handler, never by identity.
class NotificationDelegate {
public:
    template <class T>
    static NotificationDelegate Bind(T* owner, void (T::*handler)(Notification&)) {
        return Make(owner, handler);
    }
    template <class T>
    static NotificationDelegate Bind(T* owner, void (T::*handler)(const Notification&)) {
        return Make(owner, handler);
    }

    void operator()(Notification& notification) const { invoke_(owner_, handler_, notification); }

    // Consistent with ==: equal listeners hash alike.
    size_t Hash() const {
        size_t h = std::hash<const void*>()(owner_);
        for (unsigned char byte : handler_) h = h * 131 + byte;
        return h;
    }

    friend bool operator==(const NotificationDelegate& a, const NotificationDelegate& b) {
        return a.owner_ == b.owner_ && *a.handlerType_ == *b.handlerType_ &&
               a.handler_ == b.handler_;
    }

private:
    // A member function pointer is two words on the ABIs we build for; Make checks it.
    using HandlerBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    using Invoker = void (*)(void* owner, const HandlerBytes& handler, Notification&);

    NotificationDelegate(void* owner, Invoker invoke, const std::type_info& handlerType,
                         const HandlerBytes& handler)
        : owner_(owner), invoke_(invoke), handlerType_(&handlerType), handler_(handler) {}

    template <class T, class Handler>
    static NotificationDelegate Make(T* owner, Handler handler) {
        static_assert(sizeof(Handler) <= sizeof(HandlerBytes));
        HandlerBytes bytes{};
        std::memcpy(bytes.data(), &handler, sizeof(Handler));
        return {owner, &Invoke<T, Handler>, typeid(Handler), bytes};
    }

    template <class T, class Handler>
    static void Invoke(void* owner, const HandlerBytes& bytes, Notification& notification) {
        Handler handler;
        std::memcpy(&handler, bytes.data(), sizeof(Handler));
        (static_cast<T*>(owner)->*handler)(notification);
    }

    void* owner_;
    Invoker invoke_;
    const std::type_info* handlerType_;
    HandlerBytes handler_;
};

// The one process-wide event bus. Everything runs on the frame thread, so it takes no lock.
class NotificationCenter {
public:
    using Key = ENotificationMsgType;

    static NotificationCenter& Get();

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Appends; a listener added twice is called twice.
    void AddEventListener(Key key, NotificationDelegate listener);
    // Drops the last listener equal to this one, and the key with its last listener.
    void RemoveEventListener(Key key, const NotificationDelegate& listener);
    void RemoveEventListener(Key key);
    bool HasEventListener(Key key) const;

    // A post calls the key's listeners as they stood when it began, in the order they
    // subscribed: a listener added meanwhile waits for the next post, one removed meanwhile is
    // still called (its owner lives until the end of the frame). Posts may nest. A listener that
    // throws ends the post and the exception reaches the poster. A key without listeners costs
    // nothing, not even the record.
    void PostDispatchEvent(Key key, Notification& notification);
    void PostDispatchEvent(Key key, engine::Node* sender, std::shared_ptr<EventArgs> arg);
    void PostDispatchEvent(Key key);
    void PostDispatchEvent(Key key, std::shared_ptr<EventArgs> arg);

    // The bus's clock, which moves on when a post begins: a listener that signs in at a moment
    // m is called by the posts that begin after m. Lets a component that stands for many
    // listeners (the floor's tiles) tell which of them a post would have called.
    uint64_t Moment() const { return clock_; }
    // The moment the innermost post under way began.
    uint64_t PostBegan() const { return postBegan_; }

    // Test-only: forgets every subscription so each test starts from an empty bus.
    void Clear();

private:
    // The listeners of one key in subscription order. A removal only marks its entry with the
    // moment it happened, so a floor of tiles unsubscribing costs no shifting of the list, and a
    // post walks the list itself instead of a copy: it calls the entries that were there when it
    // began and had not been removed by then. The marked entries are swept once they outnumber
    // the living ones, and never while a post walks the list.
    class Listeners {
    public:
        void Add(const NotificationDelegate& listener);
        // Marks the last occurrence of an equal listener at `now`; false when there is none.
        bool RemoveLast(const NotificationDelegate& listener, uint64_t now);
        bool Empty() const { return live_ == 0; }
        // Calls, in order, the listeners that stood in the list at `began`.
        void CallAll(Notification& notification, uint64_t began);

    private:
        static constexpr size_t kNone = static_cast<size_t>(-1);
        static constexpr uint64_t kAlive = static_cast<uint64_t>(-1);
        struct Entry {
            NotificationDelegate listener;
            uint64_t removedAt;  // kAlive while subscribed
            size_t previous;     // the living occurrence of an equal listener before this one
        };
        struct HashOf {
            size_t operator()(const NotificationDelegate& d) const { return d.Hash(); }
        };
        void SweepIfWorthIt();

        std::vector<Entry> entries_;
        // The last living occurrence of each listener; earlier ones chain through `previous`.
        std::unordered_map<NotificationDelegate, size_t, HashOf> last_;
        size_t live_ = 0;
        int walking_ = 0;  // posts walking the list right now (posts nest)
    };

    NotificationCenter() = default;

    // Takes a key's list out of the map; a list that a post is walking is kept until the
    // outermost post ends.
    void Drop(std::unordered_map<uint32_t, std::unique_ptr<Listeners>>::iterator entry);
    void Call(Key key, Notification& notification);

    std::unordered_map<uint32_t, std::unique_ptr<Listeners>> eventListeners;
    std::vector<std::unique_ptr<Listeners>> dropped_;
    // Counts the posts begun, to tell a removal before a post from one during it.
    uint64_t clock_ = 0;
    uint64_t postBegan_ = 0;  // see PostBegan
    int posting_ = 0;         // posts under way, nested ones included
};

// The listeners one owner subscribed, unsubscribed together when this goes. A component keeps
// one as its member, so the subscriptions end with it, when the scene lets it go at the end of
// the frame.
class Subscriptions {
public:
    Subscriptions() = default;
    ~Subscriptions();
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    void Add(ENotificationMsgType key, NotificationDelegate listener);

private:
    std::vector<std::pair<ENotificationMsgType, NotificationDelegate>> entries_;
};

}  // namespace Game
