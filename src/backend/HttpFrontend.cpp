#include "backend/HttpFrontend.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <thread>

#include "backend/ApiError.h"
#include "backend/BackendService.h"
#include "backend/Reply.h"
#include "backend/Secrets.h"
#include "backend/ServerLog.h"
#include "backend/ServerSettings.h"

namespace backend {
namespace {

using nlohmann::json;

constexpr size_t kMaxBody = 16 * 1024;
// A run record's route takes more: the record with its JSON escapes.
constexpr size_t kMaxRunBody = 320 * 1024;
constexpr size_t kKeepAliveRequests = 1000;
constexpr char kJson[] = "application/json";

// Each worker handles one request at a time from start to finish, so the start of the
// current one can live with the thread.
thread_local std::chrono::steady_clock::time_point requestStart;

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), kJson);
}

void Refuse(httplib::Response& res, const ApiError& e) {
    Answer(res, e.status, {{"code", e.code}, {"error", e.text}});
}

Caller CallerOf(const httplib::Request& req) {
    Caller caller{req.remote_addr, std::nullopt};
    if (req.has_header("X-Dungeon-Session"))
        caller.session = req.get_header_value("X-Dungeon-Session");
    return caller;
}

json BodyOf(const httplib::Request& req, size_t cap = kMaxBody) {
    if (req.body.size() > cap) throw ApiError::BodyTooLarge();
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded()) throw ApiError::BadRequest();
    return body;
}

QueryParams QueryOf(const httplib::Request& req) {
    return QueryParams(req.params.begin(), req.params.end());
}

// Runs one route and turns whatever it throws into an answer; nothing escapes to the
// library, so no request ends in a dropped connection.
template <class Route>
httplib::Server::Handler Guarded(Route route) {
    return [route](const httplib::Request& req, httplib::Response& res) {
        try {
            const Reply reply = route(req);
            Answer(res, reply.status, reply.body);
        } catch (const ApiError& e) {
            Refuse(res, e);
        } catch (const StoreFailure& e) {
            ServerLog::Line(std::string("store failure: ") + e.what());
            Refuse(res, ApiError::Unavailable());
        } catch (const std::exception& e) {
            ServerLog::Line(std::string("unexpected failure: ") + e.what());
            Refuse(res, ApiError::Internal());
        }
    };
}

ApiError ForStatus(int status) {
    switch (status) {
        case 404:
            return ApiError::NotFound();
        case 413:
        case 414:
        case 431:
            return {status, 413, ApiError::BodyTooLarge().text};
        case 503:
            return ApiError::Unavailable();
        default:
            return status >= 500 ? ApiError::Internal()
                                 : ApiError{status, 107, ApiError::BadRequest().text};
    }
}

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The library lets a connection that waits for its client's next request wait out the whole
// keep-alive time, even once the server is stopping, so one idle client would hold the stop
// up for seconds. Ending the reading side of every connection to our port wakes those at once
// and they close; one whose request is under way still writes its answer, and then closes.
void EndWaitingConnections(int port) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        int listed = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), listed).ec != std::errc())
            continue;
        // The copy is ours until we close it: what is checked is what is shut down, even when
        // the listed number is closed and taken by something else in between.
        const int fd = fcntl(listed, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
            PortOf(local) == port)
            shutdown(fd, SHUT_RD);
        close(fd);
    }
}

}  // namespace

