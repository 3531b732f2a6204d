#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/NotificationCenter.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"

namespace Game {

class TypeWriter;

// Shows each tutorial tip the first time its trigger happens and never again once the player
// has closed it; the closed tips are remembered in the preferences across launches.
class GuidManager : public engine::Component {
public:
    engine::Node* guidCanvas = nullptr;
    TypeWriter* textGuid = nullptr;
    // Tips known to be seen in this process; a present key means seen.
    std::map<int32_t, bool> guidMap;
    engine::Node* ShopHelp = nullptr;
    int32_t curIndex = 0;
    bool isShow = false;

    void Awake() override;

    void GuidShow(const Notification& n);
    // The close button's action; the button hides the panel itself.
    void SaveCurGuid();

private:
    Subscriptions subscriptions_;
};

}  // namespace Game
