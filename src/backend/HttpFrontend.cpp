/*
 * Accepts connections, decides which requests may reach a route, and runs the routes away from the
 * sockets. Bind must succeed before Run: it opens the acceptor and loads the TLS context that new
 * connections are given. Take counts each accepted socket and starts its connection, which calls
 * back through HttpHost: Admit finds the route and checks the key, Serve runs the handler on the
 * worker pool, Answered records the outcome and Closed undoes the count. Several I/O threads share
 * the connection tables, guarded by one mutex. Stop ends accepting and asks open connections to
 * finish, after which Run can return.
 */
#include "backend/HttpFrontend.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_map>

#include "backend/ApiError.h"
#include "backend/BackendService.h"
#include "backend/HttpSession.h"
#include "backend/Metrics.h"
#include "backend/Secrets.h"
#include "backend/ServerLog.h"
#include "backend/ServerSettings.h"

namespace backend {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// A run record's route takes more: the record with its JSON escapes.
constexpr size_t kMaxRunBody = 320 * 1024;
// Reading and writing sockets is light; the routes' work runs on the worker pool.
constexpr unsigned kMaxIoThreads = 4;
constexpr std::chrono::milliseconds kAcceptRetry(50);

}  // namespace

// Two groups of threads meet here: those running io_ handle sockets and timers, those of workers_
// run the route handlers. The service, the settings and the metrics are held by reference and must
// outlive the server.
class HttpFrontend::Server final : public HttpHost {
public:
    Server(BackendService& service, const ServerSettings& settings, Metrics& metrics)
        : service_(service),
          settings_(settings),
          metrics_(metrics),
          workers_(static_cast<size_t>(settings.threads)) {
        limits_.header = std::chrono::seconds(settings.readTimeout);
        limits_.keepAlive = std::chrono::seconds(settings.keepAliveTimeout);
        limits_.write = std::chrono::seconds(settings.writeTimeout);
        limits_.minBodyRate = settings.minBodyRate;
        // The table is filled before any thread starts and only read afterwards, so looking up a
        // route needs no lock.
        Routes();
    }

    int Bind(std::string& error);
    void Run();
    void Stop();

    Admission Admit(HttpRequest& request) override;
    void Serve(const HttpRequest& request, const HttpRoutes::Route& route,
               std::function<void(HttpAnswer)> done) override;
    void Answered(const HttpRequest& request, const HttpRoutes::Route* route, int status,
                  double ms) override;
    bool Stopping() const override { return stopping_; }
    const HttpLimits& Limits() const override { return limits_; }
    void Closed(uint64_t id, const std::string& address) override;

private:
    void Routes();
    HttpAnswer Guarded(const HttpRequest& request, const HttpRoutes::Route& route);
    HttpAnswer MetricsPage(const HttpRequest& request);
    void Accept();
    void OnAccept(boost::system::error_code ec, tcp::socket socket);
    void Take(tcp::socket socket);

    BackendService& service_;
    const ServerSettings& settings_;
    Metrics& metrics_;
    HttpLimits limits_;
    HttpRoutes routes_;
    // Declared before the acceptor and the timer, which are built on it and must be destroyed
    // first.
    asio::io_context io_;
    tcp::acceptor acceptor_{io_};
    asio::steady_timer acceptRetry_{io_};
    // Empty means plain HTTP. Connections get a pointer to the context, so it has to stay in place
    // once Bind has filled it.
    std::optional<asio::ssl::context> tls_;
    asio::thread_pool workers_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;  // guards what follows
    uint64_t nextId_ = 0;
    // Weak, so that the table does not keep a finished connection alive; Closed removes the entry.
    std::map<uint64_t, std::weak_ptr<HttpConnection>> connections_;
    // Open connections by client address; an address without any has no entry.
    std::unordered_map<std::string, int> perAddress_;
};

