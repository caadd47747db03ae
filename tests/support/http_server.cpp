/*
 * Runs an HTTP server on one background thread, where coroutines accept connections and answer
 * requests. The constructor binds and listens before it starts the thread, so the port is known
 * and clients can connect as soon as it returns. Each connection gets a session coroutine that
 * reads requests, passes them through Answer and writes the replies. The handler and the record
 * are shared between that thread and the test's threads under one mutex.
 */
#include "tests/support/http_server.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "engine/png.h"

namespace pelorim::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct LoopbackHttpServer::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::optional<asio::ssl::context> ssl;
};

namespace {

// Answers one connection's requests in turn, over a plain socket or a TLS stream alike. Both
// arguments are references, so they have to live in the session that awaits this. It returns after
// answering a request without keep-alive; a peer that hangs up ends it through an exception from
// async_read.
template <class Stream>
asio::awaitable<void> Serve(Stream& stream,
                            const std::function<HttpReply(const HttpRecord&)>& answer) {
    // Kept across requests: one read may also pull in the start of the next request, which a new
    // buffer would lose.
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> req;
        co_await http::async_read(stream, buffer, req, asio::use_awaitable);
        HttpRecord record{std::string(req.method_string()), std::string(req.target()),
                          std::string(req[http::field::content_type]), req.body()};
        HttpReply reply = answer(record);
        if (reply.delay.count() > 0) {
            // Suspends this coroutine alone, so other connections are still answered during the
            // delay.
            asio::steady_timer timer(co_await asio::this_coro::executor, reply.delay);
            co_await timer.async_wait(asio::use_awaitable);
        }
        http::response<http::string_body> res{static_cast<http::status>(reply.status),
                                              req.version()};
        res.set(http::field::content_type, "text/plain");
        res.body() = reply.body;
        res.keep_alive(req.keep_alive());
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        res.prepare_payload();
        co_await http::async_write(stream, res, asio::use_awaitable);
        if (!req.keep_alive()) co_return;
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::optional<HttpTlsFiles> tls)
    : impl_(std::make_unique<Impl>()), tls_(tls.has_value()) {
    if (tls) {
        impl_->ssl.emplace(asio::ssl::context::tls_server);
        impl_->ssl->use_certificate_chain_file(tls->certificateChainFile);
        impl_->ssl->use_private_key_file(tls->privateKeyFile, asio::ssl::context::pem);
    }
    // Port 0 lets the system pick a free port, which is read back from the bound acceptor below.
    tcp::endpoint at(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(at.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(at);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();

    auto answer = [this](const HttpRecord& r) { return Answer(r); };
    asio::co_spawn(
        impl_->io,
        [this, answer]() -> asio::awaitable<void> {
            for (;;) {
                tcp::socket socket = co_await impl_->acceptor.async_accept(asio::use_awaitable);
                // Captures live in the lambda object, not in the coroutine's frame, so the whole
                // closure is given to co_spawn, which keeps it until the coroutine ends.
                auto session = [this, answer,
                                socket = std::move(socket)]() mutable -> asio::awaitable<void> {
                    try {
                        if (impl_->ssl) {
                            beast::ssl_stream<tcp::socket> stream(std::move(socket), *impl_->ssl);
                            co_await stream.async_handshake(asio::ssl::stream_base::server,
                                                            asio::use_awaitable);
                            co_await Serve(stream, answer);
                        } else {
                            co_await Serve(socket, answer);
                        }
                    } catch (const std::exception&) {
                        // The peer went away or spoke nonsense: that connection ends.
                    }
                };
                // Not awaited, so the loop goes straight back to accepting and sessions overlap on
                // the one thread.
                asio::co_spawn(impl_->io, std::move(session), asio::detached);
            }
        },
        asio::detached);
    thread_ = std::thread([this] { impl_->io.run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Makes run() return even with connections open or delays pending. The join then ensures that
    // no coroutine is running while the members are destroyed.
    impl_->io.stop();
    if (thread_.joinable()) thread_.join();
}

void LoopbackHttpServer::SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::string LoopbackHttpServer::SmallPng() {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 6; ++i) {
        const bool red = i == 0;
        // Six pixels of four bytes: i == 0 gives 255, 0, 0, 255 and the others 0, 0, 255, 255.
        pixels.insert(pixels.end(), {static_cast<uint8_t>(red ? 255 : 0), 0,
                                     static_cast<uint8_t>(red ? 0 : 255), 255});
    }
    const std::vector<uint8_t> png = engine::EncodePng(2, 3, 4, pixels);
    return std::string(png.begin(), png.end());
}

void LoopbackHttpServer::ServePictures(std::chrono::milliseconds slowDelay) {
    SetHandler([slowDelay](const HttpRecord& record) {
        if (record.target == "/head.png") return HttpReply{200, SmallPng()};
        if (record.target == "/slow.png") return HttpReply{200, SmallPng(), slowDelay};
        if (record.target == "/broken.png") return HttpReply{200, "\x89PNG not really"};
        // The 8 signature bytes are followed by 2,097,152 + 16 = 2,097,168 filler bytes, just over
        // 2 MiB.
        if (record.target == "/huge.png")
            return HttpReply{200, SmallPng().substr(0, 8) + std::string((2u << 20) + 16, 'x')};
        return HttpReply{404, "not found"};
    });
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return (tls_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

std::vector<HttpRecord> LoopbackHttpServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

size_t LoopbackHttpServer::ReceivedCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

// Runs on the server's thread. The request is recorded before the handler is called, so whoever
// sees the reply also finds the request in the record. The handler is copied and called outside
// the lock, because it may itself call SetHandler or Received and the mutex is not recursive.
HttpReply LoopbackHttpServer::Answer(const HttpRecord& record) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        received_.push_back(record);
        handler = handler_;
    }
    return handler ? handler(record) : HttpReply{200, "ok"};
}

}  // namespace pelorim::test
