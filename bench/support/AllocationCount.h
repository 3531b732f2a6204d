#pragma once

#include <cstdint>

namespace bench {

// How many heap allocations the program has made so far (every operator new is counted).
int64_t Allocations();

}  // namespace bench
