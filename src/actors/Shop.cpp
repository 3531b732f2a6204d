#include "actors/Shop.h"

#include <memory>
#include <string>
#include <vector>

#include "actors/AnimatorChoose.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Scene.h"

namespace Game {

namespace {

using ShopType = Config::ShopType;

constexpr float kVanishAfterBuy = 1.5f;

void PlayAudio(const std::string& path) {
    GameMain::GetGameMain()->PlayAudio(path);
}

}  // namespace

void Shop::Awake() {
    subscriptions_.Add(ENotificationMsgType::EMoveKeyDown,
                       NotificationDelegate::Bind(this, &Shop::MoveKeyDown));
}

void Shop::Start() {
    UpdateSeen(true);
    PlaceUnderObjectRoot();
}

void Shop::SetPos(int i, int j, ShopType st) {
    I = i;
    J = j;
    shopType = st;
    const Player& hero = *Player::GetPlayer();
    // Every Damage upgrade bought makes the next one dearer; the first costs one coin less
    // than the other kinds on the floor.
    hp = st == ShopType::Damage ? hero.floor + hero.damage - Config::BeginDamage : hero.floor + 1;
    FindParts();
    ShowPrice();
    ShowVisual(false);
}

void Shop::SetPos(int i, int j, ShopType st, int price, bool wasSeen) {
    I = i;
    J = j;
    shopType = st;
    hp = price;
    seen = wasSeen;
    FindParts();
    ShowPrice();
    ShowVisual(seen);
    if (seen) SetAni();
}

std::optional<SaveMapObjData> Shop::SaveEntry() const {
    SaveMapObjData e = EntryOf(Config::RoomType::Shop, seen);
    e.shopType = static_cast<int32_t>(shopType);
    e.shopHp = hp;
    return e;
}

void Shop::FindParts() {
    engine::Node* visual = Visual();
    ani = visual->GetComponent<AnimatorChoose>();
    textHp = visual->GetComponentInChildren<engine::TextLabel>();
    // The first sprite is the shop's frame; the second, on "color", carries the kind's colour.
    const std::vector<engine::SpriteRenderer*> sprites =
        GetNode().GetComponentsInChildren<engine::SpriteRenderer>();
    spriteRenderer = sprites.size() > 1 ? sprites[1] : nullptr;
    if (spriteRenderer)
        spriteRenderer->color = Config::ShopTypeColor[static_cast<size_t>(shopType)];
}

void Shop::ShowPrice() {
    if (textHp) textHp->text = std::to_string(hp);
}

void Shop::MoveKeyDown(const Notification&) {
    if (!isDead) UpdateSeen(true);
}

void Shop::UpdateSeen(bool imd) {
    RevealWhenLit(seen, imd, [this] {
        SetAni();
        PostTip(Config::HELP_TYPE::Shop);
    });
}

void Shop::SetAni() {
    if (ani) ani->ChangeAni(std::string(Config::shopAniName[static_cast<size_t>(shopType)]));
}

void Shop::Attack(int dis) {
    // One coin per throw, however hard the hero hits.
    --hp;
    if (hp <= 0) {
        Dead(dis);
        if (textHp) textHp->GetNode().SetActive(false);
        return;
    }
    PlayAudio("event:/shopHurt");
    ShowPrice();
}

void Shop::Dead(int dis) {
    if (isDead) return;
    isDead = true;
    // Paid off in the dark: the purchase still plays.
    if (!seen) ShowVisual(true);
    Player::GetPlayer()->SayYeah();
    PlayAudio("event:/shopDead");
    const float flight = static_cast<float>(dis) * Config::FlightPerCell;
    if (ani) ani->DelayPlayAnim("shopBuy", flight);
    GetScene().Destroy(GetNode(), flight + kVanishAfterBuy);
    // The hero may walk in at once, before the shop has vanished.
    MapControler& map = *MapControler::GetMapControler();
    map.SetMapData(I, J, Config::RoomType::Ground);
    map.SetObjectMap(I, J, nullptr);
    ApplyUpgrade();
    Player::GetPlayer()->RefreshUI();
}

void Shop::ApplyUpgrade() {
    Player& hero = *Player::GetPlayer();
    switch (shopType) {
        case ShopType::Damage:
            ++hero.damage;
            break;
        case ShopType::Health:
            ++hero.hpMax;
            break;
        case ShopType::Brightness:
            ++hero.sightRadius;
            // The tiles relight now rather than at the next step.
            NotificationCenter::Get().PostDispatchEvent(ENotificationMsgType::EUpdateGround);
            break;
        case ShopType::Slower:
            hero.oftenReds += 2;
            break;
        case ShopType::Quiter:
            ++hero.notice;
            break;
        case ShopType::Bank:
            hero.coinEachFloor += Config::CoinSpawnBonus;
            break;
        case ShopType::Gem:
            ++hero.gemNum;
            break;
    }
}

}  // namespace Game
