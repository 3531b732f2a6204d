/*
 * Runs one client's connection as a chain of asynchronous steps over plain TCP or TLS: wait,
 * header, body, hand-over to the host, write, then the next request or the close. A step starts
 * one operation and its completion handler picks the next, so the members carry no lock and must
 * be touched only on the stream's executor. A pending handler or the host's callback holds the
 * shared pointer that keeps the session alive; when none is left, the destructor tells the host.
 * Refusals skip Serve and join the ordinary path at Write.
 */
#include "backend/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace backend {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

constexpr size_t kFirstRead = 512;
// What a connection that is being closed may still send, and for how long, before it is cut:
// reading it lets our last answer reach the client instead of being lost to a reset.
constexpr size_t kDrainBytes = 1024 * 1024;
constexpr std::chrono::seconds kDrainTime(1);
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Errors of the request's form, as opposed to the connection ending or timing out.
bool Malformed(const beast::error_code& ec) {
    // bad_method only stands in for its category here: any HTTP parser error would give the same
    // one. Timeouts and socket errors belong to other categories, so they lead to a silent close
    // instead of a 400.
    return ec.category() == http::make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

template <class Stream>
class Session final : public HttpConnection, public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    template <class... StreamArgs>
    Session(HttpHost& host, HttpPeer peer, StreamArgs&&... args)
        : host_(host),
          limits_(host.Limits()),
          peer_(std::move(peer)),
          stream_(std::forward<StreamArgs>(args)...) {}
    ~Session() override { host_.Closed(peer_.id, peer_.address); }

    void Start() override {
        // The handlers need shared_from_this, which works only once a shared_ptr owns the session,
        // so the first step is here and not in the constructor.
        asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
            if constexpr (kTls) {
                self->Lowest().expires_after(self->limits_.header);
                self->stream_.async_handshake(asio::ssl::stream_base::server,
                                              self->Then(&Session::OnHandshake));
            } else {
                self->WaitForRequest();
            }
        });
    }

    void StopWhenIdle() override {
        asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
            // Later states are left alone: Write and WaitForRequest ask the host's Stopping
            // themselves, so a request under way still gets its answer. A TLS handshake counts as
            // kIdle and is cut too.
            if (self->state_ == State::kIdle || self->state_ == State::kHeader) self->Close();
        });
    }

