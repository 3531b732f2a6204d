#include <cstddef>
#include <string>
#include <utility>

#include "core/Config.h"
#include "scene/art/ArtParts.h"

namespace Game::art {
namespace {

using engine::Color;

constexpr float kPixel = 1.0f / 16;  // one sprite pixel in world units
constexpr Color kHurt{1, 0.35f, 0.35f, 1};
constexpr Color kFallen{0.7f, 0.7f, 0.78f, 1};

Color Faded(float alpha) {
    return {1, 1, 1, alpha};
}

// A keyframe that names only what differs from the defaults.
class Key {
public:
    explicit Key(float time, std::string sprite = "") {
        frame_.time = time;
        frame_.sprite = std::move(sprite);
    }
    Key& At(engine::Vec2 offset) { return Set(&Keyframe::offset, offset); }
    Key& Scaled(float scale) { return Set(&Keyframe::scale, scale); }
    Key& Tinted(Color tint) { return Set(&Keyframe::tint, tint); }
    Key& Text(std::string text) { return Set(&Keyframe::text, std::move(text)); }
    operator Keyframe() const { return frame_; }

private:
    template <class T>
    Key& Set(T Keyframe::*field, T value) {
        frame_.*field = std::move(value);
        return *this;
    }
    Keyframe frame_;
};

// ---- the hero --------------------------------------------------------------------------------

std::vector<Clip> HeroClips() {
    return {
        // A slow breath.
        {"playerb", 1.6f, true, {Key(0, "hero"), Key(0.8f, "hero").At({0, -kPixel})}},
        // Coin raised, ready to throw: a quicker, tenser bob.
        {"playerHold", 0.6f, true, {Key(0, "heroHold"), Key(0.3f, "heroHold").At({0, kPixel})}},
        // A hop under the 0.3 s slide, landing on the idle pose.
        {"playerMove",
         0.3f,
         false,
         {Key(0, "heroStep").At({0, kPixel}), Key(0.1f, "heroStep").At({0, 3 * kPixel}),
          Key(0.2f, "hero").At({0, kPixel}), Key(0.3f, "hero")}},
        // The throw, back to the raised coin while the attack control is still held.
        {"players",
         0.3f,
         false,
         {Key(0, "heroThrow"), Key(0.18f, "heroThrow").At({-kPixel, 0}), Key(0.3f, "heroHold")}},
        // Hit and shaken, flashing red while the coins fly out.
        {"playerHurtMove",
         0.5f,
         false,
         {Key(0, "hero").At({-2 * kPixel, 0}).Tinted(kHurt), Key(0.08f, "hero").At({2 * kPixel, 0}),
          Key(0.16f, "hero").At({-kPixel, 0}).Tinted(kHurt), Key(0.24f, "hero").At({kPixel, 0}),
          Key(0.32f, "hero").Tinted(kHurt), Key(0.5f, "hero")}},
        {"playerDead",
         1.0f,
         false,
         {Key(0, "hero").Tinted(kHurt), Key(0.15f, "hero").At({0, 2 * kPixel}).Tinted(kHurt),
          Key(0.3f, "heroDead").Tinted(kHurt), Key(0.6f, "heroDead").Tinted(kFallen)}},
    };
}

// ---- enemies ---------------------------------------------------------------------------------

// Every frame carries the number, so it reads the same whatever moment the renderer samples.
Clip EnemyMove(int number) {
    const std::string n = std::to_string(number);
    return {"enemyMove" + n,
            0.3f,
            false,
            {Key(0, "enemySquash").Text(n), Key(0.08f, "enemy").At({0, 3 * kPixel}).Text(n),
             Key(0.2f, "enemy").At({0, kPixel}).Text(n), Key(0.26f, "enemySquash").Text(n),
             Key(0.3f, "enemy").Text(n)}};
}

Clip EnemyStandby(int number) {
    const std::string n = std::to_string(number);
    return {"enemyStandby" + n,
            1.4f,
            true,
            {Key(0, "enemy").Text(n), Key(0.7f, "enemy").At({0, kPixel}).Text(n),
             Key(1.1f, "enemySquash").Text(n), Key(1.25f, "enemy").Text(n)}};
}

// A last squash, then it shrinks into the floor and fades; the number goes with the life.
Clip EnemyDead() {
    return {"enemyDead",
            0.6f,
            false,
            {Key(0, "enemySquash").Scaled(1.15f), Key(0.1f, "enemy").Scaled(1.0f),
             Key(0.2f, "enemy").Scaled(0.8f).Tinted(Faded(0.8f)),
             Key(0.35f, "enemy").Scaled(0.5f).Tinted(Faded(0.5f)),
             Key(0.5f, "enemy").Scaled(0.2f).Tinted(Faded(0.2f)),
             Key(0.6f, "enemy").Scaled(0).Tinted(Faded(0))}};
}

std::vector<Clip> EnemyClips() {
    std::vector<Clip> clips;
    for (int number = 1; number <= 9; ++number) {
        clips.push_back(EnemyMove(number));
        clips.push_back(EnemyStandby(number));
    }
    clips.push_back(EnemyDead());
    return clips;
}

// ---- shops and coins -------------------------------------------------------------------------

// Each kind idles on its own stall, with a glint now and then.
std::vector<Clip> ShopClips() {
    std::vector<Clip> clips;
    for (size_t kind = 0; kind < Config::shopAniName.size(); ++kind) {
        const std::string stall(parts::ShopKindSprites()[kind]);
        clips.push_back({std::string(Config::shopAniName[kind]),
                         2.0f,
                         true,
                         {Key(0, stall), Key(1.4f, parts::ShineOf(stall)), Key(1.6f, stall)}});
    }
    // Bought: a pop, then it fades out well before the node goes.
    clips.push_back(
        {"shopBuy",
         0.6f,
         false,
         {Key(0).Scaled(1.0f), Key(0.08f).Scaled(1.3f), Key(0.18f).Scaled(1.15f),
          Key(0.32f).Scaled(1.2f).Tinted(Faded(0.7f)), Key(0.46f).Scaled(1.35f).Tinted(Faded(0.3f)),
          Key(0.6f).Scaled(1.5f).Tinted(Faded(0))}});
    return clips;
}

std::vector<Clip> CoinClips() {
    return {
        // Taken: it spins up out of the cell and fades before it is destroyed.
        {"coinCollect",
         0.8f,
         false,
         {Key(0, "coin"), Key(0.1f, "coinSpin1").At({0, 0.15f}),
          Key(0.2f, "coinSpin2").At({0, 0.3f}), Key(0.3f, "coinSpin1").At({0, 0.42f}),
          Key(0.4f, "coin").At({0, 0.52f}).Tinted(Faded(0.8f)),
          Key(0.55f, "coinSpin1").At({0, 0.6f}).Tinted(Faded(0.5f)),
          Key(0.7f, "coinSpin2").At({0, 0.66f}).Tinted(Faded(0.2f)),
          Key(0.8f, "coinSpin1").At({0, 0.7f}).Tinted(Faded(0))}},
        // The start screen's falling coins turn as they fall.
        {"uiCoin",
         0.8f,
         true,
         {Key(0, "coin"), Key(0.2f, "coinSpin1"), Key(0.4f, "coinSpin2"), Key(0.6f, "coinSpin1")}},
    };
}

// ---- screen transitions ----------------------------------------------------------------------

// The cover over the whole screen fades in stepped shades, as an old console would: it is
// closed by the end of "small", which the game waits for before it swaps the floor. The run's
// end uses the same moves in a darker shade.
constexpr Color kCoverShade = Color::White();
constexpr Color kOverShade{0.45f, 0.3f, 0.32f, 1};
constexpr int kFadeSteps = 5;

Clip Fade(std::string state, float seconds, bool closing, Color shade) {
    Clip clip{std::move(state), seconds, false, {}};
    for (int step = 0; step <= kFadeSteps; ++step) {
        const float done = static_cast<float>(step) / kFadeSteps;
        Color tint = shade;
        tint.a = closing ? done : 1 - done;
        clip.frames.push_back(Key(seconds * done, "cover").Tinted(tint));
    }
    return clip;
}

std::vector<Clip> TransitionClips() {
    return {Fade("small", 1.0f, true, kCoverShade), Fade("big", 1.0f, false, kCoverShade),
            Fade("smallOver", 1.0f, true, kOverShade), Fade("bigOver", 0.5f, false, kOverShade)};
}

}  // namespace

const std::vector<Clip>& Clips() {
    static const std::vector<Clip> clips =
        parts::Joined<Clip>({HeroClips, EnemyClips, ShopClips, CoinClips, TransitionClips});
    return clips;
}

}  // namespace Game::art
