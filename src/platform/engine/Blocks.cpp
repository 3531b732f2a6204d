/*
 * Recycles small blocks through one linked list per size class: GiveBlock pushes a block,
 * TakeBlock pops the latest one. The lists have no lock.
 */
#include "platform/engine/Blocks.h"

#include <array>
#include <new>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 16;

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClasses>& FreeLists() {
    // Never destroyed: a scene torn down while the process ends may still hand blocks back.
    static auto* const lists = new std::array<FreeBlock*, kClasses>{};
    return *lists;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// 1 to 64 bytes give class 0, 65 gives 1 and 1024 gives 15; 0 wraps to a huge number and so goes
// to the heap.
std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* TakeBlock(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    FreeBlock*& head = FreeLists()[c];
    // Allocated at the full class size, so that it later fits any request of its class.
    if (!head) return ::operator new((c + 1) * kGrain);
    return std::exchange(head, head->next);
}

void GiveBlock(void* block, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = FreeLists()[c];
    // The link is written into the returned block itself.
    head = new (block) FreeBlock{head};
}

}  // namespace engine
