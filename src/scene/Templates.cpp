/*
 * Each function returns a small lambda that builds one kind of game object on the root node it is
 * handed: it names the root, adds the behaviour there and hangs the picture below through
 * AddVisual. Nothing is created until the template is run, and the lambdas capture nothing, so
 * they depend on no state of this file.
 */
#include "scene/Templates.h"

#include "actors/AnimatorChoose.h"
#include "actors/Bullet.h"
#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/Shop.h"
#include "actors/Staircase.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"

namespace Game {

// Returns the new child rather than the root, so that a caller can add more to it.
engine::Node& AddVisual(engine::Node& root, const char* sprite) {
    engine::Node& visual = root.GetScene().CreateNode("visual", &root);
    visual.AddComponent<engine::SpriteRenderer>().sprite = sprite;
    visual.AddComponent<engine::Animator>();
    return visual;
}

engine::Template CoinTemplate() {
    return [](engine::Node& root) {
        root.SetName("Coin");
        root.AddComponent<Coin>();
        AddVisual(root, "coin");
    };
}

engine::Template EnemyTemplate() {
    return [](engine::Node& root) {
        root.SetName("Enemy");
        root.AddComponent<Enemy>();
        // AnimatorChoose goes on the visual, beside the Animator that AddVisual has already put
        // there, and not on the root with Enemy.
        AddVisual(root, "enemy").AddComponent<AnimatorChoose>();
    };
}

engine::Template ShopTemplate() {
    return [](engine::Node& root) {
        root.SetName("Shop");
        root.AddComponent<Shop>();
        engine::Node& visual = AddVisual(root, "shopBase");
        visual.AddComponent<AnimatorChoose>();
        engine::Scene& scene = root.GetScene();
        engine::Node& color = scene.CreateNode("color", &visual);
        color.AddComponent<engine::SpriteRenderer>().sprite = "shopColor";
        // A smaller z lies nearer the viewer: the tint at -0.01 covers the base, and the price at
        // -0.02 stays readable over both.
        color.SetLocalPosition({0, 0, -0.01f});
        engine::Node& price = scene.CreateNode("price", &visual);
        price.SetLocalPosition({0, -0.32f, -0.02f});
        price.AddComponent<engine::TextLabel>().size = 0.36f;
    };
}

engine::Template StaircaseTemplate() {
    return [](engine::Node& root) {
        root.SetName("Staircase");
        root.AddComponent<Staircase>();
        AddVisual(root, "staircase");
    };
}

engine::Template ItemTemplate() {
    return [](engine::Node& root) {
        root.SetName("Item");
        root.AddComponent<Item>();
        AddVisual(root, "magnet");
    };
}

engine::Template BulletTemplate() {
    return [](engine::Node& root) {
        root.SetName("Bullet");
        root.AddComponent<Bullet>();
        AddVisual(root, "bullet");
    };
}

}  // namespace Game
