#include "actors/Enemy.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "actors/AnimatorChoose.h"
#include "actors/Coin.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/Util.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Scene.h"
#include "platform/haptics/MultiHaptic.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

using EnemyType = Config::EnemyType;
using RoomType = Config::RoomType;

constexpr float kSlideSeconds = 0.3f;
constexpr int kMaxPoints = 9;
// A cell that the field reached or the hero's own; above this it is blocked or off the grid.
constexpr int32_t kNoStep = 100;

MapControler& Map() {
    return *MapControler::GetMapControler();
}
Player& Hero() {
    return *Player::GetPlayer();
}
void PlayAudio(const std::string& path) {
    GameMain::GetGameMain()->PlayAudio(path);
}

// Kinds whose number stops at 9 instead of turning into a shield when they eat.
bool CapsAtNine(EnemyType t) {
    return t == EnemyType::Gold || t == EnemyType::Split || t == EnemyType::SnakeHead ||
           t == EnemyType::SnakeBody || t == EnemyType::Boom;
}

}  // namespace

void Enemy::Awake() {
    subscriptions_.Add(ENotificationMsgType::EPlayerMove,
                       NotificationDelegate::Bind(this, &Enemy::MoveKeyDown));
    if (engine::Node* visual = Visual()) {
        spriteRenderer = visual->GetComponent<engine::SpriteRenderer>();
        ani = visual->GetComponent<AnimatorChoose>();
    }
}

void Enemy::Start() {
    PlaceUnderObjectRoot();
}

void Enemy::SetPos(int i, int j, int hpValue, EnemyType kind, int shieldValue) {
    I = i;
    J = j;
    hp = hpValue;
    shield = shieldValue;
    type = kind;
    SpillIntoShield();
    initHp = maxHp = hp + shield;
    Tint(type);
    ShowVisual(false);
    UpdateSeen(true, Config::RevealDelay);
}

void Enemy::MoveKeyDown(const Notification&) {
    switch (type) {
        case EnemyType::SnakeHead:
            SnakeHeadTurn();
            break;
        case EnemyType::SnakeBody:
            SnakeBodyTurn();
            break;
        default:
            MovKeyDownNormal();
            break;
    }
}

void Enemy::MovKeyDownNormal() {
    if (isDead) return;
    const bool rested = move;
    move = !move;
    if (rested) {
        UpdateSeen(false, Config::RevealDelay);
        return;
    }
    const auto step = ChooseStep();
    if (!step) {
        if (type == EnemyType::SnakeHead) ChangeSnakeDir(nullptr);
        UpdateSeen(false, Config::RevealDelay);
        return;
    }
    const Player& hero = Hero();
    if (std::abs(hero.cur_x - I) + std::abs(hero.cur_y - J) == 1) {
        // The staircase is a safe cell: the enemy holds still, not even updating its look.
        if (Map().IsStair(hero.cur_x, hero.cur_y)) return;
        Strike();
    } else {
        WalkBy(step->first, step->second);
    }
    UpdateSeen(false, Config::RevealDelay);
}

