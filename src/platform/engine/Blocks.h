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

// An allocator of recycled blocks, for the containers that gain and lose an entry on every step.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>& /*other*/) noexcept {}  // NOLINT: rebinding
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};

}  // namespace engine
