#include "platform/engine/Routine.h"

#include <array>
#include <new>
#include <utility>

namespace engine {
namespace {

// Routines come and go by the hundred on every step (one for each coin, item and shop that
// looks for the light, one for each enemy that moves), so a finished routine's frame is kept,
// by size in steps of 64 bytes up to 1 KiB, and handed to the next routine of that size instead
// of going back to the heap. Routines live on the frame thread only. Under the address checker
// every frame comes from the heap, so that a use after the end is still caught.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 16;

struct FreeFrame {
    FreeFrame* next;
};

std::array<FreeFrame*, kClasses>& FreeLists() {
    // Never destroyed: a scene torn down while the process ends may still hand frames back.
    static auto* const lists = new std::array<FreeFrame*, kClasses>{};
    return *lists;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    FreeFrame*& head = FreeLists()[c];
    if (!head) return ::operator new((c + 1) * kGrain);
    return std::exchange(head, head->next);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    FreeFrame*& head = FreeLists()[c];
    head = new (frame) FreeFrame{head};
}

}  // namespace engine
