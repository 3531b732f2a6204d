#pragma once

#include <memory>
#include <string>

namespace backend {

class BackendService;
class Metrics;
struct ServerSettings;

// The HTTP face of the service: routes, the application key check, JSON in and out, the
// caps and deadlines every connection lives by, the worker pool the routes run on, TLS when
// configured, metrics, and a log line per request.
class HttpFrontend {
public:
    HttpFrontend(BackendService& service, const ServerSettings& settings, Metrics& metrics);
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
    class Server;
    std::unique_ptr<Server> server_;
};

}  // namespace backend
