// The small behaviours of the drawing model: animator records, UI layout and controls.
#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/InputField.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Toggle.h"

namespace engine {

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    // Asking for the state already playing without giving a time changes nothing, so repeated
    // calls do not restart its clip. The play count lets the very first Play through even if the
    // names already match; an explicit time always restarts.
    if (normalizedTime == kKeepTime && state == state_ && playCount_ > 0) return;
    state_ = state;
    layer_ = layer < 0 ? 0 : layer;
    normalizedStart_ = normalizedTime == kKeepTime ? 0 : normalizedTime;
    stateStart_ = GetScene().GetTime().time;
    ++playCount_;
}

void Animator::SetTrigger(const std::string& trigger) {
    lastTrigger_ = trigger;
    lastTriggerTime_ = GetScene().GetTime().time;
    triggers_.push_back(trigger);
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt) {
    anchorMin_ = anchorMax_ = anchor;
    anchoredPosition_ = position;
    sizeDelta_ = size;
    pivot_ = pivotAt;
    ++writes_;
}

void RectTransform::Stretch(float left, float right, float bottom, float top) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    // The insets become a centre shift and a size change. With left 10 and right 30 in a parent
    // 100 wide, the shift is -10 and the size change -40, so WorldRect gives a width of 60
    // starting at x 10.
    anchoredPosition_ = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta_ = {-(left + right), -(bottom + top)};
    ++writes_;
}

// Resolved on each call by recursing up to the nearest ancestor with a RectTransform or Canvas;
// nodes with neither are skipped. With no such ancestor, the parent is an empty rectangle at the
// origin.
Rect RectTransform::WorldRect() const {
    if (auto* canvas = GetNode().GetComponent<Canvas>())
        return {0, 0, canvas->referenceWidth, canvas->referenceHeight};
    Rect parent{0, 0, 0, 0};
    for (Node* p = GetNode().Parent(); p; p = p->Parent()) {
        if (auto* rt = p->GetComponent<RectTransform>()) {
            parent = rt->WorldRect();
            break;
        }
        if (auto* canvas = p->GetComponent<Canvas>()) {
            parent = {0, 0, canvas->referenceWidth, canvas->referenceHeight};
            break;
        }
    }
    float minX = parent.x + parent.width * anchorMin_.x;
    float maxX = parent.x + parent.width * anchorMax_.x;
    float minY = parent.y + parent.height * anchorMin_.y;
    float maxY = parent.y + parent.height * anchorMax_.y;
    float w = maxX - minX + sizeDelta_.x;
    float h = maxY - minY + sizeDelta_.y;
    float px = Lerp(minX, maxX, pivot_.x) + anchoredPosition_.x;
    float py = Lerp(minY, maxY, pivot_.y) + anchoredPosition_.y;
    return {px - pivot_.x * w, py - pivot_.y * h, w, h};
}

Rect RectTransform::LocalRect() const {
    Rect r = WorldRect();
    return {-pivot_.x * r.width, -pivot_.y * r.height, r.width, r.height};
}

void Button::Press() {
    if (!interactable || !GetNode().ActiveInHierarchy()) return;
    // Iterates over a copy, so a listener may add or remove listeners without invalidating the
    // loop.
    auto listeners = onClick;
    for (auto& f : listeners) f();
}

void Button::OnPointerDown() {
    pressed_ = interactable;
}

void Button::OnPointerUp() {
    bool click = pressed_;
    pressed_ = false;
    if (click) Press();
}

void Button::OnPointerExit() {
    pressed_ = false;
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    // The value is stored before the listeners run, so one that reads it sees the new state, and
    // one that sets the same value again returns early instead of recursing.
    auto listeners = onValueChanged;
    for (auto& f : listeners) f(on);
}

void Toggle::OnPointerUp() {
    bool click = pressed_ && interactable;
    pressed_ = false;
    if (click) SetIsOn(!isOn_);
}

namespace {
// Counts code points by skipping continuation bytes, whose top two bits are 10.
size_t Utf8Length(const std::string& s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

void InputField::Append(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        while (i + len < utf8.size() && (utf8[i + len] & 0xC0) == 0x80) ++len;
        // Checked before each whole character, so the limit counts characters rather than bytes
        // and a multi-byte sequence is never cut by it.
        if (Utf8Length(text) >= maxLength) return;
        text += utf8.substr(i, len);
        i += len;
    }
}

void InputField::Backspace() {
    // Drops continuation bytes until a lead byte has gone too, which removes one whole character.
    while (!text.empty()) {
        char last = text.back();
        text.pop_back();
        if ((last & 0xC0) != 0x80) break;
    }
}

void ScrollView::ScrollBy(float delta, float viewHeight) {
    float contentHeight = content ? static_cast<float>(content->ChildCount()) * rowHeight : 0;
    // Twelve rows of 100 in a view of 800 allow an offset up to 400. The floor of 0 keeps the
    // clamp's upper bound from falling below its lower one when the content is shorter than the
    // view.
    float maxOffset = std::max(0.0f, contentHeight - viewHeight);
    offset = std::clamp(offset + delta, 0.0f, maxOffset);
}

}  // namespace engine
