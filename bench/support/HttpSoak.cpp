// The load of scripts/http-soak.sh against a running server: crowds of idle and slow sockets,
// the health check's latency and honest traffic's throughput among them, and the server's
// memory while headers and a chunked body pour in. Talks to 127.0.0.1 only; every phase is
// bounded in time and bytes.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RawSocket.h"

namespace {

using namespace backendtest;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kIdle = 10000;
constexpr int kSlow = 200;
constexpr auto kHealthPhase = std::chrono::seconds(10);
constexpr auto kHonestPhase = std::chrono::seconds(5);
constexpr milliseconds kAnswerWait(2000);
constexpr int kHonestThreads = 8;
constexpr double kMiB = 1024.0 * 1024.0;

int port = 0;
pid_t server = 0;

double RssMiB() {
    std::ifstream status("/proc/" + std::to_string(server) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Opens a socket without waiting for the server to take it: a full backlog only delays it.
int OpenQuietly() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// The idle crowd and the slow one, each reopened whenever the server closes one of them, and
// each slow socket sending one more header line a second.
class Crowd {
public:
    void Start() {
        for (int i = 0; i < kIdle; ++i) idle_.push_back(OpenQuietly());
        for (int i = 0; i < kSlow; ++i) slow_.push_back(OpenSlow());
        thread_ = std::thread([this] { Keep(); });
    }
    void Stop() {
        stop_ = true;
        thread_.join();
        for (const int fd : idle_) close(fd);
        for (const int fd : slow_) close(fd);
    }
    int Reopened() const { return reopened_; }

private:
    static int OpenSlow() {
        const int fd = OpenQuietly();
        pollfd wait{fd, POLLOUT, 0};
        poll(&wait, 1, 1000);
        const std::string line = "GET /v1/health HTTP/1.1\r\n";
        send(fd, line.data(), line.size(), MSG_NOSIGNAL);
        return fd;
    }
    // Whether the server has closed `fd` (or reset it).
    static bool Ended(int fd) {
        char byte;
        const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK &&
                            errno != ENOTCONN && errno != EINPROGRESS);
    }
    void Keep() {
        auto nextLine = Clock::now();
        while (!stop_) {
            for (int& fd : idle_)
                if (Ended(fd)) {
                    close(fd);
                    fd = OpenQuietly();
                    ++reopened_;
                }
            const bool line = Clock::now() >= nextLine;
            if (line) nextLine += std::chrono::seconds(1);
            for (int& fd : slow_) {
                if (Ended(fd)) {
                    close(fd);
                    fd = OpenSlow();
                    ++reopened_;
                } else if (line) {
                    send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
                }
            }
            std::this_thread::sleep_for(milliseconds(100));
        }
    }

    std::vector<int> idle_, slow_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reopened_{0};
};

// One request on a fresh connection; its status, 0 when none came in time.
int Once(const std::string& request) {
    RawSocket socket(port);
    if (!socket.Connected() || !socket.Send(request)) return 0;
    return StatusOf(socket.ReadAnswer(kAnswerWait));
}

std::string Json(const std::string& name) {
    return R"({"username":")" + name + R"(","password":"soak-password"})";
}

std::string Post(const std::string& path, const std::string& body) {
    return RequestHead("POST", path, "Content-Length: " + std::to_string(body.size()) + "\r\n") +
           "\r\n" + body;
}

void Health() {
    std::vector<double> ms;
    int failed = 0;
    const std::string request = RequestHead("GET", "/v1/health") + "\r\n";
    for (const auto end = Clock::now() + kHealthPhase; Clock::now() < end;) {
        const auto start = Clock::now();
        if (Once(request) != 200) ++failed;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(milliseconds(20));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("health check: p50 %.1f ms, p99 %.1f ms, %d of %zu failed\n", ms[ms.size() / 2],
                ms[ms.size() * 99 / 100], failed, ms.size());
}

// Leaderboard reads on kept-alive connections and sign-ins, counted only when answered 200.
void Honest() {
    std::atomic<int> reads{0}, signIns{0};
    std::vector<std::thread> threads;
    const auto end = Clock::now() + kHonestPhase;
    for (int t = 0; t < kHonestThreads; ++t)
        threads.emplace_back([&, t] {
            const std::string login = Post("/v1/login", Json("soak-" + std::to_string(t)));
            const std::string read =
                RequestHead("GET", "/v1/leaderboards/world_allTime/results?limit=20") + "\r\n";
            auto socket = std::make_unique<RawSocket>(port);
            for (int i = 0; Clock::now() < end; ++i) {
                if (i % 10 == 0) {
                    if (Once(login) == 200) ++signIns;
                    continue;
                }
                if (socket->Send(read) && StatusOf(socket->ReadAnswer(kAnswerWait)) == 200)
                    ++reads;
                else
                    socket = std::make_unique<RawSocket>(port);
            }
        });
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(kHonestPhase).count();
    std::printf("honest traffic: %.0f leaderboard reads/s, %.1f sign-ins/s\n", reads / seconds,
                signIns / seconds);
}

// Pours `total` bytes through connections opened by `open` and fed by `next`, reopening a
// connection the server ends, and reports the server's largest memory meanwhile.
template <class Open, class Next>
void Pour(const char* what, double idleMiB, size_t total, Open open, Next next) {
    std::atomic<bool> done{false};
    double peak = RssMiB();
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak, RssMiB());
            std::this_thread::sleep_for(milliseconds(20));
        }
    });
    size_t sent = 0;
    int connections = 0;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (sent < total && Clock::now() < end) {
        RawSocket socket(port);
        ++connections;
        if (!socket.Send(open())) continue;
        for (std::string piece = next(); sent < total && Clock::now() < end; sent += piece.size())
            if (!socket.Send(piece)) break;
    }
    done = true;
    sampler.join();
    std::printf("%s: %.0f MiB sent over %d connections, RSS peak %.0f MiB (%+.0f over idle)\n",
                what, sent / kMiB, connections, peak, peak - idleMiB);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: http_soak PORT SERVER_PID\n");
        return 2;
    }
    port = std::atoi(argv[1]);
    server = std::atoi(argv[2]);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    for (int t = 0; t < kHonestThreads; ++t)
        Once(Post("/v1/users", Json("soak-" + std::to_string(t))));
    const double idle = RssMiB();
    std::printf("idle RSS: %.0f MiB\n", idle);
    Crowd crowd;
    crowd.Start();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf("RSS with the crowd open: %.0f MiB\n", RssMiB());
    Health();
    Honest();
    crowd.Stop();
    std::printf("(%d idle or slow sockets reopened after the server closed them)\n",
                crowd.Reopened());
    const std::string field = "X-Pad: " + std::string(90, 'p') + "\r\n";
    std::string fields;
    while (fields.size() < 64 * 1024) fields += field;
    Pour(
        "200 MiB of headers", idle, 200 << 20, [] { return RequestHead("GET", "/v1/health"); },
        [&] { return fields; });
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'c') + "\r\n";
    Pour(
        "1 GiB chunked body", idle, size_t{1} << 30,
        [] { return RequestHead("POST", "/v1/users", "Transfer-Encoding: chunked\r\n") + "\r\n"; },
        [&] { return chunk; });
    std::printf("idle RSS after: %.0f MiB\n", RssMiB());
    return 0;
}
