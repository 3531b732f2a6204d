#pragma once

#include <string>

namespace platform {

// Which back-end a build talks to: its application id and key, and the server's address.
struct BackendConfig {
    std::string appId;
    std::string appKey;
    std::string server;
};

}  // namespace platform
