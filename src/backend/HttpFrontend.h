#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace backend {

class BackendService;
struct ServerSettings;

// The HTTP face of the service: routes, the application key check, JSON in and out, the body
// cap, timeouts, keep-alive, the worker pool, TLS when configured, and a log line per request.
class HttpFrontend {
public:
    HttpFrontend(BackendService& service, const ServerSettings& settings);
    ~HttpFrontend();
    HttpFrontend(const HttpFrontend&) = delete;
    HttpFrontend& operator=(const HttpFrontend&) = delete;

    // The port now bound, or -1 with the reason in `error`.
    int Bind(std::string& error);
    // Serves until Stop; returns once every request under way has been answered.
    void Run();
    // May be called from any thread.
    void Stop();

private:
    void Routes();

    BackendService& service_;
    const ServerSettings& settings_;
    std::unique_ptr<httplib::Server> server_;
    int listenFd_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace backend
