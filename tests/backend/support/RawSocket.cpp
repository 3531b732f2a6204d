/*
 * Speaks HTTP by hand over one loopback connection. Fill is the only place that receives: it
 * appends to pending_ and sets ended_ once the connection is over. ReadAnswer cuts one answer off
 * the front of pending_, while ClosedWithin throws received bytes away, so answers still wanted
 * must be read before it is called.
 */
#include "RawSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "ServerProcess.h"

namespace backendtest {

RawSocket::RawSocket(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawSocket::~RawSocket() {
    if (fd_ >= 0) close(fd_);
}

bool RawSocket::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // by default kill the test program.
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool RawSocket::Fill(std::chrono::steady_clock::time_point until) {
    if (ended_ || fd_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd wait{fd_, POLLIN, 0};
    // A negative timeout would make poll wait forever, hence the floor of 0. Running out of time
    // leaves ended_ false, which is how ClosedWithin tells silence from a close.
    if (poll(&wait, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) return false;
    char bytes[16 * 1024];
    const ssize_t got = recv(fd_, bytes, sizeof bytes, 0);
    if (got <= 0) {
        ended_ = true;
        return false;
    }
    pending_.append(bytes, static_cast<size_t>(got));
    return true;
}

std::string RawSocket::ReadAnswer(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    size_t headEnd = std::string::npos;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
        if (!Fill(until)) return {};
    size_t length = 0;
    // Only a match before headEnd counts, since a body may hold the same text; without the field
    // the answer ends with its header.
    const size_t field = pending_.find("Content-Length: ");
    if (field != std::string::npos && field < headEnd)
        length = std::strtoul(pending_.c_str() + field + 16, nullptr, 10);
    // With headEnd at 100 and a length of 20 the answer is 124 bytes, counting the 4 of the blank
    // line; what follows stays in pending_ for the next call.
    const size_t whole = headEnd + 4 + length;
    while (pending_.size() < whole)
        if (!Fill(until)) return {};
    std::string answer = pending_.substr(0, whole);
    pending_.erase(0, whole);
    return answer;
}

bool RawSocket::ClosedWithin(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (Fill(until)) pending_.clear();
    return ended_;
}

int StatusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
    return std::atoi(answer.c_str() + 9);
}

// The blank line that ends the head must come from `extra` or a later Send.
std::string RequestHead(std::string_view method, std::string_view target, std::string_view extra) {
    return std::string(method) + " " + std::string(target) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Dungeon-App-Id: " + kAppId +
           "\r\nX-Dungeon-App-Key: " + kAppKey + "\r\n" + std::string(extra);
}

}  // namespace backendtest
