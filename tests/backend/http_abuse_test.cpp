/*
 * Opens raw connections to a live server and misuses HTTP on them with slow headers, a slow body,
 * idle sockets, oversized messages and too many connections. A bad connection must be cut or
 * refused while other clients are still served. The HttpAbuse tests share one server, so each has
 * to leave it able to answer. The connection cap is tested on a server of its own, since a cap of
 * 3 would block the other tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Api.h"
#include "RawSocket.h"
#include "ServerProcess.h"

namespace backendtest {
namespace {

using std::chrono::milliseconds;

// An upper bound for waiting, well above the one and two second timeouts given to the shared
// server, so a slow machine does not fail a test.
constexpr milliseconds kAnswerWait(5000);
constexpr int kSlowClients = 20;
constexpr int kIdleSockets = 300;

// One server with short deadlines for every attack here; each test opens its own sockets.
class HttpAbuse : public ::testing::Test {
protected:
    // All the sockets come from one address, so the cap of 1000 leaves room for the 300 idle ones.
    // The short timeouts keep the waits for a cut brief.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        server_ = std::make_unique<ServerProcess>(
            DUNGEON_BACKEND_BINARY, dir_->Path(),
            std::vector<std::string>{"--read-timeout", "1", "--keep-alive-timeout", "2",
                                     "--connections-per-address", "1000"});
    }
    static void TearDownTestSuite() {
        // The process has to end before its data folder goes.
        server_.reset();
        dir_.reset();
    }
    // Asks for a new client each time, so the check does not lean on a connection an earlier check
    // left open.
    static bool HealthAnswers() {
        return Call(*server_->Client(), "GET", "/v1/health").status == 200;
    }

    // Static because GoogleTest makes a new fixture object for each test, while the server has to
    // last for the suite.
    static inline std::unique_ptr<TempDir> dir_;
    static inline std::unique_ptr<ServerProcess> server_;
};

TEST_F(HttpAbuse, HeadersSentALineAtATimeAreCutAtTheDeadlineWhileHealthAnswers) {
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<RawSocket>(server_->Port()));
        ASSERT_TRUE(slow.back()->Send("GET /v1/health HTTP/1.1\r\n"));
    }
    // Six rounds of 250 ms take 1.5 seconds, past the one-second read timeout, though no pause
    // between two lines is that long. The result of Send is ignored, as the server may already
    // have closed the socket.
    for (int line = 0; line < 6; ++line) {
        for (const auto& s : slow) s->Send("X-Slow: " + std::to_string(line) + "\r\n");
        EXPECT_TRUE(HealthAnswers()) << "while slow clients hold " << line << " lines";
        std::this_thread::sleep_for(milliseconds(250));
    }
    for (const auto& s : slow) {
        EXPECT_EQ(s->ReadAnswer(kAnswerWait), "") << "a slow header is never answered";
        EXPECT_TRUE(s->ClosedWithin(kAnswerWait));
    }
}

TEST_F(HttpAbuse, ABodyDribbledBelowTheMinimumRateIsCut) {
    RawSocket socket(server_->Port());
    // Promises 1000 bytes, of which at most 20 are sent, so the request can never become complete.
    ASSERT_TRUE(socket.Send(RequestHead("POST", "/v1/users", "Content-Length: 1000\r\n") + "\r\n"));
    // A byte every 200 ms, far below 1,024 bytes a second, for at most four seconds.
    for (int i = 0; i < 20 && socket.Send("{"); ++i) {
        // Serves as the pause between bytes too: it waits up to 200 ms and ends the loop early
        // once the server closes.
        if (socket.ClosedWithin(milliseconds(200))) break;
    }
    EXPECT_TRUE(socket.ClosedWithin(kAnswerWait));
    EXPECT_TRUE(HealthAnswers());
}

TEST_F(HttpAbuse, ManyIdleSocketsDoNotStopTheHealthCheck) {
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < kIdleSockets; ++i) {
        idle.push_back(std::make_unique<RawSocket>(server_->Port()));
        ASSERT_TRUE(idle.back()->Connected()) << i;
    }
    // Health is asked ten times after all 300 connections are made, and then the board, so an
    // ordinary route is covered as well.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(HealthAnswers()) << i;
    const ApiAnswer board =
        Call(*server_->Client(), "GET", "/v1/leaderboards/world_allTime/results");
    EXPECT_EQ(board.status, 200) << board.raw;
}

struct Oversized {
    const char* what;
    std::string head;  // sent whole
    std::string body;  // sent after the head, in 4 KiB pieces while the server reads
    int status;
};

// Each is refused with its JSON body, and the connection closes: what follows would be the
// rest of a message the server has not read.
TEST_F(HttpAbuse, OversizedHeadersAndBodiesAreRefusedBeforeTheyAreRead) {
    // One request breaks the limit on the number of fields with about 1.5 KB of short ones, the
    // other the limit on size with a single 20 KiB field, so each limit is met by itself.
    std::string manyFields, bigField = "X-Big: " + std::string(20 * 1024, 'h') + "\r\n";
    for (int i = 0; i < 100; ++i) manyFields += "X-Field-" + std::to_string(i) + ": v\r\n";
    std::string chunks;
    // The chunk size is hexadecimal: 1000 means 4096 bytes. Sixteen chunks make 64 KiB, and the
    // closing zero-size chunk is left out, so the server must refuse by counting what has come.
    for (int i = 0; i < 16; ++i) chunks += "1000\r\n" + std::string(4096, 'c') + "\r\n";
    // For the two declared lengths no body follows, so the refusal has to come from the header
    // alone. The run route is tried with a far larger length because it has its own cap.
    const std::vector<Oversized> cases = {
        {"too many header fields", RequestHead("GET", "/v1/health", manyFields) + "\r\n", "", 431},
        {"one header too large", RequestHead("GET", "/v1/health", bigField) + "\r\n", "", 431},
        {"a length over the cap", RequestHead("POST", "/v1/users", "Content-Length: 17000\r\n\r\n"),
         "", 413},
        {"a run's length over its cap",
         RequestHead("POST", "/v1/runs", "Content-Length: 400000\r\n\r\n"), "", 413},
        {"chunks past the cap, never ending",
         RequestHead("POST", "/v1/users", "Transfer-Encoding: chunked\r\n\r\n"), chunks, 413},
        {"a request line that is not HTTP", "GET /v1/health WHAT\r\n\r\n", "", 400},
    };
    for (const Oversized& c : cases) {
        RawSocket socket(server_->Port());
        ASSERT_TRUE(socket.Send(c.head)) << c.what;
        // The server may close while pieces are still going out. A failed Send only ends the
        // sending; the answer is read and checked all the same.
        for (size_t at = 0; at < c.body.size(); at += 4096)
            if (!socket.Send(c.body.substr(at, 4096))) break;
        const std::string answer = socket.ReadAnswer(kAnswerWait);
        EXPECT_EQ(StatusOf(answer), c.status) << c.what << ": " << answer;
        // The code in the JSON body equals the HTTP status except for 400, where it is 107.
        EXPECT_NE(answer.find("\"code\":" + std::to_string(c.status == 400 ? 107 : c.status)),
                  std::string::npos)
            << c.what << ": " << answer;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << c.what;
        EXPECT_TRUE(socket.ClosedWithin(kAnswerWait)) << c.what;
    }
    EXPECT_TRUE(HealthAnswers());
}

TEST_F(HttpAbuse, AChunkedBodyWithinTheCapIsRead) {
    RawSocket socket(server_->Port());
    const std::string body = R"({"username":"chunked-player","password":"secret-password"})";
    char size[16];
    // The body is 58 bytes long, so the size line reads 3a. The zero-size chunk after it ends the
    // message.
    std::snprintf(size, sizeof size, "%zx", body.size());
    ASSERT_TRUE(socket.Send(RequestHead("POST", "/v1/users", "Transfer-Encoding: chunked\r\n") +
                            "\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n"));
    const std::string answer = socket.ReadAnswer(kAnswerWait);
    EXPECT_EQ(StatusOf(answer), 201) << answer;
}

// Players behind one router share an address; past the cap, further connections close at once
// and the open ones still work.
TEST(HttpConnectionCap, ConnectionsPastTheCapOfOneAddressAreClosed) {
    constexpr int kCap = 3;
    TempDir dir;
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path(),
                         {"--connections-per-address", std::to_string(kCap)});
    std::vector<std::unique_ptr<RawSocket>> open;
    for (int i = 0; i < kCap; ++i) open.push_back(std::make_unique<RawSocket>(server.Port()));
    // The server has taken them once one of them is answered.
    ASSERT_TRUE(open[0]->Send(RequestHead("GET", "/v1/health") + "\r\n"));
    ASSERT_EQ(StatusOf(open[0]->ReadAnswer(kAnswerWait)), 200);
    RawSocket refused(server.Port());
    EXPECT_TRUE(refused.ClosedWithin(kAnswerWait));
    // Asks over a connection already admitted, since a new one would be refused and counted too.
    // The totals are then one refused and three open, and the newline in each pattern keeps 1 from
    // matching 10.
    ASSERT_TRUE(open[1]->Send(RequestHead("GET", "/metrics") + "\r\n"));
    const std::string metrics = open[1]->ReadAnswer(kAnswerWait);
    EXPECT_EQ(StatusOf(metrics), 200) << metrics;
    EXPECT_NE(metrics.find("dungeon_http_refused_connections_total 1\n"), std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find("dungeon_http_open_connections 3\n"), std::string::npos) << metrics;
}

}  // namespace
}  // namespace backendtest
