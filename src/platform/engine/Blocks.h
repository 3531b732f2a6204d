#pragma once

#include <cstddef>

namespace engine {

// Memory for what comes and goes by the hundred on every step (a routine for each coin, item
// and shop that looks for the light, a slide for each enemy that moves): an ended one's block is
// kept, by size in steps of 64 bytes up to 1 KiB, and handed to the next of that size instead
// of going back to the heap. Larger blocks come from the heap. Blocks live on the frame thread
// only. Under the address checker every block comes from the heap, so that a use after the end
// is still caught.
void* TakeBlock(std::size_t size);
// Hands back a block from TakeBlock of the same size.
void GiveBlock(void* block, std::size_t size) noexcept;

}  // namespace engine
