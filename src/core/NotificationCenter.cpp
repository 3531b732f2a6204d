/*
 * Keeps a list of bound listeners for each key and walks that list directly during a post, while
 * handlers may subscribe, unsubscribe or post again. Call gives each post a new clock value, a
 * removal stamps its entry with the clock as it stands, and CallAll compares the two to decide who
 * is still called. Storage is released late: marked entries go when no walk is on their list, and
 * lists taken out of the map during a post wait in dropped_. Subscriptions sits on top and undoes
 * one owner's additions through the same bus.
 */
#include "core/NotificationCenter.h"

#include <array>
#include <utility>

namespace Game {

namespace {

uint32_t MapKey(ENotificationMsgType key) {
    return static_cast<uint32_t>(key);
}

}  // namespace

const std::shared_ptr<EventArgs>& EventArgsDir::Of(Config::Dir dir) {
    using Dir = Config::Dir;
    // Indexed by the numeric value of dir, so the order here has to follow the numbering of
    // Config::Dir.
    static const std::array<std::shared_ptr<EventArgs>, 5> presses{
        std::make_shared<EventArgsDir>(Dir::L), std::make_shared<EventArgsDir>(Dir::R),
        std::make_shared<EventArgsDir>(Dir::U), std::make_shared<EventArgsDir>(Dir::D),
        std::make_shared<EventArgsDir>(Dir::None)};
    return presses[static_cast<size_t>(dir)];
}

const std::shared_ptr<EventArgs>& EventArgsHelpIndex::Of(Config::HELP_TYPE tip) {
    static const std::array<std::shared_ptr<EventArgs>, 5> requests{
        std::make_shared<EventArgsHelpIndex>(0), std::make_shared<EventArgsHelpIndex>(1),
        std::make_shared<EventArgsHelpIndex>(2), std::make_shared<EventArgsHelpIndex>(3),
        std::make_shared<EventArgsHelpIndex>(4)};
    return requests[static_cast<size_t>(tip)];
}

NotificationCenter& NotificationCenter::Get() {
    // Never destroyed, so objects that unsubscribe while the process winds down still find it.
    static auto* const instance = new NotificationCenter();
    return *instance;
}

void NotificationCenter::Listeners::Add(const NotificationDelegate& listener) {
    // try_emplace leaves an existing index alone, which tells a first subscription from a repeat.
    // If a listener at index 2 is added again at index 5, last_ moves on to 5 and the new entry's
    // previous is 2.
    auto [at, added] = last_.try_emplace(listener, entries_.size());
    const size_t previous = added ? kNone : std::exchange(at->second, entries_.size());
    entries_.push_back({listener, kAlive, previous});
    ++live_;
}

bool NotificationCenter::Listeners::RemoveLast(const NotificationDelegate& listener, uint64_t now) {
    const auto found = last_.find(listener);
    if (found == last_.end()) return false;
    Entry& entry = entries_[found->second];
    entry.removedAt = now;
    if (entry.previous == kNone)
        last_.erase(found);
    else
        found->second = entry.previous;
    --live_;
    // Comes last because a sweep moves the entries and rebuilds last_, which invalidates both
    // entry and found.
    SweepIfWorthIt();
    return true;
}

void NotificationCenter::Listeners::SweepIfWorthIt() {
    // Of 10 entries, 5 living ones still wait, while 4 trigger the sweep.
    if (walking_ > 0 || live_ * 2 >= entries_.size()) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removedAt != kAlive; });
    // Erasing shifts the positions, so last_ and the previous links are rebuilt from the new ones,
    // in the same way as Add makes them.
    last_.clear();
    for (size_t k = 0; k < entries_.size(); ++k) {
        auto [at, added] = last_.try_emplace(entries_[k].listener, k);
        entries_[k].previous = added ? kNone : std::exchange(at->second, k);
    }
}

