#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"

// Art and sound as data: sprites are small pixel maps over one shared palette, animation
// states are short tables of keyframes, sounds are synthesis parameters. A renderer or mixer
// is handed a bank of them and turns them into textures and samples; nothing here is a binary
// asset.
namespace platform::art {

// One character per pixel, row 0 at the top; '.' is transparent, every other character is a
// colour of the palette.
struct PixelSprite {
    std::string name;
    std::vector<std::string> rows;
    int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int Height() const { return static_cast<int>(rows.size()); }
};

struct PaletteEntry {
    char key;
    engine::Color32 color;
};

// The look of an animation state at one moment. Empty sprite: keep the renderer's sprite.
struct Keyframe {
    float time = 0;  // seconds from the state's start
    std::string sprite;
    engine::Vec2 offset{};  // world units (or UI units on the canvas)
    float scale = 1;
    engine::Color tint = engine::Color::White();  // multiplied with the renderer's colour
    std::string text;  // a number or word drawn over the sprite, when not empty
};

struct Clip {
    std::string state;  // the animation state name the game plays ("playerMove", "shopA", ...)
    float length = 0;   // seconds
    bool loop = false;
    std::vector<Keyframe> frames;  // ascending times; the last one holds after the end
};

enum class Wave { Square, Triangle, Saw, Sine, Noise };

// A short synthesised sound: a tone sliding from startHz to endHz under an envelope, with
// optional noise mixed in.
struct Sound {
    std::string eventPath;
    Wave wave = Wave::Square;
    float startHz = 440, endHz = 440;
    float attack = 0.005f, decay = 0.1f, sustain = 0.0f, release = 0.05f;  // seconds / level
    float duration = 0.15f;  // seconds, envelope included
    float noise = 0;         // 0 to 1
    float volume = 0.5f;
};

// A looping tune: voices of notes (MIDI numbers, 0 = rest) on a fixed step grid.
struct Tune {
    std::string eventPath;
    float stepSeconds = 0.15f;
    struct Voice {
        Wave wave;
        float volume;
        std::vector<int> notes;
    };
    std::vector<Voice> voices;
};

// The tables a renderer and a mixer work from, fixed once made. Where a name appears twice
// the first entry counts. An empty bank draws every sprite as its stand-in and plays nothing.
class ArtBank {
public:
    ArtBank() = default;
    ArtBank(std::vector<PaletteEntry> palette, std::vector<PixelSprite> sprites,
            std::vector<Clip> clips, std::vector<Sound> sounds, std::vector<Tune> tunes);

    const std::vector<PaletteEntry>& Palette() const { return palette_; }
    const std::vector<PixelSprite>& Sprites() const { return sprites_; }
    const std::vector<Clip>& Clips() const { return clips_; }
    const std::vector<Sound>& Sounds() const { return sounds_; }
    const std::vector<Tune>& Tunes() const { return tunes_; }

    const PixelSprite* FindSprite(const std::string& name) const;
    const Clip* FindClip(const std::string& state) const;
    const Sound* FindSound(const std::string& eventPath) const;
    const Tune* FindTune(const std::string& eventPath) const;

private:
    using Index = std::unordered_map<std::string, size_t>;

    std::vector<PaletteEntry> palette_;
    std::vector<PixelSprite> sprites_;
    std::vector<Clip> clips_;
    std::vector<Sound> sounds_;
    std::vector<Tune> tunes_;
    Index spriteIndex_, clipIndex_, soundIndex_, tuneIndex_;
};

}  // namespace platform::art
