#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/BackendUserFile.h"
#include "platform/backend/HttpBackend.h"
#include "platform/backend/HttpWorker.h"
#include "platform/engine/Log.h"
#include "support/Loopback.h"

using namespace platform;
using testing_support::RefusedUrl;
using testing_support::SilentServer;
namespace fs = std::filesystem;

namespace {

// The test name and process id in the path keep tests, and test programs running side by side, out
// of each other's files.
class TempFolder {
public:
    TempFolder() {
        // The current test info is null outside a running test, so a TempFolder must be made
        // inside one; as a fixture member it is.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("dungeon-backend-client-" + std::string(test->name()) +
                                             "-" + std::to_string(getpid()));
        // A run that was killed skips its destructor, and its process id can come round again, so
        // leftovers are cleared first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    std::string Str() const { return path_.string(); }
    fs::path File() const { return path_ / BackendUserFile::kFileName; }

private:
    fs::path path_;
};

// Delivers answers as a frame loop would until `done` holds (at most 20 s).
template <class Client>
bool PumpUntil(Client& client, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is checked before delivering, so one that already holds delivers nothing.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        client.DeliverAnswers();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so that a condition met by the last delivery before the deadline still
    // counts.
    return done();
}

// The token and the password differ, so a file that swapped them would fail the round trip.
const StoredAccount kAnn{{"u1", "ann"}, std::string(64, 'a'), "0123456789abcdef0123456789abcdef"};

class BackendClientTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetStderr(false); }
    void TearDown() override { engine::Log::SetStderr(true); }
    TempFolder folder;
    engine::LogCapture log;
};

TEST_F(BackendClientTest, TheAccountFileKeepsTheAccountForItsOwnerOnly) {
    BackendUserFile file(folder.Str());
    EXPECT_FALSE(file.Load().has_value());
    EXPECT_TRUE(log.Lines().empty()) << "a missing file is no damage";

    ASSERT_TRUE(file.Save(kAnn));
    struct stat st {};
    ASSERT_EQ(::stat(folder.File().c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // A second object does the loading, so the account has to come from the disk and not from the
    // memory of the one that saved it.
    const std::optional<StoredAccount> back = BackendUserFile(folder.Str()).Load();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->user.objectId, "u1");
    EXPECT_EQ(back->user.username, "ann");
    EXPECT_EQ(back->sessionToken, kAnn.sessionToken);
    EXPECT_EQ(back->password, kAnn.password);

    file.Forget();
    EXPECT_FALSE(fs::exists(folder.File()));
}

TEST_F(BackendClientTest, ADamagedAccountFileMeansNoUserAndIsLogged) {
    // In order: empty, cut off, not an object, a field missing, an empty name, and a number where
    // a string belongs.
    const std::vector<std::string> damaged = {
        "",
        "{\"objectId\":\"u1\",\"username\":\"ann\"",
        "[1,2]",
        "{\"objectId\":\"u1\",\"username\":\"ann\",\"sessionToken\":\"t\"}",
        "{\"objectId\":\"u1\",\"username\":\"\",\"sessionToken\":\"t\",\"password\":\"p\"}",
        "{\"objectId\":7,\"username\":\"ann\",\"sessionToken\":\"t\",\"password\":\"p\"}",
    };
    for (const std::string& text : damaged) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load opens the file.
        std::ofstream(folder.File(), std::ios::binary) << text;
        // Without this, the line logged for an earlier case would satisfy the check for this one.
        log.Clear();
        EXPECT_FALSE(BackendUserFile(folder.Str()).Load().has_value()) << text;
        EXPECT_TRUE(log.Contains("back-end user file damaged, no user")) << text;
    }
}

