/*
 * Checks that the tables of sprites, clips, sounds and tunes agree with each other and with what
 * the running game asks for. The fixture plays a scripted floor frame by frame and merges the
 * sprite names and animation states it meets into growing sets, which its tests then look up in
 * the tables. The later tests need no world: they walk the tables themselves or look up fixed
 * lists of names, so names that the scripted run doesn't reach are covered too.
 */
#include "scene/art/Art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/GameMain.h"
#include "dungeon/Ground.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "support/TestWorld.h"

namespace art = Game::art;
using Dir = Game::Config::Dir;

namespace {

// A small floor with one of everything, in sight of the hero: a Health shop two cells to the
// right (two coins buy it), a coin below, and an enemy of one point further down the same
// column, which a thrown coin reaches over the coin.
// clang-format off
const std::vector<std::string> kFloor{
    "######",
    "#H.S.#",
    "#c...#",
    "#....#",
    "#e.>i#",
    "######",
};
// clang-format on
constexpr int kOrigin = 30;
// The H is in row 1, column 1 of the floor text, so with the corner at 30 the hero's cell is 31 on
// both axes. Moving the H means changing these as well.
constexpr int kHeroI = kOrigin + 1, kHeroJ = kOrigin + 1;

// Takes the first set by value, so the copy becomes the result and the caller's set stays as it
// was. Names found in both appear once.
std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// What the scene draws now, inactive parts included.
std::set<std::string> WorldSpritesIn(const engine::Node& root) {
    // A renderer's name goes in even when it is empty, unlike in UiSpritesIn, so a world renderer
    // without a sprite is looked up like the others.
    std::set<std::string> names;
    for (auto* renderer : root.GetComponentsInChildren<engine::SpriteRenderer>())
        names.insert(renderer->sprite);
    // A tile gives its whole list of looks, not just the current one, so looks that the run never
    // switches to are checked too.
    for (auto* tile : root.GetComponentsInChildren<Game::Ground>())
        names.insert(tile->splist.begin(), tile->splist.end());
    return names;
}

// Collects the sprites of the UI images. An image without a sprite is skipped, so it needs no
// table entry.
std::set<std::string> UiSpritesIn(const engine::Node& root) {
    std::set<std::string> names;
    for (auto* image : root.GetComponentsInChildren<engine::Image>())
        if (!image->sprite.empty()) names.insert(image->sprite);
    return names;
}

// The animation states playing now and every trigger fired so far.
std::set<std::string> StatesIn(const engine::Node& root) {
    std::set<std::string> names;
    for (auto* animator : root.GetComponentsInChildren<engine::Animator>()) {
        // An animator with no current state reports an empty name, which would otherwise be looked
        // up as a clip. Triggers go into the same set because the tests expect a clip under each
        // trigger's name too.
        if (!animator->CurrentState().empty()) names.insert(animator->CurrentState());
        names.insert(animator->Triggers().begin(), animator->Triggers().end());
    }
    return names;
}

// Gathers names over the whole run instead of at its end, since coins, bullets and enemies come
// and go while it plays.
class ArtInTheGame : public ::testing::Test {
protected:
    // The run has to be started before the test floor is loaded. The half second of frames that
    // follows means that each test body begins with the idle looks and states already noted.
    ArtInTheGame() {
        w.StartRun();
        w.LoadFloor(kFloor, kOrigin, kOrigin);
        Watch(0.5);
    }

