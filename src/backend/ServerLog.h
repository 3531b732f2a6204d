#pragma once

#include <string>
#include <string_view>

namespace backend {

// The server's log on stderr: one line per message, one per request. Lines never carry
// bodies, query strings or headers, so no password or token reaches it.
class ServerLog {
public:
    static void Line(std::string_view text);
    // "POST /v1/users 201 12.3 ms"; bytes that could forge or garble a line are escaped.
    static void Request(std::string_view method, std::string_view path, int status, double ms);
};

}  // namespace backend
