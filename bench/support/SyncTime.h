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
// The part of it spent in the program rather than in the kernel. The kernel tells the two apart
// by sampling, so this is only good over many calls.
int64_t ThreadUserNs();

}  // namespace bench
