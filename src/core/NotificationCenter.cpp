#include "core/NotificationCenter.h"

#include <utility>

namespace Game {

namespace {

uint32_t MapKey(ENotificationMsgType key) {
    return static_cast<uint32_t>(key);
}

}  // namespace

NotificationCenter& NotificationCenter::Get() {
    // Never destroyed, so objects that unsubscribe while the process winds down still find it.
    static auto* const instance = new NotificationCenter();
    return *instance;
}

void NotificationCenter::Listeners::Add(const NotificationDelegate& listener) {
    auto [at, added] = last_.try_emplace(listener, entries_.size());
    const size_t previous = added ? kNone : std::exchange(at->second, entries_.size());
    entries_.push_back({listener, true, previous});
    ++live_;
}

bool NotificationCenter::Listeners::RemoveLast(const NotificationDelegate& listener) {
    const auto found = last_.find(listener);
    if (found == last_.end()) return false;
    Entry& entry = entries_[found->second];
    entry.alive = false;
    if (entry.previous == kNone)
        last_.erase(found);
    else
        found->second = entry.previous;
    --live_;
    if (live_ * 2 < entries_.size()) Sweep();
    return true;
}

void NotificationCenter::Listeners::Sweep() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
    last_.clear();
    for (size_t k = 0; k < entries_.size(); ++k) {
        auto [at, added] = last_.try_emplace(entries_[k].listener, k);
        entries_[k].previous = added ? kNone : std::exchange(at->second, k);
    }
}

std::vector<NotificationDelegate> NotificationCenter::Listeners::Snapshot() const {
    std::vector<NotificationDelegate> living;
    living.reserve(live_);
    for (const Entry& e : entries_)
        if (e.alive) living.push_back(e.listener);
    return living;
}

void NotificationCenter::AddEventListener(Key key, NotificationDelegate listener) {
    eventListeners[MapKey(key)].Add(listener);
}

void NotificationCenter::RemoveEventListener(Key key, const NotificationDelegate& listener) {
    const auto entry = eventListeners.find(MapKey(key));
    if (entry == eventListeners.end()) return;
    if (entry->second.RemoveLast(listener) && entry->second.Empty()) eventListeners.erase(entry);
}

void NotificationCenter::RemoveEventListener(Key key) {
    eventListeners.erase(MapKey(key));
}

bool NotificationCenter::HasEventListener(Key key) const {
    return eventListeners.contains(MapKey(key));
}

void NotificationCenter::PostDispatchEvent(Key key, Notification& notification) {
    if (const Listeners* listeners = Find(key)) CallEach(*listeners, notification);
}

void NotificationCenter::PostDispatchEvent(Key key, engine::Node* sender,
                                           std::shared_ptr<EventArgs> arg) {
    const Listeners* listeners = Find(key);
    if (!listeners) return;
    Notification notification(sender, std::move(arg));
    CallEach(*listeners, notification);
}

void NotificationCenter::PostDispatchEvent(Key key) {
    PostDispatchEvent(key, nullptr, nullptr);
}

void NotificationCenter::PostDispatchEvent(Key key, std::shared_ptr<EventArgs> arg) {
    PostDispatchEvent(key, nullptr, std::move(arg));
}

const NotificationCenter::Listeners* NotificationCenter::Find(Key key) const {
    const auto entry = eventListeners.find(MapKey(key));
    return entry == eventListeners.end() ? nullptr : &entry->second;
}

void NotificationCenter::CallEach(const Listeners& listeners, Notification& notification) {
    // Listeners subscribe and unsubscribe while we call them (a coin taken, an enemy killed), so
    // call a copy of the list as it stood when the post began.
    for (const NotificationDelegate& listener : listeners.Snapshot()) listener(notification);
}

}  // namespace Game
