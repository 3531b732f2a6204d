#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"

namespace Game {

// What a run was: where its random streams stood when each floor was drawn, and every key and
// on-screen control the player pressed, by frame. The game is deterministic from these, so a
// replay plays the run again and arrives at the same score.
//
// Frames count from the frame in which the run's first floor appeared (frame 0). The text form
// is described in docs/run-record.md.
struct RunRecord {
    static constexpr int kFormat = 2;
    static constexpr const char* kGameVersion = "0.1.0";
    // The most a reader takes. A run is capped at six hours of play at 120 frames a second, a
    // long evening at the game, so a replay of any record ends within a known time; the
    // counts stay far above what such a run writes (a 20-minute run has about 7,000 events).
    static constexpr int64_t kMaxFrames = int64_t{6} * 3600 * 120;
    static constexpr size_t kMaxEvents = size_t{1} << 20;
    static constexpr size_t kMaxFloors = 10000;
    static constexpr size_t kMaxTargets = 256;
    static constexpr size_t kMaxTips = 256;
    static constexpr size_t kMaxHeld = 64;
    // The largest file Load reads: the most events at about ten letters each, with room for the
    // save a continued run starts from; a larger file is refused before it is read.
    static constexpr size_t kMaxFileBytes = size_t{12} << 20;

    // Both gameplay streams: the map's generator and the scene's shared floats.
    struct Streams {
        engine::Rng::State map;
        engine::Rng::State shared;
        bool operator==(const Streams&) const = default;
    };
    struct Floor {
        int64_t frame = 0;
        int32_t floor = 0;  // the hero's floor number once it was drawn
        Streams streams;    // as they stood at the start of that frame
        bool operator==(const Floor&) const = default;
    };
    struct Event {
        int64_t frame = 0;
        engine::Input::Latched::Kind kind = engine::Input::Latched::Kind::KeyDown;
        engine::KeyCode key = engine::KeyCode::Space;
        int32_t target = -1;  // index into `targets` for the pointer kinds
        bool operator==(const Event&) const = default;
    };
    // The keyboard's walk repeat and the armed throw as the first floor appeared. They belong
    // to the game, not to the run, so a run started after another one of the same session
    // takes them over from it.
    struct Keys {
        bool firstDown = true;
        bool longDown = false;
        float countTime = 0;  // seconds since the last step request
        bool lastKeyDown = false;
        bool readyAttack = false;
        bool operator==(const Keys&) const = default;
    };
    enum class End { Unfinished, GameOver, Left, Quit };

    int format = kFormat;
    std::string gameVersion = kGameVersion;
    int generation = 0;
    // The preferences that change how the run plays: the control layout and the tips already
    // confirmed (a confirmed tip is not shown again).
    bool leftHanded = false;
    std::vector<int32_t> tipsSeen;
    std::vector<engine::KeyCode> held;  // keys held down when the first floor appeared
    Keys keys;
    // A ranked run: the ticket the server issued for it, whose seed both gameplay streams
    // started from as the run began.
    std::optional<platform::RunTicket> ticket;
    // A continued run: the save it was continued from, and that save's digest.
    std::optional<std::string> continuedSave;
    std::string continuedDigest;
    std::vector<Floor> floors;
    std::vector<std::string> targets;  // controls by path of node names from the scene root
    std::vector<Event> events;
    // Only in regression recordings: the digest of the game's state as each frame from 0 on
    // ended (see StateDigest), so that a replay that parts from the run says where.
    std::vector<uint32_t> digests;
    End end = End::Unfinished;
    int64_t endFrame = 0;  // the last frame of the run
    int32_t score = 0;
    int32_t floor = 0;

    bool operator==(const RunRecord&) const = default;

    std::string ToJson() const;
    // Nothing when the text is not a record this game can play, with the reason in `why`: it
    // refuses any number out of its range or over the caps above before anything is sized by
    // it, and throws nothing.
    static std::optional<RunRecord> Parse(const std::string& text, std::string* why);
    // The record in a file; nothing when it cannot be read (not a regular file, or larger than
    // kMaxFileBytes) or is not a record.
    static std::optional<RunRecord> Load(const std::string& path, std::string* why);

    // "<data folder>/lastrun.json": the latest run, beside the save.
    static std::string FilePath(const std::string& dataFolder);
};

}  // namespace Game