void HttpFrontend::Server::Routes() {
    // An open route passes Admit without the application key. The handlers run on worker threads,
    // through Guarded, so they may block and may throw.
    routes_.Get("/v1/health", [this](const HttpRequest&) { return service_.Health(); }).Open();
    routes_.Get("/metrics", [this](const HttpRequest& r) { return MetricsPage(r); }).Open();
    routes_.Post("/v1/users",
                 [this](const HttpRequest& r) { return service_.SignUp(r.CallerOf(), r.Json()); });
    routes_.Post("/v1/login",
                 [this](const HttpRequest& r) { return service_.SignIn(r.CallerOf(), r.Json()); });
    routes_.Get("/v1/users/me", [this](const HttpRequest& r) { return service_.Me(r.CallerOf()); });
    routes_.Post("/v1/logout",
                 [this](const HttpRequest& r) { return service_.SignOut(r.CallerOf()); });
    routes_.Put("/v1/users/me/password", [this](const HttpRequest& r) {
        return service_.ChangePassword(r.CallerOf(), r.Json());
    });
    routes_.Delete("/v1/users/me", [this](const HttpRequest& r) {
        return service_.DeleteAccount(r.CallerOf(), r.Json());
    });
    // The pattern has one placeholder, so a match leaves exactly one entry in params and index 0
    // exists.
    routes_.Post("/v1/classes/{class}", [this](const HttpRequest& r) {
        return service_.SaveObject(r.CallerOf(), r.params[0], r.Json());
    });
    routes_.Put("/v1/users/me/statistics", [this](const HttpRequest& r) {
        return service_.UpdateStatistics(r.CallerOf(), r.Json());
    });
    routes_.Post("/v1/tickets", [this](const HttpRequest& r) {
        return service_.IssueTicket(r.CallerOf(), r.Json());
    });
    routes_
        .Post("/v1/runs",
              [this](const HttpRequest& r) { return service_.SubmitRun(r.CallerOf(), r.Json()); })
        .BodyCap(kMaxRunBody);
    routes_.Get("/v1/leaderboards/{board}/results",
                [this](const HttpRequest& r) { return service_.Results(r.params[0], r.query); });
    routes_.Get("/v1/leaderboards/{board}/results/around-me", [this](const HttpRequest& r) {
        return service_.AroundMe(r.CallerOf(), r.params[0], r.query);
    });
}

// Without a token only this machine may read the numbers; with one, whoever presents it.
HttpAnswer HttpFrontend::Server::MetricsPage(const HttpRequest& request) {
    // The route is open, so this is its only access check. With a token set, a missing header
    // reads as an empty string, which cannot equal a value that starts with "Bearer ", and being
    // on this machine no longer helps.
    const bool allowed =
        settings_.metricsToken.empty()
            ? request.loopback
            : SameSecret(request.Header("Authorization"), "Bearer " + settings_.metricsToken);
    if (!allowed) throw ApiError::NoMetricsAccess();
    return {200, metrics_.Render(), "text/plain; version=0.0.4; charset=utf-8"};
}

HttpHost::Admission HttpFrontend::Server::Admit(HttpRequest& request) {
    // Find also fills request.params, which the handler reads later. It compares the method too,
    // so a known path with the wrong method counts as not found.
    const HttpRoutes::Route* route = routes_.Find(request.method, request.path, request.params);
    // An unknown route asks for the key as well: without it the answer is the same for a path that
    // does not exist and for one that does, and only a client with the key learns which it was.
    if ((route == nullptr || !route->open) &&
        (!SameSecret(request.Header("X-Dungeon-App-Id"), settings_.appId) ||
         !SameSecret(request.Header("X-Dungeon-App-Key"), settings_.appKey)))
        return {ApiError::WrongAppKey(), route};
    if (route == nullptr) return {ApiError::NotFound(), nullptr};
    return {std::nullopt, route};
}

// Returns at once; `done` is called later on a worker thread. The request and the route are
// captured by reference, so both must stay alive until then.
void HttpFrontend::Server::Serve(const HttpRequest& request, const HttpRoutes::Route& route,
                                 std::function<void(HttpAnswer)> done) {
    // The guard keeps the I/O threads running while a worker holds the only thing to do.
    asio::post(workers_, [this, &request, &route, done = std::move(done),
                          work = asio::make_work_guard(io_)] { done(Guarded(request, route)); });
}

