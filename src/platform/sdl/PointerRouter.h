#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Object.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/UiHit.h"

namespace engine {
class InputField;
class Node;
class Scene;
class ScrollView;
}  // namespace engine

namespace platform::sdl {

// Turns the mouse and touches into pointer events on the scene's UI: a press goes to the
// topmost element under it that handles pointers, leaving that element while pressed is a
// pointer exit, and the release goes to the pressed element. A click on an input field gives
// it the focus and starts text input (an input method can then type Chinese); the wheel, or a
// drag that starts on a scroll view, scrolls it. Positions are window pixels.
class PointerRouter {
public:
    using PointerId = int64_t;
    static constexpr PointerId kMouse = -1;

    void Down(engine::Scene& scene, PointerId id, SDL_FPoint at, SDL_Point window);
    void Move(engine::Scene& scene, PointerId id, SDL_FPoint at, SDL_Point window);
    void Up(engine::Scene& scene, PointerId id, SDL_FPoint at, SDL_Point window);
    void Wheel(engine::Scene& scene, SDL_FPoint at, SDL_Point window, float steps);
    // Lets go of every press without a click (the game is paused under the fingers).
    void CancelAll(engine::Scene& scene);

    engine::InputField* Focused() const { return focused_.Get(); }
    void Unfocus();
    // Typed text and the backspace key go to the focused field.
    void Type(const std::string& utf8);
    void Backspace();
    // Window points per pixel, for placing the input method's window next to the field.
    void SetPointsPerPixel(float scale) { pointsPerPixel_ = scale; }

private:
    struct Found {
        UiHit hit;
        CanvasView view;
    };
    struct Press {
        engine::Ref<engine::Node> target;
        bool inside = true;
        engine::Ref<engine::ScrollView> scroll;
        float scrollHeight = 0;
        float startY = 0, lastY = 0;  // canvas units
        bool dragging = false;
    };
    static Found Find(engine::Scene& scene, SDL_FPoint at, SDL_Point window);
    void Focus(engine::InputField& field, const Found& found);
    void Drag(Press& press, engine::Scene& scene, float y);

    std::map<PointerId, Press> presses_;
    engine::Ref<engine::InputField> focused_;
    float pointsPerPixel_ = 1;
};

}  // namespace platform::sdl