private:
    enum class State { kIdle, kHeader, kBody, kWorking, kWriting, kClosing };

    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }
    template <class Member>
    auto Then(Member member) {
        // The bound shared_ptr keeps the session, and with it the buffers the operation uses,
        // alive until the handler has run.
        return beast::bind_front_handler(member, this->shared_from_this());
    }

    void OnHandshake(beast::error_code ec) {
        if (ec) return Close();
        WaitForRequest();
    }

    // Idle until the next request's first byte, so the header's deadline counts from there.
    void WaitForRequest() {
        if (host_.Stopping()) return Close();
        state_ = State::kIdle;
        // A client may send its next request before it has our answer; those bytes were read along
        // with the previous request, and waiting for new ones could stall until the idle deadline.
        if (buffer_.size() > 0) return ReadHeader();
        // Gives the memory back while idle, so a waiting connection holds little more than the
        // first read's 512 bytes.
        buffer_.shrink_to_fit();
        Lowest().expires_after(limits_.keepAlive);
        stream_.async_read_some(buffer_.prepare(kFirstRead), Then(&Session::OnFirstBytes));
    }

    void OnFirstBytes(beast::error_code ec, size_t bytes) {
        if (ec) return Close();
        buffer_.commit(bytes);
        ReadHeader();
    }

    void ReadHeader() {
        state_ = State::kHeader;
        request_ = HttpRequest{};
        request_.address = peer_.address;
        request_.loopback = peer_.loopback;
        route_ = nullptr;
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(limits_.maxHeaderBytes));
        // The route's cap is known only once the path is: it is set before the body is read.
        parser_->body_limit(boost::none);
        Lowest().expires_after(limits_.header);
        http::async_read_header(stream_, buffer_, *parser_, Then(&Session::OnHeader));
    }

    void OnHeader(beast::error_code ec, size_t) {
        // Set before the error checks, because a refusal also ends in OnWrite, which measures from
        // here. The time includes reading the body but not waiting for the header.
        started_ = Clock::now();
        if (ec == http::error::header_limit) return Refuse(ApiError::HeadersTooLarge());
        if (Malformed(ec)) return Refuse(ApiError::BadRequest());
        if (ec) return Close();
        const auto& header = parser_->get();
        const std::string_view target(header.target().data(), header.target().size());
        const size_t query = target.find('?');
        request_.method = std::string(header.method_string());
        request_.path = UrlDecoded(target.substr(0, query), false);
        if (query != std::string_view::npos) request_.query = QueryOf(target.substr(query + 1));
        // The headers' total size is capped by the parser; their number is counted here.
        for (const auto& field : header) {
            // Checked before adding, so with a limit of 64 the 64th header is taken and the 65th
            // refused.
            if (request_.headers.size() == limits_.maxHeaders)
                return Refuse(ApiError::HeadersTooLarge());
            request_.headers.emplace_back(field.name_string(), field.value());
        }
        const HttpHost::Admission admission = host_.Admit(request_);
        route_ = admission.route;
        // Comes before the 100 Continue, so a client that waits for it is refused without sending
        // its body. Past this line the route is dereferenced: the host must give one whenever it
        // does not refuse.
        if (admission.refusal) return Refuse(*admission.refusal, true);
        const auto length = parser_->content_length();
        // A declared length is refused before any of the body is read; a length equal to the cap
        // passes. A chunked body declares none, so the parser's own limit stops it later, in
        // OnBody.
        if (length && *length > route_->bodyCap) return Refuse(ApiError::BodyTooLarge());
        parser_->body_limit(route_->bodyCap);
        if (parser_->is_done()) return Dispatch();
        bodyStart_ = Clock::now();
        bodyBytes_ = 0;
        if (http::token_list(header[http::field::expect]).exists("100-continue")) {
            asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                              Then(&Session::OnContinue));
            return;
        }
        ReadBody();
    }

    void OnContinue(beast::error_code ec, size_t) {
        if (ec) return Close();
        ReadBody();
    }

    // The body may take the header's time and then must keep up the minimum rate on average.
    void ReadBody() {
        state_ = State::kBody;
        // Counted from the body's start and worked out anew before each read. With the default
        // limits, 10240 bytes received allow 10 + 10240 / 1024 = 20 seconds in all, so a trickle
        // of single bytes cannot keep pushing the deadline back.
        const std::chrono::duration<double> allowed =
            limits_.header + std::chrono::duration<double>(bodyBytes_ / limits_.minBodyRate);
        Lowest().expires_at(bodyStart_ + std::chrono::duration_cast<Clock::duration>(allowed));
        http::async_read_some(stream_, buffer_, *parser_, Then(&Session::OnBody));
    }

    void OnBody(beast::error_code ec, size_t bytes) {
        bodyBytes_ += static_cast<double>(bytes);
        if (ec == http::error::body_limit) return Refuse(ApiError::BodyTooLarge());
        if (Malformed(ec)) return Refuse(ApiError::BadRequest());
        if (ec) return Close();
        if (parser_->is_done()) return Dispatch();
        ReadBody();
    }

    void Dispatch() {
        state_ = State::kWorking;
        Lowest().expires_never();
        // The parser goes away here, so what Write needs later, the keep-alive wish and the
        // version, is copied out of the message first.
        http::request<http::string_body> message = parser_->release();
        parser_.reset();
        request_.body = std::move(message.body());
        keepAlive_ = message.keep_alive();
        version_ = message.version();
        // The host gets references to request_ and route_. They stay good because the callback
        // owns the session, and request_ is not reset before the answer is written. The callback
        // may run on another thread, hence the post back to the stream's executor.
        host_.Serve(request_, *route_, [self = this->shared_from_this()](HttpAnswer answer) {
            asio::post(self->stream_.get_executor(), [self, answer = std::move(answer)]() mutable {
                self->Write(std::move(answer), !self->keepAlive_);
            });
        });
    }

    // A request the layer answers itself. The connection closes after one that broke a cap
    // or the form; a well-formed one refused by its route or key keeps it only when it had no
    // body, since whatever follows could not be told apart from an unread body.
    void Refuse(const ApiError& error, bool wellFormed = false) {
        // is_done right after the header means there is no body: a refused GET without one can
        // keep its connection, a refused POST whose body is still to come cannot.
        const bool whole = parser_ && parser_->is_done();
        Write(RefusalOf(error), !wellFormed || !whole || !parser_->get().keep_alive());
    }

    void Write(HttpAnswer answer, bool close) {
        state_ = State::kWriting;
        response_.emplace(static_cast<http::status>(answer.status), version_);
        response_->set(http::field::content_type, answer.contentType);
        if (answer.retryAfter > 0)
            response_->set(http::field::retry_after, std::to_string(answer.retryAfter));
        response_->body() = std::move(answer.body);
        // Must precede the write, since it sets the Connection header to suit the version; OnWrite
        // reads the same flag back to decide whether to go on.
        response_->keep_alive(!close && !host_.Stopping());
        // Derives Content-Length from the body, so the body has to be in place by now.
        response_->prepare_payload();
        Lowest().expires_after(limits_.write);
        http::async_write(stream_, *response_, Then(&Session::OnWrite));
    }

    void OnWrite(beast::error_code ec, size_t) {
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
        // Reported before ec is looked at, so an answer that failed to go out is counted as well.
        // The route is null when the request was refused before admission.
        host_.Answered(request_, route_, response_->result_int(), ms);
        const bool again = response_->keep_alive();
        response_.reset();
        parser_.reset();
        if (ec) return Close();
        if (!again) return Finish();
        WaitForRequest();
    }

    // Ends the connection after its last answer: TLS says so, plain TCP ends its sending side
    // and reads what the client still sends for a moment.
    void Finish() {
        state_ = State::kClosing;
        // One deadline for the whole ending: Drain does not renew it, so a client that keeps
        // sending is cut after a second.
        Lowest().expires_after(kDrainTime);
        if constexpr (kTls) {
            stream_.async_shutdown(
                [self = this->shared_from_this()](beast::error_code) { self->Close(); });
        } else {
            beast::error_code ignored;
            Lowest().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            buffer_.clear();
            Drain(0);
        }
    }

    void Drain(size_t drained) {
        // Reads bring at most 512 bytes, so 2048 full ones reach exactly 1048576 and go on; the
        // next one ends it. Nothing is committed to the buffer, so each read overwrites the last.
        if (drained > kDrainBytes) return Close();
        buffer_.consume(buffer_.size());
        Lowest().async_read_some(
            buffer_.prepare(kFirstRead),
            [self = this->shared_from_this(), drained](beast::error_code ec, size_t bytes) {
                if (ec) return self->Close();
                self->Drain(drained + bytes);
            });
    }

    void Close() {
        state_ = State::kClosing;
        // Cancels whatever is pending; those handlers then get an error and may call Close again,
        // which changes nothing.
        Lowest().close();
    }

    HttpHost& host_;
    const HttpLimits& limits_;
    const HttpPeer peer_;
    Stream stream_;
    // Outlives each parser: bytes read beyond one request stay here for the next.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    HttpRequest request_;
    const HttpRoutes::Route* route_ = nullptr;
    State state_ = State::kIdle;
    Clock::time_point started_;
    Clock::time_point bodyStart_;
    double bodyBytes_ = 0;
    bool keepAlive_ = true;
    // 11 means HTTP/1.1; used as it stands for refusals that come before a first request is
    // dispatched.
    unsigned version_ = 11;
};

}  // namespace

std::shared_ptr<HttpConnection> MakeConnection(asio::ip::tcp::socket socket,
                                               asio::ssl::context* tls, HttpHost& host,
                                               HttpPeer peer) {
    // The stream type is fixed here, so the TLS and plain branches inside Session are chosen at
    // compile time.
    if (tls)
        return std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
            host, std::move(peer), std::move(socket), *tls);
    return std::make_shared<Session<beast::tcp_stream>>(host, std::move(peer), std::move(socket));
}

}  // namespace backend
