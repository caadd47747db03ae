// Which of the game server's endpoints the connection uses.
//
// The first connection of a run races: a socket to every endpoint at once, the first to open wins.
// Later connections race again only when the chosen socket was dropped by the other side and the
// last race started more than 300 s (engine time) earlier; otherwise the endpoints are tried one
// after another, best first, a new one every 2 s.
//
// Every attempt feeds a score into a per-URL history of the last 10 scores, stored under
// "WSNetProxyMgr_UrlsWeight" as {"<url>": {"url": ..., "idx": ..., "sort": [...]}, ...}; the sum
// of a history is the endpoint's weight, which orders the one-after-another tries.
//   race:       winner 3 (2 when a second socket also opened), the second to open 1, others 0
//   one by one: the endpoint tried at position i > 0 that opens gets 3i - 1; the first gets none
//   dropped:    the chosen socket closed by the other side gets -3
// Only URLs that have been in a race have a history; scores for other URLs are ignored.
//
// The result goes to the callback of the first `Connect`: the open socket, or null when every
// endpoint failed. A connector replaced by a newer `Connect` is stopped and dropped, which closes
// its sockets that are still connecting; its late results are ignored.
// Main thread only (socket events are raised there).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine.h"
#include "framework/core/json_record.h"
#include "framework/core/mgr.h"

namespace pelorim {

class IndexedWebSocketClient;
class WebSocketClient;
class WSNetProxyMgr;

struct ProxyEndpoint {
    std::string Url;
    int Weight = 0;
};

// One URL's score history.
struct ConnectionData {
    std::string url;
    // How many scores have been pushed out of the front of `sort` so far.
    int idx = 0;
    // The kept scores, oldest first, at most WSNetProxyMgr::MaxScores.
    std::optional<std::vector<int>> sort = std::vector<int>{};

    // The sum of the kept scores.
    int GetWeight() const;
};
PELORIM_JSON_RECORD(ConnectionData, url, idx, sort)

using SocketPtr = std::shared_ptr<IndexedWebSocketClient>;

// A connection strategy. Socket callbacks hold the connector weakly: a dropped connector hears
// nothing more.
class ProxyConnector : public std::enable_shared_from_this<ProxyConnector> {
  public:
    explicit ProxyConnector(WSNetProxyMgr* owner) : Owner(owner) {}
    virtual ~ProxyConnector() = default;
    ProxyConnector(const ProxyConnector&) = delete;
    ProxyConnector& operator=(const ProxyConnector&) = delete;

    virtual void Connect() = 0;
    virtual void Stop() = 0;
    virtual void OnSocketError(IndexedWebSocketClient& client, const std::string& errorText);
    virtual void OnSocketOpen(IndexedWebSocketClient& client);
    virtual void OnSocketClose(IndexedWebSocketClient& client, uint16_t code,
                               const std::string& message);

    // Routes the client's open, error and closed callbacks to this connector.
    void HookSocket(IndexedWebSocketClient& client);

  protected:
    WSNetProxyMgr* Owner;
};

// Tries the endpoints one after another, best first.
class SequentialConnector final : public ProxyConnector {
  public:
    using ProxyConnector::ProxyConnector;

    void Connect() override;
    void Stop() override { isStopped_ = true; }
    void OnSocketOpen(IndexedWebSocketClient& client) override;

    bool IsStopped() const { return isStopped_; }
    bool HasWinner() const { return hasWinner_; }
    const std::vector<std::string>& OrderedUrls() const { return orderedUrls_; }

    // Sorts the endpoints in place by weight, best first (a selection sort in which only a
    // strictly larger weight displaces the current best, so equal weights keep their order);
    // returns the URLs in the new order.
    static std::vector<std::string> SortByWeight(std::vector<ProxyEndpoint>& endpoints);

  private:
    // The try-and-poll routine: a new socket every 2 s while no winner is chosen, then every 1 s
    // drop the sockets that are no longer connecting until none is left. It holds the connector
    // weakly and ends when the connector is gone.
    static engine::Routine RunSequence(std::weak_ptr<SequentialConnector> weak);

    bool isStopped_ = false;
    bool hasWinner_ = false;
    std::vector<std::string> orderedUrls_;
    std::vector<SocketPtr> sockets_;
};

// Races every endpoint at once.
class ConcurrentConnector final : public ProxyConnector {
  public:
    using ProxyConnector::ProxyConnector;

    void Connect() override;
    void Stop() override { isStopped_ = true; }
    void OnSocketOpen(IndexedWebSocketClient& client) override;
    void OnSocketError(IndexedWebSocketClient& client, const std::string& errorText) override;
    void OnSocketClose(IndexedWebSocketClient& client, uint16_t code,
                       const std::string& message) override;

    int Remaining() const { return remaining_; }
    int SuccessCount() const { return successCount_; }
    bool IsStopped() const { return isStopped_; }
    // Sockets still in the race (neither opened nor closed by the race).
    size_t PendingCount() const { return slots_.size(); }

  private:
    void OnAttemptFailed();
    // The client's slot number, taken out of the table; -1 when it has none.
    int TakeSlot(const IndexedWebSocketClient& client);

    int remaining_ = 0;
    int successCount_ = 0;
    bool isStopped_ = false;
    int winnerSlot_ = -1;
    std::string winnerUrl_;
    // Sockets still in the race and the slot number of the 0 score each was given.
    std::vector<std::pair<SocketPtr, int>> slots_;
};

class WSNetProxyMgr final : public BaseMgr<WSNetProxyMgr> {
  public:
    using ResultCallback = std::function<void(SocketPtr)>;

    static constexpr float RaceInterval = 300;
    static constexpr int MaxScores = 10;
    static constexpr const char* WeightsKey = "WSNetProxyMgr_UrlsWeight";

    // The first call fixes the endpoints (in the order given) and the result callback; later
    // calls reuse both. Starts a new connector, stopping a running one.
    void Connect(const std::vector<std::string>& urls, ResultCallback resultCallback);
    // Logs the learned scores.
    void DumpWeights() const;

    // Used by the connectors.
    SocketPtr CreateSocket(int index, const std::string& url);
    ConnectionData& AddScore(const std::string& url, int score);
    void SetScore(int slot, const std::string& url, int score);
    void OnConnectorSuccess(ProxyConnector* connector, const SocketPtr& client);
    void OnConnectorFail(ProxyConnector* connector);

    std::vector<ProxyEndpoint>& Endpoints() { return endpoints_; }
    // The learned scores; no value until loaded (or when nothing readable was stored).
    const std::optional<std::map<std::string, ConnectionData>>& Weights() const { return weights_; }
    const std::shared_ptr<ProxyConnector>& Connector() const { return connector_; }
    const SocketPtr& ChosenSocket() const { return chosenSocket_; }
    bool IsChosenDropped() const { return isChosenDropped_; }
    float LastRaceTime() const { return lastRaceTime_; }

  private:
    void StartConnect();
    void LoadWeights();
    void SaveWeights();
    void OnActiveSocketClosed(WebSocketClient& client, uint16_t code, const std::string& message);
    void OnChosenSocketReleased(IndexedWebSocketClient& client);

    std::vector<ProxyEndpoint> endpoints_;
    bool endpointsBuilt_ = false;
    std::optional<std::map<std::string, ConnectionData>> weights_;
    bool forceRace_ = true;
    bool isChosenDropped_ = false;
    float lastRaceTime_ = -RaceInterval;
    std::shared_ptr<ProxyConnector> connector_;
    ResultCallback resultCallback_;
    SocketPtr chosenSocket_;
};

}  // namespace pelorim