// Runs one route and turns whatever it throws into an answer; no request ends in a dropped
// connection.
HttpAnswer HttpFrontend::Server::Guarded(const HttpRequest& request,
                                         const HttpRoutes::Route& route) {
    // The narrower types are caught first, since std::exception would also take those derived from
    // it. For a store failure or an unexpected one the details go to the log and the client gets
    // only a general refusal.
    try {
        return route.handler(request);
    } catch (const ApiError& e) {
        return RefusalOf(e);
    } catch (const StoreFailure& e) {
        ServerLog::Line(std::string("store failure: ") + e.what());
        metrics_.Count("dungeon_store_failures_total",
                       "Requests answered 503 because the store failed", {});
        return RefusalOf(ApiError::Unavailable());
    } catch (const std::exception& e) {
        ServerLog::Line(std::string("unexpected failure: ") + e.what());
        return RefusalOf(ApiError::Internal());
    }
}

void HttpFrontend::Server::Answered(const HttpRequest& request, const HttpRoutes::Route* route,
                                    int status, double ms) {
    // A request refused before its method or path was read still gets a log line, with "-" in the
    // empty place.
    ServerLog::Request(request.method.empty() ? "-" : request.method,
                       request.path.empty() ? "-" : request.path, status, ms);
    // Labelled by the route's pattern, never the raw path or method, so a client cannot
    // make series without end.
    const std::string pattern = route ? route->pattern : "unmatched";
    const std::string method = route ? route->method : "other";
    metrics_.Count("dungeon_http_requests_total", "Requests answered, by route and status",
                   {{"method", method}, {"route", pattern}, {"status", std::to_string(status)}});
    // The metric is in seconds: 250 ms is recorded as 0.25.
    metrics_.Observe("dungeon_http_request_duration_seconds",
                     "Time from a request's headers to its answer sent, by route",
                     {{"method", method}, {"route", pattern}}, ms / 1000);
}

// Undoes what Take counted, so it must be called once per connection and with the same address
// text. Erasing the entry at zero keeps the map from growing with every address that ever
// connected.
void HttpFrontend::Server::Closed(uint64_t id, const std::string& address) {
    {
        std::lock_guard lock(mutex_);
        connections_.erase(id);
        if (--perAddress_[address] <= 0) perAddress_.erase(address);
    }
    metrics_.Shift("dungeon_http_open_connections", "Connections open", {}, -1);
}

// Each step runs only while `ec` is clear, so the first failure skips the rest and is reported
// once at the end of its group.
int HttpFrontend::Server::Bind(std::string& error) {
    boost::system::error_code ec;
    if (!settings_.tlsCert.empty()) {
        tls_.emplace(asio::ssl::context::tls_server);
        // With these versions off, TLS 1.2 is the oldest a client can use.
        tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                          asio::ssl::context::no_tlsv1_1);
        tls_->use_certificate_chain_file(settings_.tlsCert, ec);
        if (!ec) tls_->use_private_key_file(settings_.tlsKey, asio::ssl::context::pem, ec);
        if (ec) {
            error = "cannot use the TLS certificate or key";
            return -1;
        }
    }
    tcp::resolver resolver(io_);
    const auto found = resolver.resolve(settings_.host, std::to_string(settings_.port),
                                        tcp::resolver::passive, ec);
    if (!ec && !found.empty()) {
        // A host name may resolve to several addresses; the first one is bound.
        const tcp::endpoint endpoint = found.begin()->endpoint();
        acceptor_.open(endpoint.protocol(), ec);
        // Lets a restarted server bind while connections of the previous one still linger in
        // TIME_WAIT.
        if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) acceptor_.bind(endpoint, ec);
        // A crowd of players connecting at once finds room in the queue.
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec || found.empty()) {
        error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port);
        return -1;
    }
    // Asked of the socket rather than the settings: with port 0 the system picks the port.
    return acceptor_.local_endpoint().port();
}

void HttpFrontend::Server::Accept() {
    // Each connection gets its own strand, so its handlers do not run at the same time even though
    // several threads run io_.
    acceptor_.async_accept(asio::make_strand(io_),
                           [this](boost::system::error_code ec, tcp::socket socket) {
                               OnAccept(ec, std::move(socket));
                           });
}

