#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/Node.h"
#include "platform/engine/RectTransform.h"

namespace Game {

// What decides where a UI element lies on its canvas: the rectangles of the element and of its
// ancestors, and their canvases' sizes. While the tree keeps its shape and none of these
// changes, the element's rectangle stays where it was.
class LayoutWatch {
public:
    // Takes down the layout of `node` as it stands now.
    void Take(const engine::Node& node);
    // Whether the layout taken down is still the same, to the bit. A rectangle not written
    // since costs one comparison; one written again with the same values is compared to the
    // bit, and counts as unwritten from then on.
    bool Holds();

private:
    // A rectangle's anchors, pivot, position and size: each pair of floats as the bits of one
    // word, as fields that only compare equal (0 and -0) might still place otherwise.
    using Bits = std::array<uint64_t, 5>;
    struct Entry {
        const engine::RectTransform* rect = nullptr;  // a rectangle's entry, or
        const engine::Canvas* canvas = nullptr;       // a canvas's
        // The rectangle's count of writes when its bits were taken, or the canvas's size as
        // the bits of one word.
        uint64_t mark = 0;
        Bits bits{};
    };
    static Bits Of(const engine::RectTransform& rt);
    static uint64_t SizeOf(const engine::Canvas& c);

    std::vector<Entry> entries_;
};

}  // namespace Game
