#include "scene/StateDigest.h"

#include "actors/DungeonObjBase.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Scene.h"
#include "scene/SceneBuilder.h"

namespace Game {
namespace {

// Mixes each value into 64 bits with a multiply and a shift, folded to 32 bits at the end.
class Mix {
public:
    void Add(int64_t v) {
        hash_ = (hash_ ^ static_cast<uint64_t>(v)) * 0x9e3779b97f4a7c15ULL;
        hash_ ^= hash_ >> 29;
    }
    void Add(engine::Rng::State s) {
        Add(static_cast<int64_t>(s.state));
        Add(static_cast<int64_t>(s.inc));
    }
    uint32_t Value() const { return static_cast<uint32_t>(hash_ ^ (hash_ >> 32)); }

private:
    uint64_t hash_ = 0x243f6a8885a308d3ULL;
};

}  // namespace

uint32_t StateDigest(const SceneRefs& refs, engine::Scene& scene) {
    Mix h;
    const GameMain& game = *refs.game;
    for (int64_t v : {int64_t{game.onLoad}, int64_t{game.gameOver}, int64_t{game.adFloorTimes},
                      int64_t{game.adAllTimes}, int64_t{game.adRebornTimes},
                      int64_t{game.FirstDown}, int64_t{game.LongDown}, int64_t{game.lastKeyDown}})
        h.Add(v);
    const Player& hero = *refs.hero;
    for (int64_t v :
         {int64_t{hero.cur_x}, int64_t{hero.cur_y}, int64_t{hero.readyAttack}, int64_t{hero.gemNum},
          int64_t{hero.coinEachFloor}, int64_t{hero.oftenReds}, int64_t{hero.notice},
          int64_t{hero.damage}, int64_t{hero.hpMax}, int64_t{hero.hp}, int64_t{hero.sightRadius},
          int64_t{hero.floor}, int64_t{hero.enemyNum}})
        h.Add(v);
    for (const auto& [name, held] : hero.itemMap) {
        h.Add(static_cast<int64_t>(name.size()));
        for (char c : name) h.Add(c);
        h.Add(held);
    }
    const MapControler& map = *refs.map;
    h.Add(map.curEnemyLastCount);
    h.Add(map.addEnemyCount);
    h.Add(map.random.GetState());
    h.Add(scene.Random().GetState());
    // The tiles of a floor lie where its layout put them; what changes is how much of each
    // the hero has seen. The rest of the grid is the objects standing on it.
    h.Add(static_cast<int64_t>(map.groundList.size()));
    for (const Ground* g : map.groundList) h.Add(g->seen);
    for (const auto& [key, object] : map.objMap) {
        const std::optional<SaveMapObjData> e = object->SaveEntry();
        if (!e) continue;  // a tile
        for (int64_t v : {int64_t{key}, int64_t{e->type}, int64_t{e->seen}, int64_t{e->shopType},
                          int64_t{e->shopHp}, int64_t{e->enemyHp}, int64_t{e->enemyInitHp},
                          int64_t{e->enemyMaxHp}, int64_t{e->enemyShieldHp}, int64_t{e->enemyType},
                          int64_t{e->isMove}, int64_t{e->nextId}, int64_t{e->itemType}})
            h.Add(v);
    }
    return h.Value();
}

}  // namespace Game
