#include "platform/backend/HttpWorker.h"

#include <curl/curl.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

// Returning less than n makes curl abort, so a refused answer stops downloading at once. With the
// limit at 1048576, a body of 1048000 bytes can take 576 more, but 577 are refused.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.body.size() + n > HttpWorker::kMaxAnswerBytes) {
        t.tooLarge = true;
        return 0;  // ends the transfer
    }
    t.body.append(data, n);
    return n;
}

// Lets a transfer in flight end as soon as the worker is asked to stop.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

// What a failed transfer tells of the server: a player is told whether nothing listens, the
// name is wrong, the secure connection failed or the answer was not HTTP.
NoAnswer FailureOf(CURLcode code, long osErrno) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return osErrno == ECONNREFUSED ? NoAnswer::Refused : NoAnswer::Other;
        case CURLE_OPERATION_TIMEDOUT:
            return NoAnswer::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
            return NoAnswer::UnknownHost;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
            return NoAnswer::Tls;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_GOT_NOTHING:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return NoAnswer::NotProtocol;
        default:
            return NoAnswer::Other;
    }
}

void InitCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

HttpWorker::HttpWorker(HttpTimeouts timeouts) : timeouts_(timeouts) {
    InitCurlOnce();
    // Started last, when the mutex, queues and flag that Loop uses already exist.
    thread_ = std::thread([this] { Loop(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so Loop can't test the flag and then fall asleep past the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void HttpWorker::Send(Request request, Done done) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(request), std::move(done)});
        ++inFlight_;
    }
    wake_.notify_all();
}

void HttpWorker::Answer(std::function<void()> answer) {
    std::lock_guard lock(mutex_);
    // Behind every request already sent, so answers keep the order of the calls.
    if (inFlight_ == 0) {
        answers_.push_back(std::move(answer));
        return;
    }
    // No wake-up is needed: a non-zero inFlight_ means the worker is busy or has a job to fetch,
    // and it checks jobs_ again before it sleeps.
    jobs_.push_back({{}, [answer = std::move(answer)](const Response&) { answer(); }});
    ++inFlight_;
}

void HttpWorker::DeliverAnswers() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(answers_);
    }
    // The lock is already released, so a callback can call Send or Answer; what it adds waits for
    // the next delivery.
    for (auto& answer : ready) answer();
}

size_t HttpWorker::Pending() const {
    std::lock_guard lock(mutex_);
    return inFlight_ + answers_.size();
}

void HttpWorker::Loop() {
    CURL* easy = curl_easy_init();  // kept, so the connection to the server is reused
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A queued answer without a request has an empty method.
        Response response = job.request.method.empty() ? Response{} : Perform(easy, job.request);
        std::lock_guard lock(mutex_);
        // The count drops and the answer is added under one lock, so Answer can't slip in between
        // and overtake it.
        --inFlight_;
        if (stopping_) break;
        answers_.push_back([done = std::move(job.done), r = std::move(response)]() mutable {
            done(std::move(r));
        });
    }
    if (easy) curl_easy_cleanup(easy);
}

HttpWorker::Response HttpWorker::Perform(void* handle, const Request& request) {
    Response response;
    CURL* easy = static_cast<CURL*>(handle);
    if (!easy) {
        response.error = "the HTTP library could not start";
        response.failure = NoAnswer::Other;
        return response;
    }
    curl_easy_reset(easy);
    Transfer transfer;
    transfer.stopping = &stopping_;
    curl_slist* headers = nullptr;
    for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Plain HTTP for a server on this machine, HTTPS (checked against the system's
    // certificates, curl's default) for any other; nothing else, and no redirects.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeouts_.totalMs);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // Every method but GET carries its body (PUT and DELETE as well as POST).
    if (request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    const CURLcode code = curl_easy_perform(easy);
    curl_slist_free_all(headers);
    if (transfer.tooLarge) {
        response.error = "the answer is too large";
        response.failure = NoAnswer::NotProtocol;
    } else if (code != CURLE_OK) {
        long osErrno = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
        response.error = curl_easy_strerror(code);
        response.failure = FailureOf(code, osErrno);
    } else {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(transfer.body);
    }
    return response;
}

}  // namespace platform
