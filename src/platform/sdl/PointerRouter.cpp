/*
 * Follows each pointer from press to release under its own id, so several fingers can be down at
 * once, and moves or releases without a recorded press are ignored. Every event searches the
 * canvases afresh, and a press remembers what it started on, so that later events can be compared
 * with it. The focused field is shared by all pointers and outlasts the press that chose it.
 * Remembered elements are fetched again and checked for null before use.
 */
#include "platform/sdl/PointerRouter.h"

#include <cmath>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"

namespace platform::sdl {
namespace {

// How far a press on a scroll view moves, in canvas units, before it is a drag, not a click.
constexpr float kDragStart = 24;

}  // namespace

// Goes through the canvases from last to first, the reverse of the order they are drawn in, so the
// one on top wins. Each has its own reference size, hence its own view, which is returned with the
// hit because positions must be converted by the same one.
PointerRouter::Found PointerRouter::Find(engine::Scene& scene, SDL_FPoint at, SDL_Point window) {
    std::vector<engine::Node*> canvases = ActiveCanvases(scene);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const auto* canvas = (*it)->GetComponent<engine::Canvas>();
        Found f;
        f.view =
            CanvasView::Fit(canvas->referenceWidth, canvas->referenceHeight, window.x, window.y);
        f.hit = UiHit::Find(**it, f.view.ToCanvas(at.x, at.y));
        if (f.hit.caught) return f;
    }
    return {};
}

void PointerRouter::Down(engine::Scene& scene, PointerId id, SDL_FPoint at, SDL_Point window) {
    const Found f = Find(scene, at, window);
    Press press;
    press.target = f.hit.target;
    if (f.hit.target) scene.GetInput().PointerDown(*f.hit.target);
    // A press on anything but an input field, empty space included, drops the focus at once; a
    // press on a field waits for the release to move it.
    if (!f.hit.target || !f.hit.target->GetComponent<engine::InputField>()) Unfocus();
    if (f.hit.scroll) {
        press.scroll = f.hit.scroll;
        // Kept from the press, since the pointer may have left the scroll view by the time a drag
        // needs the height.
        press.scrollHeight = f.hit.scrollBox.local.height;
        press.startY = press.lastY = f.view.ToCanvas(at.x, at.y).y;
    }
    presses_[id] = press;
}

void PointerRouter::Move(engine::Scene& scene, PointerId id, SDL_FPoint at, SDL_Point window) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press& press = it->second;
    const Found f = Find(scene, at, window);
    // inside never turns true again during a press, so the exit is sent once and coming back does
    // not revive the click.
    if (press.inside && f.hit.target != press.target.Get()) {
        if (engine::Node* target = press.target.Get()) scene.GetInput().PointerExit(*target);
        press.inside = false;
    }
    if (press.scroll) Drag(press, scene, f.view.ToCanvas(at.x, at.y).y);
}

void PointerRouter::Drag(Press& press, engine::Scene& scene, float y) {
    engine::ScrollView* scroll = press.scroll.Get();
    if (!scroll) return;
    // With a press at y 100, a move to 110 scrolls nothing but becomes lastY; a move to 130 is 30
    // from the start, so the drag begins and scrolls by 20, without a jump over the first 10.
    if (!press.dragging && std::abs(y - press.startY) > kDragStart) {
        press.dragging = true;
        // A drag is not a click on the row it started on.
        if (engine::Node* target = press.target.Get(); target && press.inside)
            scene.GetInput().PointerExit(*target);
        press.inside = false;
    }
    if (press.dragging) scroll->ScrollBy(y - press.lastY, press.scrollHeight);
    press.lastY = y;
}

void PointerRouter::Up(engine::Scene& scene, PointerId id, SDL_FPoint at, SDL_Point window) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    const Press press = it->second;
    // Forgotten before the target is checked, so the entry goes even when the element no longer
    // exists.
    presses_.erase(it);
    engine::Node* target = press.target.Get();
    if (!target) return;
    scene.GetInput().PointerUp(*target);
    const Found f = Find(scene, at, window);
    if (press.inside && f.hit.target == target)
        if (auto* field = target->GetComponent<engine::InputField>()) Focus(*field, f);
}

void PointerRouter::Wheel(engine::Scene& scene, SDL_FPoint at, SDL_Point window, float steps) {
    const Found f = Find(scene, at, window);
    // One step is one row, with the sign turned: 2 steps over rows 40 high scroll by -80.
    if (f.hit.scroll)
        f.hit.scroll->ScrollBy(-steps * f.hit.scroll->rowHeight, f.hit.scrollBox.local.height);
}

void PointerRouter::CancelAll(engine::Scene& scene) {
    for (auto& [id, press] : presses_) {
        engine::Node* target = press.target.Get();
        if (!target) continue;
        // The exit goes before the release, so that the release does not count as a click.
        if (press.inside) scene.GetInput().PointerExit(*target);
        scene.GetInput().PointerUp(*target);
    }
    presses_.clear();
}

void PointerRouter::Focus(engine::InputField& field, const Found& found) {
    // A field that already has the focus keeps it, without text input being stopped in between.
    if (focused_.Get() != &field) Unfocus();
    field.focused = true;
    focused_ = &field;
    // The input method's window opens under the field.
    const SDL_FRect r = found.view.ToWindow(found.hit.caughtBox.Rect());
    // At 0.5 points per pixel, a field 400 pixels wide gives a rectangle 200 wide.
    SDL_Rect points{
        static_cast<int>(r.x * pointsPerPixel_), static_cast<int>(r.y * pointsPerPixel_),
        static_cast<int>(r.w * pointsPerPixel_), static_cast<int>(r.h * pointsPerPixel_)};
    SDL_SetTextInputRect(&points);
    SDL_StartTextInput();
}

void PointerRouter::Unfocus() {
    if (engine::InputField* field = focused_.Get()) field->focused = false;
    if (focused_.Get()) SDL_StopTextInput();
    focused_.Reset();
}

void PointerRouter::Type(const std::string& utf8) {
    if (engine::InputField* field = focused_.Get()) field->Append(utf8);
}

void PointerRouter::Backspace() {
    if (engine::InputField* field = focused_.Get()) field->Backspace();
}

}  // namespace platform::sdl
