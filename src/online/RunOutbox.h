#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/storage/FileStore.h"

namespace Game {

// The records of ranked runs on their way to the server, kept in the data folder until the
// server has answered them. A run that ended while the server was busy, out of reach or slow
// to answer, or as the game closed, goes again at the next chance: when the next run ends, or
// at the next launch. They go one at a time and oldest first, because a continued run is
// verified only after the run whose save it continues. A record goes a few times at most.
class RunOutbox {
public:
    static constexpr int kAttempts = 3;
    // More than a player leaves unsent between two launches; the oldest give way.
    static constexpr size_t kMaxWaiting = 8;

    RunOutbox(platform::FileStore& files, const std::string& dataFolder);
    RunOutbox(const RunOutbox&) = delete;
    RunOutbox& operator=(const RunOutbox&) = delete;

    // Keeps a run's record, before anything is sent.
    void Add(int64_t score, const std::string& record);
    // Sends what waits, one record after the other, as the signed-in `user`; a record the
    // server could not take stops the round, and it and those after it wait for the next.
    void Send(platform::BackendClient& backend, const platform::BackendUser& user);
    // A record is on its way and not answered yet.
    bool Sending() const { return sending_; }
    size_t Waiting() const { return waiting_.size(); }

    // "<data folder>/outbox.json".
    static std::string FilePath(const std::string& dataFolder);

private:
    struct Entry {
        int64_t score = 0;
        std::string record;
        int attempts = 0;
    };

    void Load();
    void Keep();
    void SendFirst(platform::BackendClient& backend, const platform::BackendUser& user);
    void Answered(platform::BackendClient& backend, const platform::BackendUser& user,
                  const std::optional<platform::BackendError>& error, bool verified);

    platform::FileStore& files_;
    std::string path_;
    std::vector<Entry> waiting_;
    bool sending_ = false;
    // What an answer that comes after this is gone finds expired.
    std::shared_ptr<RunOutbox*> self_ = std::make_shared<RunOutbox*>(this);
};

}  // namespace Game
