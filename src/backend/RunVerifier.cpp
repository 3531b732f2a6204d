#include "backend/RunVerifier.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "backend/ApiError.h"

namespace backend {
namespace {

// The record goes to the replayer through a file of its own, removed when done.
class RecordFile {
public:
    explicit RecordFile(const std::string& text) {
        path_ = "/tmp/dungeon-run-XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0) throw ApiError::Internal();
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fd);
        if (done != text.size()) {
            unlink(path_.c_str());
            throw ApiError::Internal();
        }
    }
    ~RecordFile() { unlink(path_.c_str()); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

RunVerifier::RunVerifier(Options options) : options_(std::move(options)) {}

RunVerdict RunVerifier::Verify(const std::string& record, uint64_t ticketSeed) {
    if (!Enabled()) throw ApiError::Unavailable();
    {
        std::unique_lock lock(mutex_);
        if (running_ >= options_.workers && waiting_ >= options_.queue)
            throw ApiError::Unavailable();
        ++waiting_;
        turn_.wait(lock, [&] { return running_ < options_.workers; });
        --waiting_;
        ++running_;
    }
    struct Done {
        RunVerifier& v;
        ~Done() {
            std::lock_guard lock(v.mutex_);
            --v.running_;
            v.turn_.notify_one();
        }
    } done{*this};
    return Replay(record, ticketSeed);
}

RunVerdict RunVerifier::Replay(const std::string& record, uint64_t ticketSeed) const {
    const RecordFile file(record);
    char seed[17];
    std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(ticketSeed));
    std::vector<std::string> args = {options_.replayer, "replay", file.Path(), "--format", "json",
                                     "--ticket-seed",   seed};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw ApiError::Internal();
    const rlim_t cpu = static_cast<rlim_t>(options_.cpuSeconds);
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        throw ApiError::Internal();
    }
    if (pid == 0) {
        // Only what is safe between fork and exec in a threaded program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const rlimit limit{cpu, cpu + 1};
        setrlimit(RLIMIT_CPU, &limit);
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[8192];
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
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        v.outcome = RunVerdict::Outcome::TooCostly;
        return v;
    }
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
