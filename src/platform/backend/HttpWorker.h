#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/BackendError.h"

namespace platform {

// How long a request may take to reach the server, and in all.
struct HttpTimeouts {
    long connectMs = 3000;
    long totalMs = 10000;
};

// Carries HTTP requests on one worker thread and hands every answer back to the thread that
// calls DeliverAnswers (the frame thread, once a frame), so the game never waits on the
// network and never sees another thread.
class HttpWorker {
public:
    struct Request {
        std::string method;  // GET, POST or PUT
        std::string url;
        std::vector<std::string> headers;  // "Name: value"
        std::string body;
    };
    struct Response {
        long status = 0;  // the HTTP status; 0 when no answer came
        std::string body;
        std::string error;  // why no answer came (unreachable, timed out, too large)
        NoAnswer failure = NoAnswer::None;  // the kind of that failure
    };
    using Done = std::function<void(Response)>;

    // Answers larger than this are refused rather than kept.
    static constexpr size_t kMaxAnswerBytes = 1 << 20;

    explicit HttpWorker(HttpTimeouts timeouts = {});
    // Abandons what is still in flight: its answers are never delivered.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void Send(Request request, Done done);
    // Queues an answer that needs no request, behind the answers already waiting.
    void Answer(std::function<void()> answer);
    // Runs the callbacks of every answer that has arrived, in the order of the requests.
    void DeliverAnswers();
    // Requests not answered yet plus answers not delivered yet.
    size_t Pending() const;

private:
    struct Job {
        Request request;
        Done done;
    };
    void Loop();
    Response Perform(void* easy, const Request& request);

    HttpTimeouts timeouts_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<std::function<void()>> answers_;
    size_t inFlight_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