std::optional<std::pair<int, int>> Enemy::ChooseStep() const {
    // Up, down, left, right: on a tie the earlier one wins.
    static constexpr std::array<std::pair<int, int>, 4> kOrder{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
    std::optional<std::pair<int, int>> best;
    int32_t bestDistance = kNoStep;
    for (const auto& [di, dj] : kOrder) {
        const int32_t d = Map().GetDistance(I + di, J + dj);
        if (d < bestDistance) {
            bestDistance = d;
            best = std::pair{di, dj};
        }
    }
    return best;
}

void Enemy::Strike() {
    Player& hero = Hero();
    hero.LoseCoin(hp + shield);
    // World y points up while rows grow downwards, so a hero in a smaller row is above.
    engine::Vec3 punch{};
    if (hero.cur_x != I)
        punch.x = hero.cur_x < I ? -0.6f : 0.6f;
    else
        punch.y = hero.cur_y < J ? 0.6f : -0.6f;
    if (ani) {
        GetScene()
            .GetSystem<tween::Tweens>()
            .Punch(ani->GetNode(), punch, 0.2f, 1, 0.0f)
            .SetDelay(0.15f);
    }
    PlayAudio("event:/enemyAtk");
    platform::MultiHaptic::HapticHeavy();
}

void Enemy::WalkBy(int di, int dj) {
    LeaveCell();
    const int i = I + di;
    const int j = J + dj;
    if (Map().IsCoin(i, j)) {
        if (auto* coin = dynamic_cast<Coin*>(Map().GetObjectFromMap(i, j))) coin->Collect(false);
        EatCoin();
    }
    EnterCell(i, j);
}

void Enemy::LeaveCell() {
    Map().SetObjectMap(I, J, nullptr);
    Map().SetMapData(I, J, RoomType::Ground);
}

void Enemy::EnterCell(int i, int j) {
    I = i;
    J = j;
    MapControler& map = Map();
    map.SetMapData(I, J, RoomType::Enemy);
    map.SetObjectMap(I, J, this);
    // Enemies that act later in this step must see the cell as taken.
    map.SetDistance(I, J, MapControler::kBlocked);
    GetScene()
        .GetSystem<tween::Tweens>()
        .MoveLocal(GetNode(), Util::ToRealPos(I, J, 0), kSlideSeconds)
        .SetEase(tween::Ease::Linear);
}

void Enemy::Attack(int dis) {
    const int damage = Hero().damage;
    if (shield != 0) {
        // A broken shield swallows whatever damage is left over.
        shield -= damage;
        if (shield <= 0) {
            shield = 0;
            type = EnemyType::Normal;
            UpdateSeen(false, static_cast<float>(dis) * Config::FlightPerCell);
            PlayAudio("event:/breakShield");
        }
    } else {
        hp -= damage;
        if (hp <= 0 && !isDead) {
            isDead = true;
            Dead(dis);
            return;
        }
    }
    PlayAudio("event:/enemyhurt");
    ShowNumberState();
}

void Enemy::Dead(int dis) {
    if (!VisualShown()) {
        // Out of sight the death still runs, just invisibly.
        ShowVisual(true);
        if (spriteRenderer) spriteRenderer->color = engine::Color::Clear();
    }
    ++Hero().enemyNum;
    Map().SetMapData(I, J, RoomType::Ground);
    Map().SetObjectMap(I, J, nullptr);
    if (Enemy* next = snakeNext.Get()) next->ChangeToHead();
    StartRoutine(DeadAni(static_cast<float>(dis) * Config::FlightPerCell));
}

engine::Routine Enemy::DeadAni(float waitTime) {
    co_await engine::WaitSeconds{waitTime};
    Hero().SayYeah();
    PlayAudio("event:/enemyDead");
    int count = 0;
    bool drops = true;
    switch (type) {
        case EnemyType::SnakeHead:
        case EnemyType::SnakeBody:
            count = maxHp - initHp + 1;
            break;
        case EnemyType::Boom:
            if (ani) ani->ChangeAni("enemyDead");
            GetScene().Destroy(GetNode(), 1.0f);
            co_return;
        case EnemyType::Gold:
            count = maxHp + 2;
            break;
        default:
            count = maxHp - initHp;
            drops = maxHp > initHp;
            break;
    }
    if (drops) {
        Map().AddCoinDrop(count, I, J);
        PlayAudio("event:/dropCoin");
        PlayAudio("event:/coinDing");
    }
    if (type == EnemyType::Split) {
        maxHp = std::min(maxHp, kMaxPoints);
        int half = maxHp / 2;
        if (maxHp >= 4 && Map().random.Next(0, 2) == 0) half = (maxHp - 1) / 2;
        if (half >= 1) Map().AddEnemySplit(half, I, J);
    }
    if (ani) ani->ChangeAni("enemyDead");
    GetScene().Destroy(GetNode(), 1.0f);
}

// Points past 9 become shield, and any shield makes the enemy a shielded one.
void Enemy::SpillIntoShield() {
    if (hp > kMaxPoints) {
        shield += hp - kMaxPoints;
        hp = kMaxPoints;
    }
    if (shield != 0) {
        shield = std::min(shield, kMaxPoints);
        type = EnemyType::Shield;
    }
}

void Enemy::EatCoin() {
    ++maxHp;
    if (!(CapsAtNine(type) && hp == kMaxPoints)) ++hp;
    SpillIntoShield();
    if (shield != 0) Tint(EnemyType::Shield);
    PlayAudio("event:/enemyEatCoin");
    ShowNumberState();
}

// Every enemy looks again on every step, and most are out of sight: those hide at once, with
// nothing to wait for. On an inactive node the look is left as it was.
void Enemy::UpdateSeen(bool imd, float waitTime) {
    if (GetNode().ActiveInHierarchy() && !IsInHeroSight()) {
        seen = false;
        ShowVisual(false);
        return;
    }
    StartRoutine(Reveal(imd, waitTime));
}

engine::Routine Enemy::Reveal(bool imd, float waitTime) {
    const Player& hero = Hero();
    const int r = hero.sightRadius;
    const int di = std::abs(hero.cur_x - I);
    const int dj = std::abs(hero.cur_y - J);
    seen = true;
    NotificationCenter::Get().PostDispatchEvent(ENotificationMsgType::EGuidShow,
                                                EventArgsHelpIndex::Of(Config::HELP_TYPE::Enemy));
    ShowVisual(true);
    co_await engine::WaitFrame{};
    StartRoutine(SetAni(0));
    if (!imd) co_await engine::WaitSeconds{waitTime};
    // The rim of the sight is dimmed so that the lit cells stand out.
    Tint(type, InLitArea(di, dj, r) ? 1.0f : 0.6f);
}

engine::Routine Enemy::SetAni(float delayTime) {
    co_await engine::WaitSeconds{delayTime};
    if (seen && !isDead && ani)
        ani->ChangeAni(NumberState(move ? "enemyMove" : "enemyStandby"), -1, 0);
}

void Enemy::ShowNumberState() {
    if (!seen) return;
    if (move) {
        StartRoutine(SetAni(0));
        return;
    }
    // A resting enemy flinches, then settles back into its standby pose.
    if (ani) ani->ChangeAni(NumberState("enemyMove"), -1, 0);
    StartRoutine(SetAni(0.5f));
}

std::string Enemy::NumberState(const char* prefix) const {
    return prefix + std::to_string(ShownNumber());
}

void Enemy::Tint(EnemyType kind, float dim) {
    if (!spriteRenderer) return;
    const engine::Color c = Config::EnemyTypeColor[static_cast<size_t>(kind)];
    spriteRenderer->color = {c.r * dim, c.g * dim, c.b * dim, 1.0f};
}

}  // namespace Game
