/*
 * Take walks from a node up to the root and notes each rectangle and canvas on the way; Holds
 * compares them with their present state.
 */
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

// The entries keep plain pointers, so the caller must know that the tree is unchanged before
// calling Holds, as KeyFocus::PlaceRing does by testing the version first.
void LayoutWatch::Take(const Node& node) {
    entries_.clear();
    for (const Node* n = &node; n; n = n->Parent()) {
        if (const auto* rt = n->GetComponent<engine::RectTransform>())
            entries_.push_back({rt, nullptr, rt->Writes(), Of(*rt)});
        if (const auto* c = n->GetComponent<engine::Canvas>())
            entries_.push_back({nullptr, c, SizeOf(*c), {}});
    }
}

LayoutWatch::Bits LayoutWatch::Of(const engine::RectTransform& rt) {
    return {BitsOf(rt.AnchorMin()), BitsOf(rt.AnchorMax()), BitsOf(rt.Pivot()),
            BitsOf(rt.AnchoredPosition()), BitsOf(rt.SizeDelta())};
}

uint64_t LayoutWatch::SizeOf(const engine::Canvas& c) {
    return BitsOf({c.referenceWidth, c.referenceHeight});
}

bool LayoutWatch::Holds() {
    // With nothing taken down yet, this returns true.
    return std::all_of(entries_.begin(), entries_.end(), [](Entry& e) {
        if (!e.rect) return SizeOf(*e.canvas) == e.mark;
        if (e.rect->Writes() == e.mark) return true;
        if (Of(*e.rect) != e.bits) return false;
        e.mark = e.rect->Writes();
        return true;
    });
}

}  // namespace Game
