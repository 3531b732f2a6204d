#pragma once

#include <string>
#include <typeindex>

#include "core/NotificationCenter.h"

namespace Game {

// A dormant hook for passive item effects run on every step. Nothing in the game creates one;
// the magnet works through the coins' own rule.
class PassiveItem {
public:
    PassiveItem();
    virtual ~PassiveItem();
    PassiveItem(const PassiveItem&) = delete;
    PassiveItem& operator=(const PassiveItem&) = delete;

    std::string moveKeyDownFunc;
    std::type_index classType;

    void MoveKeyDown(const Notification& n);
    void MagnetCoin() {}

private:
    Subscriptions subscriptions_;
};

}  // namespace Game
