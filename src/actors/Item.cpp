/*
 * Lets an item on the floor respond to move notifications: it refreshes its visibility, then
 * checks whether the hero stands on its cell. A pickup passes the item's type to the hero, gives
 * up the cell and destroys the node, with beCollect barring a second pickup.
 */
#include "actors/Item.h"

#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/Util.h"
#include "platform/engine/Scene.h"

namespace Game {

namespace {

using Key = ENotificationMsgType;

}  // namespace

void Item::Awake() {
    subscriptions_.Add(Key::EMoveKeyDown, NotificationDelegate::Bind(this, &Item::MoveKeyDown));
}

void Item::SetPos(int i, int j, Config::ItemType kind, bool isSeen) {
    I = i;
    J = j;
    type = kind;
    seen = isSeen;
    ani = GetNode().GetComponentInChildren<engine::Animator>();
    ShowVisual(seen);
    PlaceUnderObjectRoot();
}

std::optional<SaveMapObjData> Item::SaveEntry() const {
    SaveMapObjData e = EntryOf(Config::RoomType::Item, seen);
    e.itemType = static_cast<int32_t>(type);
    return e;
}

void Item::MoveKeyDown(const Notification& /*n*/) {
    if (beCollect) return;
    UpdateSeen(true);
    UpdateBeCollect();
}

// Items bring no tip of their own.
void Item::UpdateSeen(bool imd) {
    RevealWhenLit(seen, imd, {});
}

void Item::UpdateBeCollect() {
    if (beCollect) return;
    Player& hero = *Player::GetPlayer();
    // The hero listens to the same EMoveKeyDown, so this press collects the item only if the
    // hero's handler has already updated cur_x and cur_y.
    if (hero.cur_x != I || hero.cur_y != J) return;
    // Unlike a coin, an item is always taken: nothing limits how many the hero holds.
    hero.GetItem(type);
    VacateCell();
    Collect(true);
}

void Item::Collect(bool playAudio) {
    beCollect = true;
    if (playAudio) {
        GetNode().SetLocalPosition(Util::ToRealPos(I, J, -1));
        GameMain::GetGameMain()->PlayAudio("event:/shopDead");
    }
    GetScene().Destroy(GetNode());
}

}  // namespace Game
