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

Clip Once(std::string state, float length, std::vector<Keyframe> frames) {
    return {std::move(state), length, false, std::move(frames)};
}

Clip Looped(std::string state, float length, std::vector<Keyframe> frames) {
    return {std::move(state), length, true, std::move(frames)};
}

// ---- the hero --------------------------------------------------------------------------------

std::vector<Clip> HeroClips() {
    // clang-format off
    return {
        // A slow breath.
        Looped("playerb", 1.6f, {
            Key(0, "hero"),
            Key(0.8f, "hero").At({0, -kPixel}),
        }),
        // Coin raised, ready to throw: a quicker, tenser bob.
        Looped("playerHold", 0.6f, {
            Key(0, "heroHold"),
            Key(0.3f, "heroHold").At({0, kPixel}),
        }),
        // A hop under the 0.3 s slide, landing on the idle pose.
        Once("playerMove", 0.3f, {
            Key(0, "heroStep").At({0, kPixel}),
            Key(0.1f, "heroStep").At({0, 3 * kPixel}),
            Key(0.2f, "hero").At({0, kPixel}),
            Key(0.3f, "hero"),
        }),
        // The throw, back to the raised coin while the attack control is still held.
        Once("players", 0.3f, {
            Key(0, "heroThrow"),
            Key(0.18f, "heroThrow").At({-kPixel, 0}),
            Key(0.3f, "heroHold"),
        }),
        // Hit and shaken, flashing red while the coins fly out.
        Once("playerHurtMove", 0.5f, {
            Key(0, "hero").At({-2 * kPixel, 0}).Tinted(kHurt),
            Key(0.08f, "hero").At({2 * kPixel, 0}),
            Key(0.16f, "hero").At({-kPixel, 0}).Tinted(kHurt),
            Key(0.24f, "hero").At({kPixel, 0}),
            Key(0.32f, "hero").Tinted(kHurt),
            Key(0.5f, "hero"),
        }),
        // Struck down, and left grey on the floor under the closing cover.
        Once("playerDead", 1.0f, {
            Key(0, "hero").Tinted(kHurt),
            Key(0.15f, "hero").At({0, 2 * kPixel}).Tinted(kHurt),
            Key(0.3f, "heroDead").Tinted(kHurt),
            Key(0.6f, "heroDead").Tinted(kFallen),
        }),
    };
    // clang-format on
}

// ---- enemies ---------------------------------------------------------------------------------

// Every frame carries the number, so it reads the same whatever moment the renderer samples.
// clang-format off
Clip EnemyMove(const std::string& n) {
    return Once("enemyMove" + n, 0.3f, {
        Key(0, "enemySquash").Text(n),
        Key(0.08f, "enemy").At({0, 3 * kPixel}).Text(n),
        Key(0.2f, "enemy").At({0, kPixel}).Text(n),
        Key(0.26f, "enemySquash").Text(n),
        Key(0.3f, "enemy").Text(n),
    });
}

Clip EnemyStandby(const std::string& n) {
    return Looped("enemyStandby" + n, 1.4f, {
        Key(0, "enemy").Text(n),
        Key(0.7f, "enemy").At({0, kPixel}).Text(n),
        Key(1.1f, "enemySquash").Text(n),
        Key(1.25f, "enemy").Text(n),
    });
}

// A last squash, then it shrinks into the floor and fades; the number goes with its life.
Clip EnemyDead() {
    return Once("enemyDead", 0.6f, {
        Key(0, "enemySquash").Scaled(1.15f),
        Key(0.1f, "enemy"),
        Key(0.2f, "enemy").Scaled(0.8f).Tinted(Faded(0.8f)),
        Key(0.35f, "enemy").Scaled(0.5f).Tinted(Faded(0.5f)),
        Key(0.5f, "enemy").Scaled(0.2f).Tinted(Faded(0.2f)),
        Key(0.6f, "enemy").Scaled(0).Tinted(Faded(0)),
    });
}
// clang-format on

std::vector<Clip> EnemyClips() {
    std::vector<Clip> clips;
    for (int number = 1; number <= 9; ++number) {
        clips.push_back(EnemyMove(std::to_string(number)));
        clips.push_back(EnemyStandby(std::to_string(number)));
    }
    clips.push_back(EnemyDead());
    return clips;
}