void HttpFrontend::Server::OnAccept(boost::system::error_code ec, tcp::socket socket) {
    // Returning without another Accept is what ends the loop. Closing the acceptor completes the
    // pending accept with an error, which must not be taken for one worth retrying.
    if (stopping_ || !acceptor_.is_open()) return;
    if (ec) {
        // Out of descriptors, most likely: try again in a moment rather than spin.
        acceptRetry_.expires_after(kAcceptRetry);
        // The timer's error is ignored: after Stop cancels the wait, Accept fails on the closed
        // acceptor and OnAccept ends the loop.
        acceptRetry_.async_wait([this](boost::system::error_code) { Accept(); });
        return;
    }
    // The next is accepted only once this one is counted, so the cap holds in arrival order.
    Take(std::move(socket));
    Accept();
}

void HttpFrontend::Server::Take(tcp::socket socket) {
    boost::system::error_code peerError;
    const tcp::endpoint peer = socket.remote_endpoint(peerError);
    // The client may be gone already; the socket then closes on return, uncounted.
    if (peerError) return;
    asio::ip::address address = peer.address();
    // On a socket that serves both families an IPv4 client appears as a mapped IPv6 address.
    // Unwrapped, it shares one count with its plain form, and a mapped loopback address is
    // recognised as loopback.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    HttpPeer who{0, address.to_string(), address.is_loopback()};
    std::shared_ptr<HttpConnection> connection;
    {
        // Checking the cap, counting and registering happen under one lock, because Closed may
        // change the same count from another I/O thread. With a cap of 8, the ninth connection
        // finds 8 open and is refused.
        std::lock_guard lock(mutex_);
        int& open = perAddress_[who.address];
        if (open >= settings_.connectionsPerAddress) {
            metrics_.Count("dungeon_http_refused_connections_total",
                           "Connections closed at once: their address had too many open", {});
            return;  // the socket closes as it goes
        }
        ++open;
        who.id = nextId_++;
        connection = MakeConnection(std::move(socket), tls_ ? &*tls_ : nullptr, *this, who);
        connections_[who.id] = connection;
    }
    // Counted before Start, so the gauge goes up before Closed can bring it down. Start is also
    // called outside the lock, which Closed takes itself.
    metrics_.Shift("dungeon_http_open_connections", "Connections open", {}, 1);
    connection->Start();
}

void HttpFrontend::Server::Run() {
    // The accept has to be pending before io_.run, which returns as soon as there is no work.
    if (!stopping_) Accept();
    std::vector<std::thread> io;
    // The calling thread is one of them: on 8 cores the clamp gives 4, so three are started. An
    // unknown core count reads as 0 and becomes 1.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxIoThreads);
    for (unsigned i = 1; i < threads; ++i) io.emplace_back([this] { io_.run(); });
    io_.run();
    for (std::thread& t : io) t.join();
    workers_.join();
}

void HttpFrontend::Server::Stop() {
    // The flag is set first, so an accept that completes before the posted part runs already ends
    // the loop.
    stopping_ = true;
    asio::post(io_, [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        acceptRetry_.cancel();
        // The connections are collected under the lock and told to stop after it is released:
        // Closed locks the same mutex, which is not recursive.
        std::vector<std::shared_ptr<HttpConnection>> open;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [id, weak] : connections_)
                if (auto connection = weak.lock()) open.push_back(std::move(connection));
        }
        for (const auto& connection : open) connection->StopWhenIdle();
    });
}

HttpFrontend::HttpFrontend(BackendService& service, const ServerSettings& settings,
                           Metrics& metrics)
    : server_(std::make_unique<Server>(service, settings, metrics)) {}

// Defined here because unique_ptr needs the complete Server to delete it, and the header only
// declares it.
HttpFrontend::~HttpFrontend() = default;

int HttpFrontend::Bind(std::string& error) {
    return server_->Bind(error);
}

void HttpFrontend::Run() {
    server_->Run();
}

void HttpFrontend::Stop() {
    server_->Stop();
}

}  // namespace backend