TEST_F(BackendClientTest, AnswersArriveOnlyWhenDeliveredAndInTheOrderAsked) {
    HttpWorker worker;
    std::vector<std::string> order;
    const std::thread::id frameThread = std::this_thread::get_id();
    bool onFrameThread = true;
    worker.Send({"GET", RefusedUrl() + "/v1/health", {}, {}}, [&](HttpWorker::Response r) {
        onFrameThread = onFrameThread && std::this_thread::get_id() == frameThread;
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.error.empty());
        order.push_back("request");
    });
    // This answer needs no request and is ready at once, yet must wait behind the slower request
    // asked before it.
    worker.Answer([&] { order.push_back("answer"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(order.empty()) << "nothing runs outside DeliverAnswers";
    ASSERT_TRUE(PumpUntil(worker, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"request", "answer"}));
    EXPECT_TRUE(onFrameThread);
    EXPECT_EQ(worker.Pending(), 0u);
}

TEST_F(BackendClientTest, AServerThatNeverAnswersTimesOut) {
    SilentServer silent;
    HttpWorker worker({200, 500});
    std::optional<HttpWorker::Response> got;
    worker.Send({"GET", silent.Url() + "/v1/health", {}, {}},
                [&](HttpWorker::Response r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(worker, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, 0);
    // Leaving out the first letter matches both "Timeout" and "timeout".
    EXPECT_NE(got->error.find("imeout"), std::string::npos) << got->error;
    EXPECT_EQ(got->failure, NoAnswer::TimedOut);
}

TEST_F(BackendClientTest, LeavingWithARequestInFlightAbandonsIt) {
    SilentServer silent;
    bool called = false;
    {
        HttpWorker worker;  // the full 10 s total timeout
        worker.Send({"GET", silent.Url() + "/v1/health", {}, {}},
                    [&](HttpWorker::Response) { called = true; });
        // Gives the request time to get under way before the block ends and destroys the worker.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(called);
}

TEST_F(BackendClientTest, SettingsThatCannotMakeARequestAreRefused) {
    struct Case {
        BackendConfig config;
        bool usable;
    };
    // The refused ones lack a server, use another scheme, lack a scheme, lack an id, lack a key,
    // or have a line break in the key. The name example.invalid is reserved and does not resolve,
    // so its acceptance shows that settings are judged without reaching the server.
    const std::vector<Case> cases = {
        {{"id", "key", "http://127.0.0.1:1"}, true},
        {{"id", "key", "https://example.invalid/api/"}, true},
        {{"id", "key", ""}, false},
        {{"id", "key", "ftp://127.0.0.1"}, false},
        {{"id", "key", "127.0.0.1:8080"}, false},
        {{"", "key", "http://127.0.0.1:1"}, false},
        {{"id", "", "http://127.0.0.1:1"}, false},
        {{"id", "key\r\nX-Other: 1", "http://127.0.0.1:1"}, false},
    };
    for (const Case& c : cases) {
        HttpBackend client(folder.Str());
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // an error. For the ftp address the inner one is filled, so the comparison below reads
        // false == false.
        std::optional<std::optional<BackendError>> result;
        client.Initialize(c.config, [&](std::optional<BackendError> e) { result = e; });
        EXPECT_FALSE(result.has_value()) << "answered inside the call";
        ASSERT_TRUE(PumpUntil(client, [&] { return result.has_value(); }));
        EXPECT_EQ(!result->has_value(), c.usable) << c.config.server << " " << c.config.appKey;
    }
}

TEST_F(BackendClientTest, WithoutAKeptAccountThereIsNoUserAndNoRequest) {
    HttpBackend client(folder.Str());
    bool ready = false;
    // Any request to this address would fail, so a lookup that ends without an error shows that
    // none was sent.
    client.Initialize({"id", "key", RefusedUrl()}, [&](auto) { ready = true; });
    ASSERT_TRUE(PumpUntil(client, [&] { return ready; }));
    std::optional<std::optional<BackendUser>> user;
    std::optional<BackendError> error;
    client.CurrentUser([&](std::optional<BackendError> e, std::optional<BackendUser> u) {
        error = e;
        user = u;
    });
    ASSERT_TRUE(PumpUntil(client, [&] { return user.has_value(); }));
    EXPECT_FALSE(error.has_value()) << error->message;
    EXPECT_FALSE(user->has_value());
}

TEST_F(BackendClientTest, AnUnreachableServerIsATransportFailureAndTheAccountStays) {
    ASSERT_TRUE(BackendUserFile(folder.Str()).Save(kAnn));
    HttpBackend client(folder.Str(), {500, 2000});
    bool ready = false;
    client.Initialize({"id", "key", RefusedUrl()}, [&](auto) { ready = true; });
    ASSERT_TRUE(PumpUntil(client, [&] { return ready; }));

    std::optional<BackendError> lookup, signUp;
    // Separate flags are needed because an empty error could mean either success or no answer yet.
    bool looked = false, signed_ = false;
    client.CurrentUser([&](std::optional<BackendError> e, std::optional<BackendUser>) {
        lookup = e;
        looked = true;
    });
    client.SignUp("bob", "", [&](std::optional<BackendError> e) {
        signUp = e;
        signed_ = true;
    });
    ASSERT_TRUE(PumpUntil(client, [&] { return looked && signed_; }));
    ASSERT_TRUE(lookup.has_value());
    EXPECT_EQ(lookup->noAnswer, NoAnswer::Refused);
    ASSERT_TRUE(signUp.has_value());
    EXPECT_TRUE(signUp->Transport());
    EXPECT_TRUE(log.Contains("back-end unreachable: GET /v1/users/me"));
    // Failing to reach the server says nothing about the account, so the file must survive; losing
    // it would lose the kept token and password.
    EXPECT_TRUE(BackendUserFile(folder.Str()).Load().has_value());
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(kAnn.sessionToken), std::string::npos) << "a secret was logged";
}

}  // namespace
