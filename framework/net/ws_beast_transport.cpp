/*
 * Creates WebSocket connections that share one I/O thread and, for secure URLs, cached TLS
 * contexts. Make starts the thread on first use and records each connection weakly; the destructor
 * uses that record to abort whatever is still alive.
 */
#include "framework/net/ws_beast_transport.h"

#include <map>
#include <vector>

#include "framework/net/ws_beast_io.h"

namespace pelorim {

using beast_io::BeastIo;
using beast_io::IoThread;
using beast_io::MakePlainIo;
using beast_io::MakeTlsIo;
using beast_io::TlsContext;

struct WsBeastNetwork::Impl {
    std::shared_ptr<IoThread> thread;
    std::map<std::string, std::shared_ptr<TlsContext>> contexts;  // by trust-store setting
    // Weak, so this list does not prolong a connection's life; Make prunes the expired entries.
    std::vector<std::weak_ptr<BeastIo>> live;
    int trustStoreLoads = 0;

    std::shared_ptr<TlsContext> Context(const std::string& trustStore) {
        auto it = contexts.find(trustStore);
        if (it != contexts.end()) return it->second;
        // Counted before the load, so a failed one counts too, while a cache hit does not.
        ++trustStoreLoads;
        auto made = std::make_shared<TlsContext>(trustStore);
        if (!made->trustError) contexts.emplace(trustStore, made);
        return made;
    }
};

WsBeastNetwork::WsBeastNetwork() : impl_(std::make_unique<Impl>()) {}

WsBeastNetwork::~WsBeastNetwork() {
    if (!impl_->thread) return;
    std::vector<std::shared_ptr<BeastIo>> live;
    // The strong references taken here keep the connections alive until the abort callback has
    // used them.
    for (auto& weak : impl_->live)
        if (auto io = weak.lock()) live.push_back(std::move(io));
    impl_->thread->Finish([live = std::move(live)] {
        for (auto& io : live) io->AbortNow();
    });
}

std::shared_ptr<WsTransport> WsBeastNetwork::Make(const WsTransportConfig& config,
                                                  std::shared_ptr<WsEventQueue> events) {
    if (!impl_->thread) impl_->thread = std::make_shared<IoThread>();
    std::erase_if(impl_->live, [](const auto& weak) { return weak.expired(); });
    std::shared_ptr<BeastIo> io =
        config.url.secure
            ? MakeTlsIo(config, std::move(events), impl_->thread, impl_->Context(config.trustStore))
            : MakePlainIo(config, std::move(events), impl_->thread);
    impl_->live.push_back(io);
    return io;
}

int WsBeastNetwork::TrustStoreLoads() const {
    return impl_->trustStoreLoads;
}

}  // namespace pelorim
