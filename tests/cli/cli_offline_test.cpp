// Why the headless tool plays offline, told once on stderr, in the real situations: a server
// that refuses the application key, a closed port, a listener that never answers, a web server
// of another kind, and a secure connection asked of a plain server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "Cli.h"
#include "ServerProcess.h"
#include "support/Loopback.h"

namespace {

using backendtest::ServerProcess;
using backendtest::TempDir;

// Somebody else's web server on a loopback port: every request gets a page.
class ForeignServer {
public:
    ForeignServer() {
        const auto page = [](const httplib::Request&, httplib::Response& answer) {
            answer.set_content("<html><body>It works!</body></html>", "text/html");
        };
        web_.Get(".*", page);
        web_.Post(".*", page);
        // Bound is listening: a connection waits in the backlog until the loop takes it.
        port_ = web_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { web_.listen_after_bind(); });
    }
    ~ForeignServer() {
        web_.stop();
        thread_.join();
    }
    ForeignServer(const ForeignServer&) = delete;
    ForeignServer& operator=(const ForeignServer&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server web_;
    int port_ = 0;
    std::thread thread_;
};

TEST(CliOffline, ARunThatCannotReachTheServerSaysWhyOnceAndPlaysOn) {
    const TempDir serverData;
    const ServerProcess server(DUNGEON_BACKEND_BINARY, serverData.Path(),
                               {backendtest::kUnverified});
    const std::string plain = "127.0.0.1:" + std::to_string(server.Port());
    const testing_support::SilentServer silent;
    const ForeignServer foreign;
    const std::string closed = testing_support::RefusedUrl();
    struct Case {
        const char* name;
        std::string url;
        std::string key;
        std::string reason;
        bool whole;  // the reason is the whole line, not only its start
    };
    const Case cases[] = {
        {"a wrong key", "http://" + plain, "not-the-key",
         "the server at http://" + plain + " refused the application key (401)", true},
        {"a closed port", closed, backendtest::kAppKey,
         "nothing listens at " + closed + " (connection refused)", true},
        {"a listener that never answers", silent.Url(), backendtest::kAppKey,
         "the server at " + silent.Url() + " did not answer in time", true},
        {"a web server of another kind", foreign.Url(), backendtest::kAppKey,
         "what answers at " + foreign.Url() +
             " is not a dungeon-backend: not a back-end answer (HTTP 200)",
         true},
        {"a secure connection to a plain server", "https://" + plain, backendtest::kAppKey,
         "the secure connection to https://" + plain + " failed (", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir player;
        std::ostringstream out, err;
        const int status =
            cli::RunCli({"run", "--seed", "3", "--keys", "D", "--backend-server", c.url,
                         "--backend-id", backendtest::kAppId, "--backend-key", c.key,
                         "--backend-timeout", "1", "--data-dir", player.Path()},
                        out, err);
        const std::string said = err.str();
        EXPECT_EQ(status, 0) << said;
        const std::string line = "dungeon-cli: playing offline: " + c.reason;
        if (c.whole) {
            EXPECT_EQ(said, line + "\n");
        } else {
            EXPECT_EQ(said.rfind(line, 0), 0u) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        EXPECT_NE(out.str().find('H'), std::string::npos) << "the floor, with the hero on it";
    }
}

}  // namespace
