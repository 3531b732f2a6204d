#include "actors/PassiveItem.h"

#include <map>
#include <utility>

namespace Game {

namespace {

using Key = ENotificationMsgType;
using StepHook = void (PassiveItem::*)();

// The per-step operations that a passive item may name, by class and name.
const std::map<std::pair<std::type_index, std::string>, StepHook>& StepHooks() {
    static const std::map<std::pair<std::type_index, std::string>, StepHook> hooks = {
        {{typeid(PassiveItem), "MagnetCoin"}, &PassiveItem::MagnetCoin},
    };
    return hooks;
}

}  // namespace

PassiveItem::PassiveItem() : moveKeyDownFunc("MagnetCoin"), classType(typeid(*this)) {
    subscriptions_.Add(Key::EMoveKeyDown,
                       NotificationDelegate::Bind(this, &PassiveItem::MoveKeyDown));
}

PassiveItem::~PassiveItem() = default;

void PassiveItem::MoveKeyDown(const Notification& /*n*/) {
    // Passive items are dormant: the hook is found but not run, so the magnet keeps working
    // through the coins' own rule alone.
    [[maybe_unused]] const auto hook = StepHooks().find({classType, moveKeyDownFunc});
}

}  // namespace Game
