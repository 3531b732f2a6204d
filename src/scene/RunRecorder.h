#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/RunOutbox.h"
#include "persist/RunRecord.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace Game {

// Takes every run down as a RunRecord while it is played: it watches the input the scene
// latches and the floors the map makes, and writes the record beside the save when the run
// ends (the game over, leaving for the start screen, or the game closing mid-run). The record
// of a ranked run also goes to the back-end, which plays it again: at a game over with a score,
// and wherever the run may be continued from a save.
class RunRecorder : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool Recording() const { return run_.has_value(); }
    // Ends the run in play as the game closing would, now: a tool that is about to leave lets
    // its record reach the server first.
    void CutOff();
    // Regression recordings also take down the digest of the game's state after every frame.
    bool takeDigests = false;

    // The streams both gameplay generators stand at in this scene.
    static RunRecord::Streams StreamsOf(engine::Scene& scene);
    // A control as the path of node names from the scene root ("Canvas/bar/SaveButton"); a
    // name shared with earlier siblings carries its rank ("Row#2"). Resolve finds it again, or
    // gives null.
    static std::string PathOf(const engine::Node& node);
    static engine::Node* Resolve(engine::Scene& scene, const std::string& path);

private:
    struct Seen {
        int64_t frame;
        engine::Input::Latched event;
        std::string path;  // of the pointer's control
    };

    void Observe(const engine::Input::Latched& event);
    void Begin();
    void Take(const Seen& seen);
    void Finish(RunRecord::End end, int64_t lastFrame);
    void TakeScore();
    // Sends the records waiting for the server once a signed-in player is known.
    void SendWaiting();

    std::optional<RunRecord> run_;
    std::vector<Seen> seen_;      // latched this frame, not yet taken down
    RunRecord::Streams streams_;  // as they stood at the end of the previous frame
    int64_t floorsSeen_ = 0;
    int64_t frameZero_ = 0;  // the scene's number of the run's first frame
    // The score and floor as the last frame left them, for a run cut off by the game closing.
    int32_t score_ = 0;
    int32_t floor_ = 0;
    std::unique_ptr<RunOutbox> outbox_;
    bool sendDue_ = true;  // records may wait from an earlier launch
};

}  // namespace Game
