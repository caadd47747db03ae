// The pieces of the Beast transport shared by its plain and TLS halves: the I/O thread, the client
// TLS context and the connection interface the network keeps. The connection template itself is
// in ws_beast_io_impl.h; its set-up and its traffic are instantiated for each kind in files of
// their own (ws_beast_io_{connect,traffic}_{plain,tls}.cpp), so that the four compile side by side.
#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "framework/net/ws_transport.h"

namespace pelorim::beast_io {

namespace net = boost::asio;
namespace ssl = net::ssl;

// The I/O context with the one step of its teardown that Asio keeps protected: destroying the
// handlers still queued. They hold their connections, and the connections hold the context's
// thread, so only this breaks the cycle once the thread has stopped.
class IoContext : public net::io_context {
  public:
    void DropPendingWork() { shutdown(); }
};

// The I/O thread of one network: every connection's connect, reads, writes, pings and timers run
// here. Connections hold it, so that the io_context outlives their Asio objects. Finish (main
// thread) runs `last` on the thread, lets the completions it causes run, stops and joins the
// thread, and drops whatever work was still queued; work given afterwards is dropped too.
// (Waiting for every operation to end could take the WebSocket close time-out of a connection
// that was closing.)
class IoThread {
  public:
    IoThread() : guard_(net::make_work_guard(ioc_)), thread_([this] { ioc_.run(); }) {}
    ~IoThread() {
        Finish([] {});
    }
    net::io_context& ioc() { return ioc_; }
    bool Finished() const { return finished_; }
    void Finish(std::function<void()> last) {
        if (finished_.exchange(true)) return;
        net::post(ioc_, [this, last = std::move(last)] {
            last();
            net::post(ioc_, [this] { ioc_.stop(); });
        });
        guard_.reset();
        if (thread_.joinable()) thread_.join();
        ioc_.DropPendingWork();
    }

  private:
    IoContext ioc_;
    net::executor_work_guard<net::io_context::executor_type> guard_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// A client TLS context: the trust store loaded, peers verified.
struct TlsContext {
    ssl::context ctx{ssl::context::tls_client};
    boost::system::error_code trustError;
    explicit TlsContext(const std::string& trustStore) {
        ctx.set_verify_mode(ssl::verify_peer);
        if (trustStore.empty())
            ctx.set_default_verify_paths(trustError);
        else
            ctx.load_verify_file(trustStore, trustError);
    }
};

class BeastIo : public WsTransport {
  public:
    // Drops the connection at once, without a close frame (on the I/O thread).
    virtual void AbortNow() = 0;
};

// One connection of each kind, on `thread`; a TLS connection verifies its server with `tls`.
std::shared_ptr<BeastIo> MakePlainIo(WsTransportConfig config, std::shared_ptr<WsEventQueue> events,
                                     std::shared_ptr<IoThread> thread);
std::shared_ptr<BeastIo> MakeTlsIo(WsTransportConfig config, std::shared_ptr<WsEventQueue> events,
                                   std::shared_ptr<IoThread> thread,
                                   std::shared_ptr<TlsContext> tls);

}  // namespace pelorim::beast_io
