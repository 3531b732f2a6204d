/*
 * Checks how the server handles HTTP itself: ranges, kept-alive connections, waiting bodies,
 * HTTPS, metrics and the stop on SIGTERM. Each test starts its own server in a fresh folder, so
 * its options, counters and shutdown touch no other test. Ordinary requests go through Call, raw
 * sockets are used where the exact bytes or the closing of the connection matter, and TlsStatus
 * makes the HTTPS requests.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "Api.h"
#include "RawSocket.h"
#include "ServerProcess.h"

namespace backendtest {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using std::chrono::milliseconds;

constexpr milliseconds kAnswerWait(5000);
constexpr char kBoard[] = "/v1/leaderboards/world_allTime/results?limit=5";

TEST(HttpLayer, RangeIsIgnoredAndTheWholeAnswerComes) {
    TempDir dir;
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path());
    auto client = server.Client();
    SignUp(*client, "ranged-player");
    const ApiAnswer whole = Call(*client, "GET", kBoard);
    // A server honouring this header would answer 206 with the first four bytes. Here the status
    // stays 200 and the body equals that of the plain request.
    const ApiAnswer ranged =
        Call(*client, "GET", kBoard, std::nullopt, std::nullopt, {{"Range", "bytes=0-3"}});
    EXPECT_EQ(ranged.status, 200);
    EXPECT_EQ(ranged.raw, whole.raw);
}

TEST(HttpLayer, AKeptAliveConnectionAnswersRequestAfterRequestUntilAskedToClose) {
    TempDir dir;
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path());
    RawSocket socket(server.Port());
    // RequestHead leaves the headers open, so the extra line break is what completes the request.
    const std::string health = RequestHead("GET", "/v1/health") + "\r\n";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(socket.Send(health));
        EXPECT_EQ(StatusOf(socket.ReadAnswer(kAnswerWait)), 200) << i;
    }
    // Both requests go out in one write, so the server may read the second along with the first
    // and must keep those bytes for the next answer.
    ASSERT_TRUE(socket.Send(health + health));
    EXPECT_EQ(StatusOf(socket.ReadAnswer(kAnswerWait)), 200) << "two sent at once, the first";
    EXPECT_EQ(StatusOf(socket.ReadAnswer(kAnswerWait)), 200) << "and the second";
    // The answer must still arrive before the close, hence the status is read first.
    ASSERT_TRUE(socket.Send(RequestHead("GET", "/v1/health", "Connection: close\r\n") + "\r\n"));
    EXPECT_EQ(StatusOf(socket.ReadAnswer(kAnswerWait)), 200);
    EXPECT_TRUE(socket.ClosedWithin(kAnswerWait));
}

TEST(HttpLayer, AClientWaitingToSendItsBodyIsToldToGoOn) {
    TempDir dir;
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path());
    RawSocket socket(server.Port());
    const std::string body = R"({"username":"patient-player","password":"secret-password"})";
    // Only the headers are sent, with the length of a body that is held back. A server that
    // silently waited for the body would leave both sides waiting until the read gives up.
    ASSERT_TRUE(socket.Send(RequestHead(
        "POST", "/v1/users",
        "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n")));
    EXPECT_EQ(StatusOf(socket.ReadAnswer(kAnswerWait)), 100);
    // The body goes out only after the 100, and the final 201 then arrives as a second answer on
    // the same connection.
    ASSERT_TRUE(socket.Send(body));
    EXPECT_EQ(StatusOf(socket.ReadAnswer(kAnswerWait)), 201);
}

// One request over HTTPS that does not check the throwaway certificate.
int TlsStatus(int port, const std::string& target) {
    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    // The certificate is self-signed, so checking it against the known authorities would fail the
    // handshake.
    tls.set_verify_mode(asio::ssl::verify_none);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    beast::get_lowest_layer(stream).expires_after(kAnswerWait);
    // The connection is made on the TCP layer below TLS, and the handshake must follow before any
    // HTTP is written. These calls throw on failure, which GoogleTest reports as a failed test.
    beast::get_lowest_layer(stream).connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)));
    stream.handshake(asio::ssl::stream_base::client);
    // The number 11 stands for HTTP/1.1 in Beast.
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    // This client does not go through Call, so the application headers are set by hand.
    request.set("X-Dungeon-App-Id", kAppId);
    request.set("X-Dungeon-App-Key", kAppKey);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response.result_int();
}

TEST(HttpLayer, ServesHttpsWithTheGivenCertificate) {
    TempDir dir;
    const std::string cert = dir.Path() + "/cert.pem", key = dir.Path() + "/key.pem";
    // Needs the openssl program on the machine. The option -nodes leaves the key without a
    // passphrase, so the server can load it unattended.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
        " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The data folder is a subfolder, which keeps the certificate and key files out of it.
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path() + "/data",
                         {"--tls-cert", cert, "--tls-key", key});
    EXPECT_EQ(TlsStatus(server.Port(), "/v1/health"), 200);
    EXPECT_EQ(TlsStatus(server.Port(), kBoard), 200);
    RawSocket plain(server.Port());
    ASSERT_TRUE(plain.Send(RequestHead("GET", "/v1/health") + "\r\n"));
    // StatusOf gives 0 when there is no HTTP status to read, which is what a plain request to the
    // TLS port must lead to.
    EXPECT_EQ(StatusOf(plain.ReadAnswer(kAnswerWait)), 0) << "plain HTTP gets no answer";
}

TEST(HttpLayer, MetricsCountRequestsByRoutePatternForLoopbackClients) {
    TempDir dir;
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path());
    auto client = server.Client();
    for (int i = 0; i < 3; ++i) Call(*client, "GET", kBoard);
    Call(*client, "GET", "/v1/no-such-route");
    // Three board requests give a count of 3, and the +Inf bucket of a histogram holds the same
    // number because it includes every duration. The unknown path is counted under the fixed
    // labels other and unmatched, so made-up paths do not add new series.
    const std::vector<std::string> lines = {
        R"(dungeon_http_requests_total{method="GET",route="/v1/leaderboards/{board}/results",status="200"} 3)",
        R"(dungeon_http_requests_total{method="other",route="unmatched",status="404"} 1)",
        "# TYPE dungeon_http_request_duration_seconds histogram",
        R"(dungeon_http_request_duration_seconds_bucket{method="GET",route="/v1/leaderboards/{board}/results",le="+Inf"} 3)",
        R"(dungeon_http_request_duration_seconds_count{method="GET",route="/v1/leaderboards/{board}/results"} 3)",
        "# TYPE dungeon_http_open_connections gauge",
    };
    // The line break is part of the search, so a line ending in 3 does not match one ending in 30.
    auto shows = [&](const std::string& page) {
        return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return page.find(line + "\n") != std::string::npos;
        });
    };
    // A request is counted once its answer has gone out, a moment after the client has it.
    ApiAnswer page = Call(*client, "GET", "/metrics");
    // Polls for up to about two seconds, 100 tries 20 ms apart. The polling leaves the expected
    // numbers alone, as those lines count other requests.
    for (int n = 0; n < 100 && !shows(page.raw); ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        page = Call(*client, "GET", "/metrics");
    }
    ASSERT_EQ(page.status, 200);
    // Looks for the lines one by one, so that a failure names the missing one.
    for (const std::string& line : lines)
        EXPECT_NE(page.raw.find(line + "\n"), std::string::npos) << line << "\n" << page.raw;
    EXPECT_EQ(page.raw.find("world_allTime"), std::string::npos) << "no raw paths";
}

TEST(HttpLayer, WithATokenMetricsNeedItAsABearer) {
    TempDir dir;
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path(), {"--metrics-token", "scrape-me"});
    httplib::Client bare("127.0.0.1", server.Port());
    // Once a token is set, a loopback address is no longer enough. No header, a wrong token and
    // the right token without the word Bearer are all refused with 403.
    const std::vector<std::pair<httplib::Headers, int>> cases = {
        {{}, 403},
        {{{"Authorization", "Bearer scrape-you"}}, 403},
        {{{"Authorization", "scrape-me"}}, 403},
        {{{"Authorization", "Bearer scrape-me"}}, 200},
    };
    for (const auto& [headers, status] : cases) {
        const ApiAnswer a = Call(bare, "GET", "/metrics", std::nullopt, std::nullopt, headers);
        EXPECT_EQ(a.status, status) << a.raw;
    }
}

// SIGTERM: a request whose headers have come is answered; connections waiting for a request,
// or for the rest of one's headers, close at once; the server exits 0.
TEST(HttpLayer, StoppingAnswersTheRequestUnderWay) {
    TempDir dir;
    const std::string replayer = dir.Path() + "/slow-replayer";
    std::ofstream(replayer) << "#!/bin/sh\nsleep 1\nexit 1\n";
    chmod(replayer.c_str(), 0755);
    // With a keep-alive time of 300 seconds, an idle connection found closed was closed by the
    // stop and not by its own timeout.
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path() + "/data",
                         {"--replayer", replayer, "--keep-alive-timeout", "300"});
    const TestUser user = SignUp(*server.Client(), "stopping-player");
    const std::string run = R"({"score":1,"record":"r"})";
    RawSocket working(server.Port()), waiting(server.Port()), partial(server.Port());
    // After this answer the connection is idle but kept alive, one of the two kinds that must
    // close at once. The other, partial, has sent a request line without the end of its headers.
    ASSERT_TRUE(waiting.Send(RequestHead("GET", "/v1/health") + "\r\n"));
    ASSERT_EQ(StatusOf(waiting.ReadAnswer(kAnswerWait)), 200);
    ASSERT_TRUE(partial.Send("GET /v1/health HTTP/1.1\r\n"));
    ASSERT_TRUE(working.Send(RequestHead("POST", "/v1/runs",
                                         "X-Dungeon-Session: " + user.token +
                                             "\r\nContent-Length: " + std::to_string(run.size()) +
                                             "\r\n\r\n") +
                             run));
    // 300 ms falls inside the script's one-second sleep, so the signal comes while the run is
    // being worked on.
    std::this_thread::sleep_for(milliseconds(300));  // the replay has begun
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    // The process has already exited, so the answer was sent before it ended and is read from what
    // the socket received. The status is 400 because the script exits with 1.
    EXPECT_EQ(StatusOf(working.ReadAnswer(kAnswerWait)), 400) << "answered, as unplayable";
    // A wait of zero is enough, as Stop has already returned the exit status of the server.
    EXPECT_TRUE(waiting.ClosedWithin(milliseconds(0)));
    EXPECT_TRUE(partial.ClosedWithin(milliseconds(0)));
}

}  // namespace
}  // namespace backendtest
