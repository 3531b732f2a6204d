#include "scene/LayoutWatch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

namespace Game {

using engine::Node;

void LayoutWatch::Take(const Node& node) {
    entries_.clear();
    for (const Node* n = &node; n; n = n->Parent()) {
        if (const auto* rt = n->GetComponent<engine::RectTransform>()) entries_.push_back(Of(*rt));
        if (const auto* c = n->GetComponent<engine::Canvas>()) entries_.push_back(Of(*c));
    }
}

LayoutWatch::Entry LayoutWatch::Of(const engine::RectTransform& rt) {
    Entry e;
    e.rect = &rt;
    float* f = e.fields;
    for (const engine::Vec2 v :
         {rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta}) {
        *f++ = v.x;
        *f++ = v.y;
    }
    return e;
}

LayoutWatch::Entry LayoutWatch::Of(const engine::Canvas& c) {
    Entry e;
    e.canvas = &c;
    e.fields[0] = c.referenceWidth;
    e.fields[1] = c.referenceHeight;
    return e;
}

LayoutWatch::Entry LayoutWatch::Now(const Entry& e) {
    return e.rect ? Of(*e.rect) : Of(*e.canvas);
}

// To the bit: fields that only compare equal (0 and -0) might still place otherwise.
bool LayoutWatch::Holds() const {
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& was) {
        const Entry now = Now(was);
        return std::equal(std::begin(now.fields), std::end(now.fields), std::begin(was.fields),
                          [](float a, float b) {
                              return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
                          });
    });
}

}  // namespace Game
