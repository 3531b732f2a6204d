/*
 * Coroutine frames come from the block pool and return to it under the same size.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Blocks.h"

namespace engine {

void* Routine::promise_type::operator new(std::size_t size) {
    return TakeBlock(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    GiveBlock(frame, size);
}

}  // namespace engine