// ---- shops and coins -------------------------------------------------------------------------

std::vector<Clip> ShopClips() {
    std::vector<Clip> clips;
    // Each kind idles on its own stall, with a glint now and then.
    for (size_t kind = 0; kind < Config::shopAniName.size(); ++kind) {
        const std::string stall(parts::ShopKindSprites()[kind]);
        clips.push_back(
            Looped(std::string(Config::shopAniName[kind]), 2.0f,
                   {Key(0, stall), Key(1.4f, parts::ShineOf(stall)), Key(1.6f, stall)}));
    }
    // clang-format off
    // Bought: a pop, then it fades out well before the node goes.
    clips.push_back(Once("shopBuy", 0.6f, {
        Key(0),
        Key(0.08f).Scaled(1.3f),
        Key(0.18f).Scaled(1.15f),
        Key(0.32f).Scaled(1.2f).Tinted(Faded(0.7f)),
        Key(0.46f).Scaled(1.35f).Tinted(Faded(0.3f)),
        Key(0.6f).Scaled(1.5f).Tinted(Faded(0)),
    }));
    // clang-format on
    return clips;
}

std::vector<Clip> CoinClips() {
    // clang-format off
    return {
        // Taken: it spins up out of the cell and fades before it is destroyed.
        Once("coinCollect", 0.8f, {
            Key(0, "coin"),
            Key(0.1f, "coinSpin1").At({0, 0.15f}),
            Key(0.2f, "coinSpin2").At({0, 0.3f}),
            Key(0.3f, "coinSpin1").At({0, 0.42f}),
            Key(0.4f, "coin").At({0, 0.52f}).Tinted(Faded(0.8f)),
            Key(0.55f, "coinSpin1").At({0, 0.6f}).Tinted(Faded(0.5f)),
            Key(0.7f, "coinSpin2").At({0, 0.66f}).Tinted(Faded(0.2f)),
            Key(0.8f, "coinSpin1").At({0, 0.7f}).Tinted(Faded(0)),
        }),
        // The start screen's falling coins turn as they fall.
        Looped("uiCoin", 0.8f, {
            Key(0, "coin"),
            Key(0.2f, "coinSpin1"),
            Key(0.4f, "coinSpin2"),
            Key(0.6f, "coinSpin1"),
        }),
    };
    // clang-format on
}

// ---- screen transitions ----------------------------------------------------------------------

// The cover over the whole screen fades in stepped shades, as an old console would. "small"
// is closed by the time the game swaps the floor and "big" opens on the new one. The run's
// end uses the same moves in a darker shade; a restart builds the new floor half a second
// after "bigOver" starts, so that one keeps the screen covered until then.
constexpr Color kCoverShade = Color::White();
constexpr Color kOverShade{0.45f, 0.3f, 0.32f, 1};
constexpr int kFadeSteps = 5;
constexpr float kFadeSeconds = 1.0f;
constexpr float kRestartBuildSeconds = 0.5f;

Clip Fade(std::string state, bool closing, Color shade, float hold = 0) {
    Clip clip = Once(std::move(state), hold + kFadeSeconds, {});
    if (hold > 0) clip.frames.push_back(Key(0, "cover").Tinted(shade));
    for (int step = 0; step <= kFadeSteps; ++step) {
        const float done = static_cast<float>(step) / kFadeSteps;
        Color tint = shade;
        tint.a = closing ? done : 1 - done;
        clip.frames.push_back(Key(hold + kFadeSeconds * done, "cover").Tinted(tint));
    }
    return clip;
}

std::vector<Clip> TransitionClips() {
    return {Fade("small", true, kCoverShade), Fade("big", false, kCoverShade),
            Fade("smallOver", true, kOverShade),
            Fade("bigOver", false, kOverShade, kRestartBuildSeconds)};
}

}  // namespace

const std::vector<Clip>& Clips() {
    static const std::vector<Clip> clips =
        parts::Joined<Clip>({HeroClips, EnemyClips, ShopClips, CoinClips, TransitionClips});
    return clips;
}

}  // namespace Game::art
