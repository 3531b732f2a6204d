#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/ApiError.h"
#include "backend/HttpRoutes.h"

namespace backend {

// How long a connection may take over each part of its requests, and how much it may send.
struct HttpLimits {
    // The request line and headers, in total from their first byte; also the time a body has
    // before its rate counts.
    std::chrono::seconds header{10};
    std::chrono::seconds keepAlive{5};  // idle between requests
    std::chrono::seconds write{5};
    double minBodyRate = 1024;  // bytes per second, on average, after the header's time
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxHeaders = 64;
};

// What a connection asks of the server it belongs to. Called on the connection's own strand
// (or, for Closed, wherever it ends).
class HttpHost {
public:
    virtual ~HttpHost() = default;
    struct Admission {
        std::optional<ApiError> refusal;  // answer this at once, without reading the body
        const HttpRoutes::Route* route = nullptr;
    };
    // Decides on a request whose headers have come; fills its params.
    virtual Admission Admit(HttpRequest& request) = 0;
    // Answers a request read whole, off the connection's threads; `done` takes the answer.
    virtual void Serve(const HttpRequest& request, const HttpRoutes::Route& route,
                       std::function<void(HttpAnswer)> done) = 0;
    // Every answer once sent or given up: the log line and the metrics.
    virtual void Answered(const HttpRequest& request, const HttpRoutes::Route* route, int status,
                          double ms) = 0;
    virtual bool Stopping() const = 0;
    virtual const HttpLimits& Limits() const = 0;
    virtual void Closed(uint64_t id, const std::string& address) = 0;
};

// Who is at the other end of a connection.
struct HttpPeer {
    uint64_t id = 0;
    std::string address;
    bool loopback = false;
};

// One client's connection: reads requests within the host's limits, answers them, keeps the
// connection for the next one.
class HttpConnection {
public:
    virtual ~HttpConnection() = default;
    virtual void Start() = 0;
    // Closes the connection at once if it waits for a request (or for the rest of one's
    // headers); a request under way is answered first, and then the connection closes.
    virtual void StopWhenIdle() = 0;
};

// A connection over `socket`, speaking TLS when `tls` is given; started by its Start.
std::shared_ptr<HttpConnection> MakeConnection(boost::asio::ip::tcp::socket socket,
                                               boost::asio::ssl::context* tls, HttpHost& host,
                                               HttpPeer peer);

}  // namespace backend
