#pragma once

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace testing_support {

// Ticks a headless scene with a fixed frame time and keeps what was logged meanwhile.
class SceneRunner {
public:
    static constexpr float kDefaultDt = 1.0f / 120.0f;

    explicit SceneRunner(engine::Scene& scene, float dt = kDefaultDt) : scene_(scene), dt_(dt) {
        engine::Log::SetStderr(false);
    }
    ~SceneRunner() { engine::Log::SetStderr(true); }

    void Frame() { scene_.Tick(dt_); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Ticks whole frames until at least `seconds` of game time have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds / dt_ - 1e-6))); }

    float Dt() const { return dt_; }
    const engine::LogCapture& Log() const { return log_; }
    engine::LogCapture& Log() { return log_; }

private:
    engine::Scene& scene_;
    float dt_;
    engine::LogCapture log_;
};

}  // namespace testing_support
