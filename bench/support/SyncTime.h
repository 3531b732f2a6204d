#pragma once

#include <cstdint>

namespace bench {

// What the program's fsync and fdatasync calls have cost so far: how many there were and the
// CPU time this thread spent inside them, which is the kernel's and the disk's, not the game's.
struct Syncs {
    int64_t calls = 0;
    int64_t cpuNs = 0;
};
Syncs SyncsSoFar();

// The CPU time this thread has used so far.
int64_t ThreadCpuNs();

}  // namespace bench
