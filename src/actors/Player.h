#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/Config.h"
#include "core/HeroState.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Template.h"
#include "platform/engine/Text.h"
#include "platform/tween/Tween.h"

namespace Game {

class AnimatorChoose;
struct SaveData;

// The hero: every statistic of the run, one cell per accepted direction press, and the HUD.
// Its coins are its life and its ammunition at once.
class Player : public engine::Component, public HeroState {
public:
    static Player* playerIns;
    int32_t cur_x = Config::MAX_I / 2;
    int32_t cur_y = Config::MAX_J / 2;
    engine::Template ObjBullet;
    bool lastAct = false;
    int32_t coinEachFloor = Config::CoinSpawn;
    int32_t oftenReds = Config::BeginOftenRed;
    int32_t notice = Config::BeginNotice;
    int32_t damage = Config::BeginDamage;
    int32_t hpMax = Config::BeginHPMax;
    int32_t hp = Config::BeginHP;
    int32_t sightRadius = Config::BeginSight;
    std::map<std::string, bool> itemMap;
    engine::Text* textAtk = nullptr;
    engine::Text* textLight = nullptr;
    engine::Text* textBank = nullptr;
    engine::Text* textTime = nullptr;
    engine::Text* textGem = nullptr;
    engine::Text* textCurHp = nullptr;
    engine::Text* textFloor = nullptr;
    engine::RectTransform* panelBullet = nullptr;
    engine::Component* panelFit = nullptr;  // keeps the purse in its room; woken when it widens
    engine::RectTransform* imageBullet = nullptr;
    engine::Node* ItemMagnet = nullptr;
    AnimatorChoose* ani = nullptr;
    engine::SpriteRenderer* sr = nullptr;

    static Player* GetPlayer() { return playerIns; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ReBorn();
    void NewLevel();
    void SaveBorn(const SaveData& data);
    // The hero's numbers and items into a save, as SaveBorn reads them back.
    void FillSaveData(SaveData& data) const;
    void MoveKeyDown(const Notification& n);
    void AttackKeyDown(const Notification& n);
    void LoseCoin(int atk);
    bool CanGetCoin() const { return hp < hpMax; }
    void GetCoin();
    void GetItem(Config::ItemType type);
    bool IsHaveItem(Config::ItemType type) const;
    void RurnLeft();
    void RurnRight();
    void SayYeah();
    void RefreshUI();
    void ADReward(const Notification& n);
    void ADRewardReborn(const Notification& n);

private:
    void PlaceAtCell();
    bool IsTrapped() const;
    const char* StandingPose() const;
    void ShakeEmptyPurse();
    void SettlePurse();
    void PlayFromStart(const std::string& state);
    void SwitchAni(const std::string& state);
    Subscriptions subscriptions_;
    engine::Ref<tween::Tween> purseShake_;  // the empty purse's refusal, while it plays
    engine::Vec3 purseRest_;
};

}  // namespace Game
