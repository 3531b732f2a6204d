#include "scene/LayoutWatch.h"

#include <algorithm>
#include <bit>

namespace Game {
namespace {

uint64_t BitsOf(engine::Vec2 v) {
    return std::bit_cast<uint64_t>(v);
}

}  // namespace

using engine::Node;

void LayoutWatch::Take(const Node& node) {
    entries_.clear();
    for (const Node* n = &node; n; n = n->Parent()) {
        if (const auto* rt = n->GetComponent<engine::RectTransform>())
            entries_.push_back({rt, nullptr, Of(*rt)});
        if (const auto* c = n->GetComponent<engine::Canvas>())
            entries_.push_back({nullptr, c, Of(*c)});
    }
}

LayoutWatch::Bits LayoutWatch::Of(const engine::RectTransform& rt) {
    return {BitsOf(rt.anchorMin), BitsOf(rt.anchorMax), BitsOf(rt.pivot),
            BitsOf(rt.anchoredPosition), BitsOf(rt.sizeDelta)};
}

LayoutWatch::Bits LayoutWatch::Of(const engine::Canvas& c) {
    return {BitsOf({c.referenceWidth, c.referenceHeight}), 0, 0, 0, 0};
}

LayoutWatch::Bits LayoutWatch::Now(const Entry& e) {
    return e.rect ? Of(*e.rect) : Of(*e.canvas);
}

bool LayoutWatch::Holds() const {
    return std::all_of(entries_.begin(), entries_.end(),
                       [](const Entry& was) { return Now(was) == was.bits; });
}

}  // namespace Game
