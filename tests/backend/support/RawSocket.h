#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace backendtest {

// A bare TCP connection to a loopback port, for what no well-behaved client sends: headers
// dribbled out, endless chunks, sockets left idle.
class RawSocket {
public:
    explicit RawSocket(int port);
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // Sends all of `bytes`; false once the server has closed or reset the connection.
    bool Send(std::string_view bytes);
    // One answer: its header and the body its Content-Length gives; empty when the connection
    // closes or `timeout` passes first.
    std::string ReadAnswer(std::chrono::milliseconds timeout);
    // Whether the server closes the connection within `timeout` (what it sends is dropped).
    bool ClosedWithin(std::chrono::milliseconds timeout);

private:
    // Waits up to `until` for more bytes; false when the connection ended or time ran out.
    bool Fill(std::chrono::steady_clock::time_point until);

    int fd_ = -1;
    bool ended_ = false;
    std::string pending_;
};

// The status of an answer's first line, 0 for none.
int StatusOf(const std::string& answer);
// A request's head with the application id and key and `extra` header lines (each ending in
// \r\n), ready for its body.
std::string RequestHead(std::string_view method, std::string_view target,
                        std::string_view extra = {});

}  // namespace backendtest
