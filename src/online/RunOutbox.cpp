#include "online/RunOutbox.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/Log.h"

namespace Game {
namespace {

using nlohmann::json;

// What the server could not take for now and may take later: it was out of reach or did not
// answer in time, it was busy (the account's earlier record still under way, a full queue), or
// it failed inside.
bool WorthAgain(const platform::BackendError& e) {
    return e.Transport() || e.code == 429 || e.code == 503 || e.code == 1;
}

}  // namespace

RunOutbox::RunOutbox(platform::FileStore& files, const std::string& dataFolder)
    : files_(files), path_(FilePath(dataFolder)) {
    Load();
}

std::string RunOutbox::FilePath(const std::string& dataFolder) {
    return dataFolder + "/outbox.json";
}

// The player's own file: anything in it that is not a waiting record is dropped, and a
// damaged file leaves nothing waiting.
void RunOutbox::Load() {
    if (!files_.Exists(path_)) return;
    const std::optional<std::string> text = files_.Read(path_);
    if (!text) return;
    const json list = json::parse(*text, nullptr, false);
    if (!list.is_array()) {
        engine::Log::Write("the runs waiting for the server could not be read: " + path_);
        return;
    }
    for (const json& e : list) {
        if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer() ||
            !e.contains("record") || !e["record"].is_string() || !e.contains("attempts") ||
            !e["attempts"].is_number_integer())
            continue;
        waiting_.push_back({e["score"].get<int64_t>(), e["record"].get<std::string>(),
                            std::clamp(e["attempts"].get<int>(), 0, kAttempts)});
        if (waiting_.size() == kMaxWaiting) break;
    }
}

void RunOutbox::Keep() {
    if (waiting_.empty()) {
        files_.Delete(path_);
        return;
    }
    json list = json::array();
    for (const Entry& e : waiting_)
        list.push_back({{"score", e.score}, {"record", e.record}, {"attempts", e.attempts}});
    if (!files_.Write(path_, list.dump()))
        engine::Log::Write("the runs waiting for the server could not be kept: " + path_);
}

void RunOutbox::Add(int64_t score, const std::string& record) {
    if (waiting_.size() == kMaxWaiting) {
        engine::Log::Write("the oldest run waiting for the server is dropped");
        waiting_.erase(waiting_.begin());
    }
    waiting_.push_back({score, record, 0});
    Keep();
}

void RunOutbox::Send(platform::BackendClient& backend, const platform::BackendUser& user) {
    if (sending_ || waiting_.empty()) return;
    SendFirst(backend, user);
}

void RunOutbox::SendFirst(platform::BackendClient& backend, const platform::BackendUser& user) {
    sending_ = true;
    ++waiting_.front().attempts;
    Keep();
    // The answer may come after the game is gone.
    std::weak_ptr<RunOutbox*> self = self_;
    backend.SubmitRun(
        user, waiting_.front().score, waiting_.front().record,
        [self, &backend, user](const std::optional<platform::BackendError>& error, bool verified) {
            if (const std::shared_ptr<RunOutbox*> box = self.lock())
                (*box)->Answered(backend, user, error, verified);
        });
}

void RunOutbox::Answered(platform::BackendClient& backend, const platform::BackendUser& user,
                         const std::optional<platform::BackendError>& error, bool verified) {
    sending_ = false;
    if (error && WorthAgain(*error)) {
        const bool last = waiting_.front().attempts >= kAttempts;
        engine::Log::Write("the run's record was not taken: " + error->message +
                           (last ? "; it is not sent again" : "; it goes again later"));
        if (!last) return;
    } else if (error) {
        engine::Log::Write("the run's record was refused: " + error->message);
    } else {
        engine::Log::Write(verified ? "the run's score was verified"
                                    : "the run's score was not verified");
    }
    waiting_.erase(waiting_.begin());
    Keep();
    Send(backend, user);
}

}  // namespace Game
