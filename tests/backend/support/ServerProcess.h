#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace backendtest {

// The application id and key every test server is started with.
inline constexpr char kAppId[] = "test-app-0123456789abcdefghij-test";
inline constexpr char kAppKey[] = "testkey0123456789abcdefg";

// A real `dungeon-backend` process on a free loopback port, with its log collected. Stopped
// with SIGTERM when this goes, unless it was killed before.
class ServerProcess {
public:
    ServerProcess(const std::string& binary, const std::string& dataDir,
                  const std::vector<std::string>& extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // A client that sends the application id and key with every request.
    std::unique_ptr<httplib::Client> Client() const;
    // Stops the process with `signal` and returns its exit status (-signal when it died of
    // one).
    int Stop(int signal);
    std::vector<std::string> Log() const;
    // Whether a line of the log matches `pattern` within `timeout`: a request's line is
    // written once its answer has gone out, so it may come a moment after the answer.
    bool WaitForLog(const std::string& pattern, std::chrono::milliseconds timeout) const;

private:
    void ReadLog(int fd);

    pid_t pid_ = -1;
    int port_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> log_;
    bool logClosed_ = false;
};

// A fresh folder under the system's temporary folder, removed with everything in it when this
// goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace backendtest