    // Ticks frame by frame, noting every sprite and state that shows up on the way.
    void Watch(double seconds) {
        // Counts 120 frames to the second and cuts off a fraction: 0.5 gives 60 frames and 0.3
        // gives 36.
        for (int frame = 0; frame < static_cast<int>(seconds * 120); ++frame) {
            w.Frame();
            Note();
        }
    }
    // Merges into the sets instead of replacing them, so a name stays known after its object has
    // gone.
    void Note() {
        world = Union(world, WorldSpritesIn(w.scene.Root()));
        ui = Union(ui, UiSpritesIn(w.scene.Root()));
        states = Union(states, StatesIn(w.scene.Root()));
    }
    // Buys the shop, kills the enemy and picks the coin up, so that every kind of object
    // shows its looks and plays its states.
    void PlayThrough() {
        // The shop costs two coins, hence two throws to the right with time between them for the
        // first to land.
        w.Throw(Dir::R);
        Note();  // the thrown coin is in flight for this frame
        Watch(0.3);
        w.Throw(Dir::R);
        Watch(0.5);
        // This coin flies over the one lying below the hero and hits the enemy. The step down
        // afterwards goes onto the lying coin's cell and picks it up, so the throw has to come
        // first.
        w.Throw(Dir::D);
        Watch(0.5);
        w.Step(Dir::D);
        Watch(0.5);
    }