HttpFrontend::HttpFrontend(BackendService& service, const ServerSettings& settings)
    : service_(service), settings_(settings) {
    if (!settings.tlsCert.empty())
        server_ =
            std::make_unique<httplib::SSLServer>(settings.tlsCert.c_str(), settings.tlsKey.c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    httplib::Server& s = *server_;
    const size_t threads = static_cast<size_t>(settings.threads);
    s.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    s.set_payload_max_length(kMaxRunBody);
    s.set_read_timeout(settings.readTimeout, 0);
    s.set_write_timeout(settings.writeTimeout, 0);
    s.set_keep_alive_timeout(settings.keepAliveTimeout);
    s.set_keep_alive_max_count(kKeepAliveRequests);
    s.set_tcp_nodelay(true);
    s.set_socket_options([this](int fd) {
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        listenFd_ = fd;
    });
    Routes();
}

HttpFrontend::~HttpFrontend() = default;

void HttpFrontend::Routes() {
    httplib::Server& s = *server_;
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        requestStart = std::chrono::steady_clock::now();
        if (req.method == "GET" && req.path == "/v1/health")
            return httplib::Server::HandlerResponse::Unhandled;
        if (!SameSecret(req.get_header_value("X-Dungeon-App-Id"), settings_.appId) ||
            !SameSecret(req.get_header_value("X-Dungeon-App-Key"), settings_.appKey)) {
            Refuse(res, ApiError::WrongAppKey());
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The library answers some requests itself (unknown route, body too large, a request it
    // cannot parse); those get our JSON error body too.
    s.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const int status = res.status;
            Refuse(res, ForStatus(status));
            res.status = status;
            return httplib::Server::HandlerResponse::Handled;
        }));
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // A request the library refused before routing has no start: it took no time of ours.
        const auto now = std::chrono::steady_clock::now();
        const auto start =
            requestStart == std::chrono::steady_clock::time_point{} ? now : requestStart;
        requestStart = {};
        ServerLog::Request(req.method, req.path, res.status,
                           std::chrono::duration<double, std::milli>(now - start).count());
    });

    s.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        Answer(res, 200, {{"status", "ok"}});
    });
    s.Post("/v1/users", Guarded([this](const httplib::Request& req) {
               return service_.SignUp(CallerOf(req), BodyOf(req));
           }));
    s.Post("/v1/login", Guarded([this](const httplib::Request& req) {
               return service_.SignIn(CallerOf(req), BodyOf(req));
           }));
    s.Get("/v1/users/me",
          Guarded([this](const httplib::Request& req) { return service_.Me(CallerOf(req)); }));
    s.Post("/v1/logout", Guarded([this](const httplib::Request& req) {
               return service_.SignOut(CallerOf(req));
           }));
    s.Put("/v1/users/me/password", Guarded([this](const httplib::Request& req) {
              return service_.ChangePassword(CallerOf(req), BodyOf(req));
          }));
    s.Delete("/v1/users/me", Guarded([this](const httplib::Request& req) {
                 return service_.DeleteAccount(CallerOf(req), BodyOf(req));
             }));
    s.Post(R"(/v1/classes/([^/]+))", Guarded([this](const httplib::Request& req) {
               return service_.SaveObject(CallerOf(req), req.matches[1], BodyOf(req));
           }));
    s.Put("/v1/users/me/statistics", Guarded([this](const httplib::Request& req) {
              return service_.UpdateStatistics(CallerOf(req), BodyOf(req));
          }));
    s.Post("/v1/runs", Guarded([this](const httplib::Request& req) {
               return service_.SubmitRun(CallerOf(req), BodyOf(req, kMaxRunBody));
           }));
    s.Get(R"(/v1/leaderboards/([^/]+)/results)", Guarded([this](const httplib::Request& req) {
              return service_.Results(req.matches[1], QueryOf(req));
          }));
    s.Get(R"(/v1/leaderboards/([^/]+)/results/around-me)",
          Guarded([this](const httplib::Request& req) {
              return service_.AroundMe(CallerOf(req), req.matches[1], QueryOf(req));
          }));
}

int HttpFrontend::Bind(std::string& error) {
    if (!server_->is_valid()) {
        error = "cannot use the TLS certificate or key";
        return -1;
    }
    int port = settings_.port;
    if (port == 0) {
        port = server_->bind_to_any_port(settings_.host);
    } else if (!server_->bind_to_port(settings_.host, port)) {
        port = -1;
    }
    if (port < 0) {
        error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port);
        return port;
    }
    // The library listens with a queue of five connections; a crowd of players connecting at
    // once would find it full and wait for the handshake to be retried, or be dropped.
    if (::listen(listenFd_, SOMAXCONN) != 0) {
        error = "cannot widen the listening queue";
        return -1;
    }
    port_ = port;
    return port;
}

void HttpFrontend::Run() {
    if (!stopping_) server_->listen_after_bind();
    finished_ = true;
}

void HttpFrontend::Stop() {
    stopping_ = true;
    // A stop that comes before the server has begun to take connections waits until it has
    // (or has seen the stop and not begun), or there would be nothing yet to stop.
    while (!finished_ && !server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
    EndWaitingConnections(port_);
}

}  // namespace backend
