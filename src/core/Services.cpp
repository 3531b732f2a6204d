/*
 * Holds a non-owning pointer to the services in use; SetCurrent must come before Current, which
 * dereferences it.
 */
#include "core/Services.h"

#include <cassert>

namespace Game {
namespace {
Services* current = nullptr;
}

Services& Services::Current() {
    assert(current && "the scene has not been built");
    return *current;
}

bool Services::HasCurrent() {
    return current != nullptr;
}

void Services::SetCurrent(Services* services) {
    current = services;
}

}  // namespace Game
