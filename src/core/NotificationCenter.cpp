#include "core/NotificationCenter.h"

#include <algorithm>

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

void NotificationCenter::AddEventListener(Key key, NotificationDelegate listener) {
    eventListeners[MapKey(key)].push_back(listener);
}

void NotificationCenter::RemoveEventListener(Key key, const NotificationDelegate& listener) {
    const auto entry = eventListeners.find(MapKey(key));
    if (entry == eventListeners.end()) return;
    Listeners& listeners = entry->second;
    const auto last = std::find(listeners.rbegin(), listeners.rend(), listener);
    if (last == listeners.rend()) return;
    listeners.erase(std::next(last).base());
    if (listeners.empty()) eventListeners.erase(entry);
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
    const Listeners snapshot = listeners;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const NotificationDelegate& listener : snapshot) listener(notification);
}

}  // namespace Game
