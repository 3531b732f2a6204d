#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What kept the service's answer from coming; None when the service answered itself.
enum class NoAnswer : uint8_t {
    None,
    Unusable,     // no server set, or settings that cannot go into a request
    Refused,      // nothing listens at the address
    TimedOut,     // no answer within the time allowed
    UnknownHost,  // the server's name does not resolve
    Tls,          // the secure connection could not be made or checked
    NotProtocol,  // something answered, but not as the back-end does
    Other,        // any other failure of the network
};

struct BackendError {
    int code = 0;
    std::string message;
    // The service gave no usable answer: the code and message are ours, not the service's.
    NoAnswer noAnswer = NoAnswer::None;

    bool Transport() const { return noAnswer != NoAnswer::None; }
};

// The service's code for a request without this build's application id and key.
inline constexpr int kWrongApplication = 401;

// Why a launch that met `error` plays offline, in one line for a log or a terminal (in English,
// as every log line): "the server at http://127.0.0.1:8787 refused the application key (401)".
std::string OfflineReason(const BackendError& error, const std::string& server);

}  // namespace platform
