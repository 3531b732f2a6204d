#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "Session.h"
#include "platform/backend/HttpBackend.h"

namespace cli {

// Asks one thing of the back-end and waits for its answer (at most 15 s).
class Asker {
public:
    // Throws std::runtime_error when another game holds the data folder.
    explicit Asker(const Options& o)
        : lock_(HoldDataFolder(o.dataDir)),
          backend_(o.dataDir, o.timeouts),
          server_(o.backend.server) {}
    platform::HttpBackend& Backend() { return backend_; }

    void Wait(const char* what) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (backend_.DeliverAnswers(); !answered_ && std::chrono::steady_clock::now() < end;
             backend_.DeliverAnswers())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!answered_) throw OnlineFailure{std::string("no answer to the ") + what};
        answered_ = false;
        if (error_)
            throw OnlineFailure{std::string(what) + ": " +
                                platform::OfflineReason(*error_, server_)};
    }
    template <class... Rest>
    auto Done(Rest*... out) {
        return [this, out...](std::optional<platform::BackendError> error, auto... values) {
            answered_ = true;
            error_ = std::move(error);
            ((*out = std::move(values)), ...);
        };
    }

private:
    std::unique_ptr<platform::FolderLock> lock_;
    platform::HttpBackend backend_;
    std::string server_;
    bool answered_ = false;
    std::optional<platform::BackendError> error_;
};

// Connects to the back-end of `options` with the player this data folder signed up; the player,
// if there is one.
std::optional<platform::BackendUser> Connect(Asker& ask, const Options& options);

// Deletes the account this data folder signed up, which the folder then forgets; prints what
// went. Throws OnlineFailure when the back-end refuses or does not answer, or there is none.
void DeleteAccount(const Options& options, std::ostream& out);

}  // namespace cli