void NotificationCenter::Listeners::CallAll(Notification& notification, uint64_t began) {
    // Listeners subscribe and unsubscribe while we call them (a coin taken, an enemy killed):
    // those added meanwhile lie past `count`, those removed meanwhile were marked after `began`.
    struct Walk {
        Listeners& list;
        explicit Walk(Listeners& l) : list(l) { ++list.walking_; }
        ~Walk() {
            // Removals during a walk could not sweep, so the last walk to leave does it, even when
            // a listener throws.
            if (--list.walking_ == 0) list.SweepIfWorthIt();
        }
    } walk(*this);
    const size_t count = entries_.size();
    for (size_t k = 0; k < count; ++k) {
        // With began at 6, an entry removed at 5 is skipped and one removed at 6, during this
        // post, is still called. A nested post that began at 7 skips both.
        if (entries_[k].removedAt < began) continue;
        const NotificationDelegate listener = entries_[k].listener;  // the list may grow
        listener(notification);
    }
}

void NotificationCenter::AddEventListener(Key key, NotificationDelegate listener) {
    auto& list = eventListeners[MapKey(key)];
    if (!list) list = std::make_unique<Listeners>();
    list->Add(listener);
}

void NotificationCenter::RemoveEventListener(Key key, const NotificationDelegate& listener) {
    const auto entry = eventListeners.find(MapKey(key));
    if (entry == eventListeners.end()) return;
    if (entry->second->RemoveLast(listener, clock_) && entry->second->Empty()) Drop(entry);
}

Subscriptions::~Subscriptions() {
    NotificationCenter& bus = NotificationCenter::Get();
    // A listener or key that has already left the bus is passed over, since RemoveEventListener
    // then does nothing.
    for (const auto& [key, listener] : entries_) bus.RemoveEventListener(key, listener);
}

void Subscriptions::Add(ENotificationMsgType key, NotificationDelegate listener) {
    NotificationCenter::Get().AddEventListener(key, listener);
    entries_.emplace_back(key, listener);
}

void NotificationCenter::RemoveEventListener(Key key) {
    const auto entry = eventListeners.find(MapKey(key));
    if (entry != eventListeners.end()) Drop(entry);
}

void NotificationCenter::Drop(
    std::unordered_map<uint32_t, std::unique_ptr<Listeners>>::iterator entry) {
    // posting_ counts posts on any key, so a list that no post is walking may wait here too. A
    // listener added to the key afterwards gets a new list, which the post under way does not
    // reach.
    if (posting_ > 0) dropped_.push_back(std::move(entry->second));
    eventListeners.erase(entry);
}

void NotificationCenter::Clear() {
    while (!eventListeners.empty()) Drop(eventListeners.begin());
}

bool NotificationCenter::HasEventListener(Key key) const {
    return eventListeners.contains(MapKey(key));
}

void NotificationCenter::PostDispatchEvent(Key key, Notification& notification) {
    Call(key, notification);
}

void NotificationCenter::PostDispatchEvent(Key key, engine::Node* sender,
                                           std::shared_ptr<EventArgs> arg) {
    if (!HasEventListener(key)) return;
    Notification notification(sender, std::move(arg));
    Call(key, notification);
}

void NotificationCenter::PostDispatchEvent(Key key) {
    PostDispatchEvent(key, nullptr, nullptr);
}

void NotificationCenter::PostDispatchEvent(Key key, std::shared_ptr<EventArgs> arg) {
    PostDispatchEvent(key, nullptr, std::move(arg));
}

void NotificationCenter::Call(Key key, Notification& notification) {
    const auto entry = eventListeners.find(MapKey(key));
    if (entry == eventListeners.end()) return;
    // Removals from now on happen after this post began, so it still calls those listeners.
    const uint64_t began = ++clock_;
    struct Posting {
        NotificationCenter& bus;
        uint64_t outer;
        Posting(NotificationCenter& b, uint64_t began)
            : bus(b), outer(std::exchange(b.postBegan_, began)) {
            ++bus.posting_;
        }
        ~Posting() {
            // Lets PostBegan answer for the outer post again once a nested one returns.
            bus.postBegan_ = outer;
            if (--bus.posting_ == 0) bus.dropped_.clear();
        }
    } posting(*this, began);
    // A handler may erase entry from the map, so it is not used after this call; the list itself
    // lives on in dropped_ until posting ends.
    entry->second->CallAll(notification, began);
}

}  // namespace Game
