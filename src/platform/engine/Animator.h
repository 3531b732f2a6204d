#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

// An animation controller as plain data: which named state plays on which layer since when,
// and the triggers fired. A renderer turns the state into a clip of the scene's art; the
// headless engine only keeps the record, which is what the game rules depend on.
class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // Plays a state. With the default time a state that is already playing continues where it
    // is; a normalised time (0 = its start) restarts it from there.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    void SetTrigger(const std::string& trigger);

    const std::string& CurrentState() const { return state_; }
    int CurrentLayer() const { return layer_; }
    float StartNormalizedTime() const { return normalizedStart_; }
    double StateStartTime() const { return stateStart_; }  // game clock when it (re)started
    int PlayCount() const { return playCount_; }           // how many times a state (re)started
    const std::string& LastTrigger() const { return lastTrigger_; }
    double LastTriggerTime() const { return lastTriggerTime_; }
    const std::vector<std::string>& Triggers() const { return triggers_; }

private:
    std::string state_;
    int layer_ = 0;
    float normalizedStart_ = 0;
    double stateStart_ = 0;
    int playCount_ = 0;
    std::string lastTrigger_;
    double lastTriggerTime_ = 0;
    std::vector<std::string> triggers_;
};

}  // namespace engine
