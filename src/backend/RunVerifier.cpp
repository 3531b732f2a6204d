/*
 * Plays a run record again in a child process and turns the child's output and the way it ended
 * into a verdict. Verify derives a processor limit from the claimed length, waits for a turn,
 * replays outside the lock and then leaves. One mutex guards the line, the running count, the
 * accounts and the tallies. Each WaitForTurn that returns must be matched by one Leave, or the
 * worker's place and the account stay taken.
 */
#include "backend/RunVerifier.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "backend/ApiError.h"

namespace backend {
namespace {

// A replay's processor time: the game's start before the run, then its frames, twice over at
// a little over half the speed a debug build (the slowest the tests serve) plays a careful
// player's run: about 370,000 frames a second, frames_per_s of bench/bench_replay.cpp.
constexpr int kStartSeconds = 2;
constexpr int64_t kFramesPerSecond = 200000;
constexpr int kMargin = 2;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// The frames a record claims (its end's frame), over the cap when it claims more, or -1 when
// it has none: the replayer reads the rest.
int64_t ClaimedFrames(const std::string& record) {
    // With exceptions off, text that is not JSON gives a discarded value, which is no object and
    // so ends as -1.
    const nlohmann::json j = nlohmann::json::parse(record, nullptr, false);
    const auto end = j.is_object() ? j.find("end") : j.end();
    if (end == j.end() || !end->is_object()) return -1;
    const auto frame = end->find("frame");
    if (frame == end->end() || !frame->is_number_integer()) return -1;
    // The cap is applied while the number is still unsigned: a claim of 2^63 or more would turn
    // negative if cast first. Anything too long becomes 2,592,001, one over the cap.
    if (frame->is_number_unsigned())
        return std::min(frame->get<uint64_t>(), static_cast<uint64_t>(RunVerifier::kMaxFrames + 1));
    return std::max(frame->get<int64_t>(), int64_t{-1});
}

// A replay's own folder: the record's file, and the replayer's temporary data folder (its
// TMPDIR), so that nothing stays behind even when the replayer is killed.
class ReplayFolder {
public:
    explicit ReplayFolder(const std::string& record) {
        std::error_code ec;
        std::string path = (std::filesystem::temp_directory_path(ec) / "dungeon-replay-XXXXXX");
        // mkdtemp writes the chosen name over the X's in place and creates the folder for its
        // owner alone.
        if (ec || !mkdtemp(path.data())) throw ApiError::Internal();
        path_ = path;
        std::ofstream out(RecordPath(), std::ios::binary);
        out << record;
        // Closing before the test flushes the file, so a full disk shows up here and not as a cut
        // record.
        out.close();
        if (!out) {
            // The destructor does not run for an object whose constructor throws, so the folder is
            // removed by hand.
            std::filesystem::remove_all(path_, ec);
            throw ApiError::Internal();
        }
    }
    ~ReplayFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
    std::string Path() const { return path_.string(); }
    std::string RecordPath() const { return (path_ / "record.json").string(); }

private:
    std::filesystem::path path_;
};

// The server's environment with TMPDIR naming the replay's folder.
std::vector<std::string> ReplayEnvironment(const std::string& folder) {
    std::vector<std::string> env;
    // The inherited TMPDIR is left out because, with two entries of one name, a lookup commonly
    // finds the first.
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("TMPDIR=")) env.emplace_back(*e);
    env.push_back("TMPDIR=" + folder);
    return env;
}

// Builds the null-terminated array execve expects. The pointers refer into texts, which must
// neither change nor go while they are used.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

RunVerifier::RunVerifier(Options options) : options_(std::move(options)) {}

int RunVerifier::CpuSecondsFor(int64_t frames) const {
    // Rounds up to whole seconds: 36,000 frames count double as 72,000, which makes 1 second, plus
    // 2 for the start gives 3. With the default limit of 10, claims above 700,000 frames all get
    // 10.
    const int64_t play =
        (std::max(frames, int64_t{0}) * kMargin + kFramesPerSecond - 1) / kFramesPerSecond;
    return static_cast<int>(std::min<int64_t>(kStartSeconds + play, options_.cpuSeconds));
}

RunVerdict RunVerifier::Verify(const std::string& record, int64_t account, uint64_t ticketSeed) {
    if (!Enabled()) throw ApiError::Unavailable();
    const int64_t frames = ClaimedFrames(record);
    RunVerdict verdict;
    // A claim refused here is counted but never joins the line, so it takes neither a worker nor
    // the account's place.
    if (frames < 0 || frames > kMaxFrames) {
        verdict.outcome =
            frames < 0 ? RunVerdict::Outcome::Unplayable : RunVerdict::Outcome::TooCostly;
        verdict.problem =
            frames < 0 ? "the record claims no end" : "the record claims too long a run";
        std::lock_guard lock(mutex_);
        Count(verdict.outcome);
        return verdict;
    }
    const int cpuSeconds = CpuSecondsFor(frames);
    // Stays outside the try: when it refuses, nothing has been taken that Leave would have to give
    // back.
    WaitForTurn(account, cpuSeconds);
    try {
        verdict = Replay(record, cpuSeconds, ticketSeed);
    } catch (...) {
        // Frees the worker and the account without counting an outcome, since the replay gave
        // none.
        Leave(account, std::nullopt);
        throw;
    }
    Leave(account, verdict.outcome);
    return verdict;
}

void RunVerifier::WaitForTurn(int64_t account, int cpuSeconds) {
    std::unique_lock lock(mutex_);
    if (const auto held = accounts_.find(account); held != accounts_.end()) {
        ++counts_.busy;
        throw ApiError::Busy(held->second);
    }
    // A full line alone does not refuse: with a queue of 0, a record is still taken while a worker
    // is free.
    if (static_cast<int>(line_.size()) >= options_.queue && running_ >= options_.workers) {
        ++counts_.full;
        throw ApiError::Unavailable();
    }
    // The account is entered only after both refusals, and stays through waiting and playing until
    // Leave.
    accounts_.emplace(account, cpuSeconds);
    const uint64_t ticket = nextTicket_++;
    line_.push_back(ticket);
    // Both conditions are needed: a free worker alone would let a later record overtake the
    // oldest. The wait releases the mutex, so others can join or leave meanwhile.
    turn_.wait(lock, [&] { return line_.front() == ticket && running_ < options_.workers; });
    line_.pop_front();
    ++running_;
    // The next in line may have a free worker too.
    turn_.notify_all();
}

void RunVerifier::Leave(int64_t account, std::optional<RunVerdict::Outcome> outcome) {
    std::lock_guard lock(mutex_);
    --running_;
    accounts_.erase(account);
    if (outcome) Count(*outcome);
    // Only the head of the line can go on, and waking a single waiter might pick another, so all
    // are woken.
    turn_.notify_all();
}

void RunVerifier::Count(RunVerdict::Outcome outcome) {
    // In the order of the outcomes.
    const std::array<uint64_t*, 4> counts{&counts_.reproduced, &counts_.differs, &counts_.tooCostly,
                                          &counts_.unplayable};
    // The outcome's number is the index, so a change to the enum's order must be made in the array
    // too.
    ++*counts.at(static_cast<size_t>(outcome));
}

int RunVerifier::Depth() const {
    std::lock_guard lock(mutex_);
    // A record moves from the line to the running count under the lock, so it is never counted
    // twice or missed.
    return running_ + static_cast<int>(line_.size());
}

RunVerifier::Counts RunVerifier::Outcomes() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

RunVerdict RunVerifier::Replay(const std::string& record, int cpuSeconds,
                               uint64_t ticketSeed) const {
    const ReplayFolder folder(record);
    char seed[17];
    // Sixteen digits and the terminator fill the buffer exactly; a seed of 255 reads
    // 00000000000000ff.
    std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(ticketSeed));
    std::vector<std::string> args = {
        options_.replayer, "replay", folder.RecordPath(), "--format", "json",
        "--ticket-seed",   seed};
    // The strings and pointer arrays are built before the fork because the child of a threaded
    // program must not allocate memory.
    std::vector<std::string> env = ReplayEnvironment(folder.Path());
    const std::vector<char*> argv = Pointers(args);
    const std::vector<char*> envp = Pointers(env);
    int out[2];
    // Close-on-exec keeps the write end out of programs started by other threads; one holding it
    // would keep the read below from ending.
    if (pipe2(out, O_CLOEXEC) != 0) throw ApiError::Internal();
    const auto cpu = static_cast<rlim_t>(cpuSeconds);
    // The sanitizer reserves terabytes of address space up front: its builds go without a cap.
    const rlim_t memory =
        kAddressSanitizer ? 0 : static_cast<rlim_t>(options_.memoryMib) * 1024 * 1024;
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        throw ApiError::Internal();
    }
    if (pid == 0) {
        // Only what is safe between fork and exec in a threaded program.
        sigset_t none;
        // A signal mask survives execve, so the replayer would otherwise start with whatever this
        // thread had blocked.
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // At the soft limit the kernel sends SIGXCPU, at the hard limit SIGKILL: 3 seconds give a
        // warning at 3 and the end at 4.
        const rlimit limit{cpu, cpu + 1};
        setrlimit(RLIMIT_CPU, &limit);
        if (memory != 0) {
            const rlimit space{memory, memory};
            setrlimit(RLIMIT_AS, &space);
        }
        // The copy made by dup2 does not carry close-on-exec, so standard output stays open in the
        // replayer.
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed; the parent knows 127 as a replayer that could not
        // start. _exit skips the exit handlers and buffers inherited from the server.
        _exit(127);
    }
    // While the parent kept its own write end open, read would never report the end of the output.
    close(out[1]);
    std::string text;
    char buffer[8192];
    // The output is read to its end before waiting for the child, since a child blocked on a full
    // pipe would never exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    RunVerdict v;
    // These are the signals of the processor limit; the output is ignored, as it may be cut off.
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        v.outcome = RunVerdict::Outcome::TooCostly;
        return v;
    }
    // Exit codes 0 and 1 both go on to the JSON, which decides the outcome; other codes and
    // signals make the record unplayable.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) throw ApiError::Unavailable();
        v.outcome = RunVerdict::Outcome::Unplayable;
        return v;
    }
    const nlohmann::json state = nlohmann::json::parse(text, nullptr, false);
    const auto replay = state.is_object() ? state.find("replay") : state.end();
    if (!state.is_object() || replay == state.end() || !replay->is_object()) {
        v.outcome = RunVerdict::Outcome::Unplayable;
        return v;
    }
    v.score = replay->value("score", int64_t{0});
    // An answer without "reproduced" counts as Differs, so a run passes only when the replayer
    // says so outright.
    v.outcome = replay->value("reproduced", false) ? RunVerdict::Outcome::Reproduced
                                                   : RunVerdict::Outcome::Differs;
    if (const auto saved = replay->find("saved"); saved != replay->end() && saved->is_string())
        v.saved = saved->get<std::string>();
    if (v.outcome == RunVerdict::Outcome::Differs)
        v.problem = "frame " + std::to_string(replay->value("frame", int64_t{-1})) + ": " +
                    replay->value("problem", std::string());
    return v;
}

}  // namespace backend