    testing_support::TestWorld w;
    // World and UI sprites are kept apart because only world sprites must measure 16 by 16; a UI
    // sprite just has to exist.
    std::set<std::string> world, ui, states;
};

TEST_F(ArtInTheGame, EverySpriteTheSceneShowsExistsAndWorldSpritesFillOneCell) {
    PlayThrough();
    // Guards the loops below, which would pass without checking much if the scripted run stopped
    // showing these objects.
    for (const char* expected :
         {"hero", "tileLitA", "tileLitB", "tileRemembered", "tileDark", "tileGlimpsed", "coin",
          "enemy", "shopBase", "shopColor", "staircase", "magnet", "bullet"})
        EXPECT_TRUE(world.count(expected)) << "the fixture no longer shows " << expected;
    for (const std::string& name : world) {
        const art::PixelSprite* sprite = art::FindSprite(name);
        // Has to be an ASSERT, since the next lines read through the pointer.
        ASSERT_NE(sprite, nullptr) << "no sprite \"" << name << "\"";
        EXPECT_EQ(sprite->Width(), 16) << name;
        EXPECT_EQ(sprite->Height(), 16) << name;
    }
    for (const std::string& name : ui)
        EXPECT_NE(art::FindSprite(name), nullptr) << "no sprite \"" << name << "\"";
}

TEST_F(ArtInTheGame, EveryStateTheGamePlaysHasAClip) {
    PlayThrough();
    for (const char* expected : {"playerb", "players", "playerMove", "enemyStandby1", "enemyDead",
                                 "shopB", "shopBuy", "coinCollect", "small", "big"})
        EXPECT_TRUE(states.count(expected)) << "the fixture no longer plays " << expected;
    // The set holds fired triggers as well as current states, so a trigger without a clip of the
    // same name fails here too.
    for (const std::string& state : states)
        EXPECT_NE(art::FindClip(state), nullptr) << "no clip \"" << state << "\"";
}

TEST_F(ArtInTheGame, TheFiveTileLooksAreAllDifferentAndNeighbouringLitTilesDiffer) {
    const Game::Ground* tile = w.TileAt(kHeroI, kHeroJ);
    ASSERT_NE(tile, nullptr);
    // Keyed by pixel rows and not by name: two looks with different names but the same drawing
    // fall together and make the set smaller than the tile's list.
    std::set<std::vector<std::string>> looks;
    for (const std::string& name : tile->splist) {
        const art::PixelSprite* sprite = art::FindSprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        looks.insert(sprite->rows);
    }
    EXPECT_EQ(looks.size(), tile->splist.size());
    EXPECT_NE(tile->splist[0], tile->splist[1]);
    EXPECT_NE(w.TileAt(kHeroI, kHeroJ)->Look(), w.TileAt(kHeroI + 1, kHeroJ)->Look());
}

// Holds each one-off clip to the time its object has left. A longer clip would be cut off before
// its last keyframe.
TEST_F(ArtInTheGame, ClipsEndWithinTheTimeTheGameGivesThem) {
    // Read from the game's own setting, so the limit for the closing clips follows when that
    // setting changes.
    const float transition = w.Game().transitionTime;
    struct Case {
        const char* state;
        float seconds;  // until the node goes, or the game moves on
    };
    const Case cases[] = {
        {"playerMove", 0.3f},  // the slide to the next cell
        {"coinCollect", 0.8f},
        {"enemyDead", 1.0f},
        {"shopBuy", 1.5f},
        {"small", transition},  // the floor is swapped right after
        {"smallOver", transition},
        // The cover is taken away a second after the next floor is built.
        {"big", 1.0f},
        {"bigOver", 2.0f},
    };
    for (const Case& c : cases) {
        const art::Clip* clip = art::FindClip(c.state);
        ASSERT_NE(clip, nullptr) << c.state;
        EXPECT_FALSE(clip->loop) << c.state;
        // Compares the last keyframe, not the clip's length, because nothing changes after that
        // keyframe.
        EXPECT_LE(clip->frames.back().time, c.seconds) << c.state;
    }
}

// ---- the tables on their own -----------------------------------------------------------------

TEST(ArtTables, PaletteKeysAreUniqueOpaqueAndLeaveTheDotForTransparency) {
    std::set<char> keys;
    for (const art::PaletteEntry& entry : art::Palette()) {
        EXPECT_NE(entry.key, '.');
        // insert reports false in second when the key is already there, which is how a duplicate
        // shows up.
        EXPECT_TRUE(keys.insert(entry.key).second) << "twice: " << entry.key;
        // Palette alpha runs up to 255, while keyframe tints in the tests below use 1 for fully
        // opaque.
        EXPECT_EQ(entry.color.a, 255) << entry.key;
    }
}

TEST(ArtTables, EverySpriteIsARectangleOfPaletteColours) {
    // The dot is added by hand because it is the transparent pixel and the palette must not hold
    // it.
    std::set<char> keys{'.'};
    for (const art::PaletteEntry& entry : art::Palette()) keys.insert(entry.key);
    std::set<std::string> names;
    for (const art::PixelSprite& sprite : art::Sprites()) {
        EXPECT_TRUE(names.insert(sprite.name).second) << "twice: " << sprite.name;
        ASSERT_GT(sprite.Height(), 0) << sprite.name;
        ASSERT_GT(sprite.Width(), 0) << sprite.name;
        for (const std::string& row : sprite.rows) {
            // Each row is measured against the sprite's one width, so rows of unequal length fail.
            EXPECT_EQ(static_cast<int>(row.size()), sprite.Width()) << sprite.name;
            for (char c : row) EXPECT_TRUE(keys.count(c)) << sprite.name << " uses " << c;
        }
    }
}

TEST(ArtTables, EveryStateNameOfTheGameHasAClip) {
    std::vector<std::string> states{"playerb",        "playerHold", "playerMove", "players",
                                    "playerHurtMove", "playerDead", "enemyDead",  "shopBuy",
                                    "coinCollect",    "uiCoin",     "small",      "big",
                                    "smallOver",      "bigOver"};
    // Adds 18 names, a move and a standby state for each enemy number from 1 to 9.
    for (int n = 1; n <= 9; ++n) {
        states.push_back("enemyMove" + std::to_string(n));
        states.push_back("enemyStandby" + std::to_string(n));
    }
    // Taken from the config, so a shop state added there is checked without a change here.
    for (auto name : Game::Config::shopAniName) states.emplace_back(name);
    for (const std::string& state : states)
        EXPECT_NE(art::FindClip(state), nullptr) << "no clip \"" << state << "\"";
}

TEST(ArtTables, ClipsRunForwardAndShowOnlySpritesThatExist) {
    for (const art::Clip& clip : art::Clips()) {
        // Must stop the test on an empty clip, since front and back below need at least one frame.
        ASSERT_FALSE(clip.frames.empty()) << clip.state;
        EXPECT_GT(clip.length, 0) << clip.state;
        // A first keyframe later than 0 would leave the start of the clip without a defined look.
        EXPECT_EQ(clip.frames.front().time, 0) << clip.state;
        EXPECT_LE(clip.frames.back().time, clip.length) << clip.state;
        // Equal times are allowed, as only a frame earlier than its predecessor breaks the order.
        // Once sorted, the check of the last frame against the length holds for all frames.
        EXPECT_TRUE(std::is_sorted(clip.frames.begin(), clip.frames.end(),
                                   [](const auto& a, const auto& b) { return a.time < b.time; }))
            << clip.state;
        for (const art::Keyframe& frame : clip.frames) {
            if (frame.sprite.empty()) continue;  // keeps the renderer's sprite
            EXPECT_NE(art::FindSprite(frame.sprite), nullptr)
                << clip.state << " shows " << frame.sprite;
        }
    }
}

// Looks at each keyframe's text, so enemyMove3 must carry "3" in all its frames; a single frame
// without it would make the number flicker.
TEST(ArtTables, AnEnemyShowsItsNumberAtEveryMomentOfItsStates) {
    for (int n = 1; n <= 9; ++n) {
        for (const std::string prefix : {"enemyMove", "enemyStandby"}) {
            const art::Clip* clip = art::FindClip(prefix + std::to_string(n));
            ASSERT_NE(clip, nullptr);
            for (const art::Keyframe& frame : clip->frames)
                EXPECT_EQ(frame.text, std::to_string(n)) << clip->state << " at " << frame.time;
        }
    }
    // A dead enemy's number goes with it, and so does the enemy.
    const art::Clip* dead = art::FindClip("enemyDead");
    ASSERT_NE(dead, nullptr);
    for (const art::Keyframe& frame : dead->frames) EXPECT_EQ(frame.text, "");
    // The enemy ends fully transparent, so removing its node afterwards isn't seen as a jump.
    EXPECT_EQ(dead->frames.back().tint.a, 0);
}

TEST(ArtTables, TransitionsCloseAndOpenTheCoverAndTheRunsEndIsDarker) {
    struct Case {
        const char* state;
        float fromAlpha, toAlpha;
        float coveredUntil;  // the screen must stay hidden up to then (-1: no such time)
    };
    const Case cases[] = {{"small", 0, 1, -1},
                          {"big", 1, 0, -1},
                          {"smallOver", 0, 1, -1},
                          // A restart builds the new floor half a second after this starts.
                          {"bigOver", 1, 0, 0.5f}};
    for (const Case& c : cases) {
        const art::Clip* clip = art::FindClip(c.state);
        ASSERT_NE(clip, nullptr) << c.state;
        EXPECT_EQ(clip->frames.front().tint.a, c.fromAlpha) << c.state;
        EXPECT_EQ(clip->frames.back().tint.a, c.toAlpha) << c.state;
        EXPECT_NE(art::FindSprite(clip->frames.front().sprite), nullptr) << c.state;
        for (const art::Keyframe& frame : clip->frames) {
            // With -1 no frame qualifies, as clips start at 0. For bigOver, each keyframe up to
            // and including 0.5 s must be opaque, so the fade can't start before the new floor
            // stands.
            if (frame.time <= c.coveredUntil) {
                EXPECT_EQ(frame.tint.a, 1) << c.state << " at " << frame.time;
            }
        }
    }
    // Sums the colour channels of the last keyframe and leaves alpha out, since that differs
    // between closing and opening. The pointer is used unchecked because the loop above has
    // already asserted these four clips.
    auto brightness = [](const char* state) {
        const engine::Color tint = art::FindClip(state)->frames.back().tint;
        return tint.r + tint.g + tint.b;
    };
    EXPECT_LT(brightness("smallOver"), brightness("small"));
    EXPECT_LT(brightness("bigOver"), brightness("big"));
}

// Every path the game asks the audio service for: one-shot effects and the two loops.
const char* const kEffects[] = {
    "event:/uiStart",   "event:/uiSel",        "event:/nextLevel",  "event:/move",
    "event:/coinFull",  "event:/playerhurt",   "event:/playerDead", "event:/playerYeah",
    "event:/playerAtk", "event:/coin",         "event:/shopDead",   "event:/shopHurt",
    "event:/enemyAtk",  "event:/enemyEatCoin", "event:/enemyhurt",  "event:/breakShield",
    "event:/enemyDead", "event:/dropCoin",     "event:/coinDing",   "event:/talk"};
const char* const kMusic[] = {"event:/bgm", "event:/gameOver"};

// A path must be in exactly one of the two tables: effects only among the sounds, music only among
// the tunes.
TEST(ArtSound, EveryEffectIsAShortSoundAndEachMusicPathATune) {
    for (const char* path : kEffects) {
        const art::Sound* sound = art::FindSound(path);
        ASSERT_NE(sound, nullptr) << path;
        EXPECT_EQ(art::FindTune(path), nullptr) << path;
        // The pitch may glide up or down, so the lower end is tested against 20 Hz and the higher
        // against 20000 Hz.
        EXPECT_GE(std::min(sound->startHz, sound->endHz), 20) << path;
        EXPECT_LE(std::max(sound->startHz, sound->endHz), 20000) << path;
        // The three timed phases must fit into the sound; what remains of the duration is left for
        // the sustain level.
        EXPECT_LE(sound->attack + sound->decay + sound->release, sound->duration) << path;
        EXPECT_LE(sound->duration, 1.0f) << path;
        EXPECT_GE(sound->sustain, 0) << path;
        EXPECT_LE(sound->sustain, 1) << path;
        EXPECT_GE(sound->noise, 0) << path;
        EXPECT_LE(sound->noise, 1) << path;
        EXPECT_GT(sound->volume, 0) << path;
        EXPECT_LE(sound->volume, 1) << path;
    }
    for (const char* path : kMusic) {
        EXPECT_NE(art::FindTune(path), nullptr) << path;
        EXPECT_EQ(art::FindSound(path), nullptr) << path;
    }
}

TEST(ArtSound, TunesLoopWithTheirVoicesInStep) {
    for (const art::Tune& tune : art::Tunes()) {
        EXPECT_GT(tune.stepSeconds, 0) << tune.eventPath;
        ASSERT_FALSE(tune.voices.empty()) << tune.eventPath;
        // The first voice sets the length that the others are compared with, which is why an empty
        // voice list has to stop the test first.
        const size_t steps = tune.voices.front().notes.size();
        EXPECT_GT(steps, 0u) << tune.eventPath;
        for (const art::Tune::Voice& voice : tune.voices) {
            // A voice of another length would drift against the others on every loop.
            EXPECT_EQ(voice.notes.size(), steps) << tune.eventPath;
            EXPECT_GT(voice.volume, 0) << tune.eventPath;
            EXPECT_LE(voice.volume, 1) << tune.eventPath;
            // Zero is accepted on its own beside the range 24 to 108, so 1 to 23 still fail.
            for (int note : voice.notes)
                EXPECT_TRUE(note == 0 || (note >= 24 && note <= 108))
                    << tune.eventPath << " plays " << note;
        }
    }
    const art::Tune* bgm = art::FindTune("event:/bgm");
    ASSERT_NE(bgm, nullptr);
    // True if at least one voice of the background tune uses the wave; the order of the voices
    // doesn't matter.
    auto has = [&](art::Wave wave) {
        return std::any_of(bgm->voices.begin(), bgm->voices.end(),
                           [&](const art::Tune::Voice& v) { return v.wave == wave; });
    };
    EXPECT_TRUE(has(art::Wave::Square));    // the lead
    EXPECT_TRUE(has(art::Wave::Triangle));  // the bass
}

}  // namespace
