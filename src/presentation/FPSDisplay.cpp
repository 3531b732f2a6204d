#include "presentation/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Scene.h"

namespace Game {
namespace {

// Halves round away from zero, as the overlay has always shown them.
double RoundTo(double value, double step) {
    return std::round(value / step) * step;
}

}  // namespace

void FPSDisplay::Update() {
    engine::Scene& scene = GetScene();
    if (scene.GetInput().GetKeyDown(engine::KeyCode::F3)) shown = !shown;
    // Unscaled, so a paused or slowed game still shows what the machine does.
    deltaTime += (scene.GetTime().unscaledDeltaTime - deltaTime) * 0.1f;
}

std::string FPSDisplay::Text() const {
    // Worked out in single precision, as the value is kept: 1 / 0.4f comes to exactly 2.5.
    const double ms = RoundTo(deltaTime * 1000.0f, 0.1);
    const double fps = 1.0f / deltaTime;
    char buffer[64];
    if (std::isfinite(fps))
        std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", ms, RoundTo(fps, 1));
    else  // before the first frame has been measured
        std::snprintf(buffer, sizeof buffer, "%.1f ms (Infinity fps)", ms);
    return buffer;
}

engine::Rect FPSDisplay::LabelRect(int screenWidth, int screenHeight) {
    const int height = screenHeight * 2 / 100;  // whole pixels
    return {0, 0, static_cast<float>(screenWidth), static_cast<float>(height)};
}

int FPSDisplay::FontSize(int screenHeight) {
    return screenHeight * 2 / 50;
}

}  // namespace Game
