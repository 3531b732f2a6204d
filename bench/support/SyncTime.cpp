#include "SyncTime.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace {

bench::Syncs syncs;

// Calls the kernel's own `number` for `fd`, counting the call and the CPU time it takes.
int TimedSync(long number, int fd) {
    const int64_t before = bench::ThreadCpuNs();
    const auto result = static_cast<int>(::syscall(number, fd));
    syncs.cpuNs += bench::ThreadCpuNs() - before;
    ++syncs.calls;
    return result;
}

}  // namespace

bench::Syncs bench::SyncsSoFar() {
    return syncs;
}

int64_t bench::ThreadCpuNs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t bench::ThreadUserNs() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return static_cast<int64_t>(usage.ru_utime.tv_sec) * 1'000'000'000 +
           static_cast<int64_t>(usage.ru_utime.tv_usec) * 1'000;
}

// These take the place of the C library's, for the whole program.
extern "C" int fsync(int fd) {
    return TimedSync(SYS_fsync, fd);
}
extern "C" int fdatasync(int fd) {
    return TimedSync(SYS_fdatasync, fd);
}
