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
    // Whether the layout taken down is still the same, to the bit.
    bool Holds() const;

private:
    // A rectangle's anchors, pivot, position and size, or a canvas's size: each pair of floats
    // as the bits of one word, as fields that only compare equal (0 and -0) might still place
    // otherwise.
    using Bits = std::array<uint64_t, 5>;
    struct Entry {
        const engine::RectTransform* rect = nullptr;
        const engine::Canvas* canvas = nullptr;
        Bits bits{};
    };
    static Bits Of(const engine::RectTransform& rt);
    static Bits Of(const engine::Canvas& c);
    static Bits Now(const Entry& e);

    std::vector<Entry> entries_;
};

}  // namespace Game
