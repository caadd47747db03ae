/*
 * Picks one WebSocket endpoint from a list and passes the opened socket to a callback, or null
 * when none opened. Each connect runs one connector: the sequential one starts attempts two
 * seconds apart, highest score sum first, while the concurrent one opens the whole list at once
 * and takes the first socket to open. Races add scores to a table kept in PlayerPrefs, and that
 * table decides the sequential order of later connects. Once a socket is chosen, the manager's own
 * handlers watch it; a drop costs its endpoint 3 points and allows a new race after RaceInterval.
 * Results are accepted only from the connector the manager currently holds.
 */
#include "framework/net/ws_net_proxy_mgr.h"

#include <algorithm>
#include <numeric>

#include "engine/engine.h"
#include "engine/format.h"
#include "engine/prefs.h"
#include "framework/core/coroutine_mgr.h"
#include "framework/core/log_util.h"
#include "framework/net/websocket_client.h"
#include "framework/net/ws_net_mgr.h"

namespace pelorim {

namespace {

// Connector chatter is written only where network logging is on.
bool IsDebugLog() {
    return WSNetMgr::IsLogEnabled();
}

// Unchecked cast, valid because the hooks using it are only added to an IndexedWebSocketClient in
// HookSocket.
IndexedWebSocketClient& AsIndexed(WebSocketClient& client) {
    return static_cast<IndexedWebSocketClient&>(client);
}

// Needs a client already owned by a shared_ptr, which CreateSocket ensures through make_shared.
SocketPtr SharedOf(IndexedWebSocketClient& client) {
    return std::static_pointer_cast<IndexedWebSocketClient>(client.shared_from_this());
}

}  // namespace

// The sum may be negative, since a drop adds -3: scores 3, 2, -3 give 2. An endpoint without a
// score list weighs 0.
int ConnectionData::GetWeight() const {
    return sort ? std::accumulate(sort->begin(), sort->end(), 0) : 0;
}

// ---- ProxyConnector ----

void ProxyConnector::HookSocket(IndexedWebSocketClient& client) {
    // Weak, so a pending socket does not keep a replaced connector alive. The lock inside each
    // handler holds the connector for the whole call, even when the result callback starts a new
    // connect that resets the manager's pointer to it.
    std::weak_ptr<ProxyConnector> weak = weak_from_this();
    client.OnOpen.Add([weak](WebSocketClient& c) {
        if (auto self = weak.lock()) self->OnSocketOpen(AsIndexed(c));
    });
    client.OnError.Add([weak](WebSocketClient& c, const WsError& error) {
        if (auto self = weak.lock()) self->OnSocketError(AsIndexed(c), error.text);
    });
    client.OnClosed.Add([weak](WebSocketClient& c, uint16_t code, const std::string& message) {
        if (auto self = weak.lock()) self->OnSocketClose(AsIndexed(c), code, message);
    });
}

// Overrides call this first. Clearing after the socket had been handed over would also remove the
// handlers the manager and the result callback add to it.
void ProxyConnector::OnSocketOpen(IndexedWebSocketClient& client) {
    client.ClearCallbacks();
}

void ProxyConnector::OnSocketClose(IndexedWebSocketClient& client, uint16_t code,
                                   const std::string& message) {
    if (IsDebugLog())
        LogUtil::Log("[WSNetProxyMgr]OnClose: 连接关闭" + client.Url() + "," +
                     std::to_string(code) + "," + message);
    client.ClearCallbacks();
}

void ProxyConnector::OnSocketError(IndexedWebSocketClient& client, const std::string& errorText) {
    if (IsDebugLog())
        LogUtil::Log("[WSNetProxyMgr]OnError: 连接异常" + client.Url() + "," + errorText);
    // Unhooking here keeps a close that follows the error from being counted as a second failed
    // attempt.
    client.ClearCallbacks();
}

// ---- SequentialConnector ----

std::vector<std::string> SequentialConnector::SortByWeight(std::vector<ProxyEndpoint>& endpoints) {
    std::vector<std::string> ordered;
    ordered.reserve(endpoints.size());
    for (size_t i = 0; i < endpoints.size(); ++i) {
        // Selection sort on the caller's list, so the manager's endpoints are reordered too. Ties
        // do not keep their order: A 0, B 0, C 3 becomes C, B, A, because C swaps places with A.
        size_t best = i;
        for (size_t j = i + 1; j < endpoints.size(); ++j)
            if (endpoints[j].Weight > endpoints[best].Weight) best = j;
        std::swap(endpoints[i], endpoints[best]);
        ordered.push_back(endpoints[i].Url);
    }
    return ordered;
}

void SequentialConnector::Connect() {
    auto& endpoints = Owner->Endpoints();
    // Endpoints without a table entry keep the weight they already have, 0 at first.
    if (const auto& weights = Owner->Weights()) {
        for (auto& endpoint : endpoints)
            if (auto it = weights->find(endpoint.Url); it != weights->end())
                endpoint.Weight = it->second.GetWeight();
    }
    orderedUrls_ = SortByWeight(endpoints);
    if (auto* host = CoroutineMgr::Instance())
        host->StartRoutine(
            RunSequence(std::static_pointer_cast<SequentialConnector>(shared_from_this())));
}

engine::Routine SequentialConnector::RunSequence(std::weak_ptr<SequentialConnector> weak) {
    // The connector is locked only between waits, so that a replaced one can go.
    for (size_t i = 0;; ++i) {
        {
            // The stop and winner flags are read again after each wait, because a socket may have
            // opened or a new connect begun meanwhile. Leaving this loop does not end the routine;
            // the loop below still waits for pending attempts.
            auto self = weak.lock();
            if (!self || self->isStopped_ || self->hasWinner_ || i >= self->orderedUrls_.size())
                break;
            SocketPtr client =
                self->Owner->CreateSocket(static_cast<int>(i), self->orderedUrls_[i]);
            // Hooked and stored before Open, so that an event raised during Open already finds its
            // handler and the socket in the list.
            self->HookSocket(*client);
            self->sockets_.push_back(client);
            client->Open();
        }
        // Earlier attempts stay open meanwhile, so a slow first endpoint can still win. Three
        // endpoints start at about 0, 2 and 4 seconds, and a total failure is noticed at about 6
        // seconds at the earliest.
        co_await engine::WaitForSeconds(2.0f);
    }
    while (true) {
        {
            auto self = weak.lock();
            if (!self || self->hasWinner_) co_return;
            // Failure is found by polling: attempts no longer connecting are dropped, and an empty
            // list without a winner means that none is left. An empty endpoint list ends here at
            // once.
            std::erase_if(self->sockets_, [](const SocketPtr& s) {
                return s->State() != WebSocketState::Connecting;
            });
            if (self->sockets_.empty()) {
                LogUtil::Log("[WSNetProxyMgr]轮询连接错误: 全部连接失败!");
                if (!self->isStopped_) self->Owner->OnConnectorFail(self.get());
                co_return;
            }
        }
        co_await engine::WaitForSeconds(1.0f);
    }
}

void SequentialConnector::OnSocketOpen(IndexedWebSocketClient& client) {
    ProxyConnector::OnSocketOpen(client);
    if (hasWinner_) {
        client.Close();
    } else {
        // A win from further down the order lifts that endpoint for next time: index 1 adds 2,
        // index 2 adds 5. Index 0 already leads and gets nothing. SetScore ignores an endpoint
        // that has no table entry yet.
        if (client.Index() != 0) Owner->SetScore(-1, client.Url(), 3 * client.Index() - 1);
        hasWinner_ = true;
        // A connector stopped before its first open still records the score but closes the socket
        // instead of delivering it.
        if (isStopped_)
            client.Close();
        else
            Owner->OnConnectorSuccess(this, SharedOf(client));
    }
    isStopped_ = true;
}

// ---- ConcurrentConnector ----

void ConcurrentConnector::Connect() {
    const auto endpoints = Owner->Endpoints();
    // Set for the whole list before the first Open, so a failure raised inside Open cannot bring
    // the count to zero while endpoints are still untried.
    remaining_ = static_cast<int>(endpoints.size());
    if (endpoints.empty()) {
        // Nothing to race: report at once rather than wait for failures that never come.
        LogUtil::Log("[WSNetProxyMgr]全部连接失败!");
        if (!isStopped_) Owner->OnConnectorFail(this);
        return;
    }
    for (size_t i = 0; i < endpoints.size(); ++i) {
        const std::string& url = endpoints[i].Url;
        SocketPtr client = Owner->CreateSocket(static_cast<int>(i), url);
        // Each entrant starts with a 0, which stays if it fails or is cut off; the result later
        // overwrites it in place.
        ConnectionData& data = Owner->AddScore(url, 0);
        // The slot is a running number counted from 1 that includes scores already dropped from
        // the front: idx 2 with 3 kept scores gives slot 5. It therefore still names the same
        // score after older ones are dropped.
        slots_.emplace_back(client, data.idx + static_cast<int>(data.sort->size()));
        if (IsDebugLog())
            LogUtil::LogFormat("[WSNetProxyMgr]并发连接 url:{0} time:{1}", url,
                               engine::Time::time());
        HookSocket(*client);
        client->Open();
    }
}

// Each slot is given out once; -1 means the socket's slot was already taken or discarded.
int ConcurrentConnector::TakeSlot(const IndexedWebSocketClient& client) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        if (it->first.get() == &client) {
            int slot = it->second;
            slots_.erase(it);
            return slot;
        }
    }
    return -1;
}

void ConcurrentConnector::OnSocketOpen(IndexedWebSocketClient& client) {
    ProxyConnector::OnSocketOpen(client);
    SocketPtr shared = SharedOf(client);
    if (IsDebugLog()) LogUtil::Log("[WSNetProxyMgr]并发 连接成功!" + client.Url());
    const int slot = TakeSlot(client);
    ++successCount_;
    if (successCount_ == 1) {
        winnerSlot_ = slot;
        winnerUrl_ = client.Url();
        if (IsDebugLog()) LogUtil::Log("[WSNetProxyMgr]第一个连接成功的!" + client.Url());
        if (isStopped_)
            client.Close();
        else
            Owner->OnConnectorSuccess(this, shared);
        // The winner holds 3 while it is the only one to open. The slot stays right even if the
        // callback above has started another race that appended scores.
        Owner->SetScore(slot, winnerUrl_, 3);
        return;
    }
    client.Close();
    // The runner-up gets 1 and the winner goes from 3 to 2. An open arriving after the slots were
    // discarded finds -1 and is closed without a score.
    if (slot != -1) {
        Owner->SetScore(slot, client.Url(), 1);
        if (!winnerUrl_.empty()) Owner->SetScore(winnerSlot_, winnerUrl_, 2);
    }
    // Moved to a local so that handlers running during Close find slots_ empty and cannot disturb
    // the loop.
    auto rest = std::move(slots_);
    slots_.clear();
    for (auto& [other, otherSlot] : rest) other->Close();
}

void ConcurrentConnector::OnAttemptFailed() {
    // Opened sockets are never counted here, so with a winner the count stays above zero: of three
    // endpoints, one win and two failures leave 1, and no failure is reported.
    --remaining_;
}

void ConcurrentConnector::OnSocketError(IndexedWebSocketClient& client,
                                        const std::string& errorText) {
    OnAttemptFailed();
    ProxyConnector::OnSocketError(client, errorText);
    if (remaining_ <= 0) {
        LogUtil::Log("[WSNetProxyMgr]全部连接失败!");
        if (!isStopped_) Owner->OnConnectorFail(this);
    }
}

void ConcurrentConnector::OnSocketClose(IndexedWebSocketClient& client, uint16_t code,
                                        const std::string& message) {
    OnAttemptFailed();
    ProxyConnector::OnSocketClose(client, code, message);
    if (remaining_ <= 0) {
        LogUtil::Log("[WSNetProxyMgr]全部连接失败!");
        if (!isStopped_) Owner->OnConnectorFail(this);
    }
}

// ---- WSNetProxyMgr ----

void WSNetProxyMgr::Connect(const std::vector<std::string>& urls, ResultCallback resultCallback) {
    // Only the first call's list is used; later lists are ignored. The first non-empty callback is
    // likewise kept for every later connect.
    if (!endpointsBuilt_) {
        endpointsBuilt_ = true;
        for (const auto& url : urls) endpoints_.push_back({url, 0});
    }
    if (!resultCallback_) resultCallback_ = std::move(resultCallback);
    StartConnect();
}

void WSNetProxyMgr::StartConnect() {
    // Forgotten first, so a late close of the previous socket no longer counts as a drop of the
    // chosen one.
    chosenSocket_.reset();
    if (connector_) {
        connector_->Stop();
        connector_.reset();
    }
    if (!weights_) LoadWeights();
    const float now = engine::Time::time();
    const bool race = forceRace_ || (isChosenDropped_ && now - lastRaceTime_ > RaceInterval);
    // With nothing stored or an unreadable text, an empty table takes its place, so later connects
    // do not load again.
    if (!weights_) weights_.emplace();
    if (race) {
        connector_ = std::make_shared<ConcurrentConnector>(this);
        lastRaceTime_ = now;
    } else {
        connector_ = std::make_shared<SequentialConnector>(this);
    }
    // Cleared before Connect, so a connect started from within the result callback does not race
    // because of the same request.
    forceRace_ = false;
    // A result reported at once may start the next connect, which replaces connector_.
    auto running = connector_;
    running->Connect();
}

void WSNetProxyMgr::LoadWeights() {
    const std::string text = engine::PlayerPrefs::GetString(WeightsKey);
    if (text.empty()) return;
    try {
        json::Json tree = json::Json::parse(text);
        if (!tree.is_object()) throw std::invalid_argument("the score table is not a JSON object");
        // Filled aside and assigned only at the end: one entry that fails to convert discards the
        // whole load and leaves weights_ as it was.
        std::map<std::string, ConnectionData> loaded;
        for (auto it = tree.begin(); it != tree.end(); ++it) {
            if (it->is_null()) continue;
            ConnectionData data = it->get<ConnectionData>();
            if (!data.sort || data.url.empty()) continue;
            // Scores of an endpoint this run does not use (a local server's port changes every
            // run) would only grow the stored table.
            if (endpointsBuilt_ &&
                std::none_of(endpoints_.begin(), endpoints_.end(),
                             [&](const ProxyEndpoint& e) { return e.Url == it.key(); }))
                continue;
            loaded.emplace(it.key(), std::move(data));
        }
        weights_ = std::move(loaded);
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("加载连接数据出错:") + e.what());
    }
}

void WSNetProxyMgr::SaveWeights() {
    // Requires weights_ to hold a table; SetScore checks this before calling.
    const std::string text = json::Json(*weights_).dump();
    LogUtil::Log("[WSNetProxyMgr]保存:" + text);
    engine::PlayerPrefs::SetString(WeightsKey, text);
}

// Changes only the table in memory; SetScore does the saving. The returned entry always has a
// score list, and the reference survives later insertions because the table is a std::map.
ConnectionData& WSNetProxyMgr::AddScore(const std::string& url, int score) {
    if (!weights_) weights_.emplace();
    auto it = weights_->find(url);
    if (it == weights_->end())
        it = weights_->emplace(url, ConnectionData{url, 0, std::vector<int>{}}).first;
    ConnectionData& data = it->second;
    if (!data.sort) data.sort.emplace();
    data.sort->push_back(score);
    // Only the newest MaxScores are kept, and idx counts those dropped, which keeps slots
    // convertible to positions.
    if (static_cast<int>(data.sort->size()) > MaxScores) {
        data.sort->erase(data.sort->begin());
        ++data.idx;
    }
    return data;
}

void WSNetProxyMgr::SetScore(int slot, const std::string& url, int score) {
    if (!weights_) return;
    auto it = weights_->find(url);
    if (it == weights_->end()) return;
    ConnectionData& data = it->second;
    // A negative slot appends a score; any other replaces the one recorded at that slot.
    if (slot < 0) {
        LogUtil::Log("[WSNetProxyMgr]新增分值:" + url + "," + std::to_string(score));
        AddScore(url, score);
    } else {
        // Undoes the slot numbering: slot 5 with idx 2 is position 2, the third kept score. Slot 2
        // with idx 2 gives -1, a score already dropped, and nothing is changed.
        const int position = slot - data.idx - 1;
        const int count = data.sort ? static_cast<int>(data.sort->size()) : 0;
        if (position < 0 || position >= count) {
            LogUtil::Log("[WSNetProxyMgr]设置分值竟然不在范围内 idx:" + std::to_string(position));
        } else {
            int& kept = (*data.sort)[static_cast<size_t>(position)];
            if (kept == score) return;
            kept = score;
            LogUtil::Log("[WSNetProxyMgr]设置分值,url:" + url + ",weight:" + std::to_string(score) +
                         "," + std::to_string(kept) + "idx:" + std::to_string(position) +
                         ",count:" + std::to_string(count));
        }
    }
    SaveWeights();
}

SocketPtr WSNetProxyMgr::CreateSocket(int index, const std::string& url) {
    return std::make_shared<IndexedWebSocketClient>(index, url);
}

void WSNetProxyMgr::OnConnectorSuccess(ProxyConnector* connector, const SocketPtr& client) {
    // A replaced connector may still finish; its result must not displace that of the current one.
    if (connector != connector_.get()) return;
    isChosenDropped_ = false;
    chosenSocket_ = client;
    // Installed before the connection manager adds its own handlers, so they run first. They
    // find the manager through Existing: a socket may outlive it.
    client->AddCloseAction([](IndexedWebSocketClient& c) {
        if (auto* self = WSNetProxyMgr::Existing()) self->OnChosenSocketReleased(c);
    });
    client->OnClosed.Add([](WebSocketClient& c, uint16_t code, const std::string& message) {
        if (auto* self = WSNetProxyMgr::Existing()) self->OnActiveSocketClosed(c, code, message);
    });
    if (IsDebugLog()) LogUtil::Log("[WSNetProxyMgr]触发连接成功的事件! " + client->Url());
    if (resultCallback_) resultCallback_(client);
}

void WSNetProxyMgr::OnConnectorFail(ProxyConnector* connector) {
    if (connector != connector_.get()) return;
    LogUtil::Log("触发连接失败的事件!");
    // Null tells the receiver that no endpoint opened. The callback stays installed for the next
    // connect.
    if (resultCallback_) resultCallback_(nullptr);
}

void WSNetProxyMgr::OnActiveSocketClosed(WebSocketClient& client, uint16_t code,
                                         const std::string& message) {
    const bool isChosen = chosenSocket_.get() == &client;
    LogUtil::LogFormat("连接被关闭:{0} closeCode:{1} message:{2}", isChosen, code, message);
    if (!isChosen) return;
    // Lets the next StartConnect race if RaceInterval has passed; a later success clears it.
    isChosenDropped_ = true;
    LogUtil::Log("掉线降权重!" + client.Url() + "," + message);
    // A race winner at 2 falls to -1 and so ranks behind its runner-up at 1 in the next sequential
    // order, other scores being equal.
    SetScore(-1, client.Url(), -3);
}

void WSNetProxyMgr::OnChosenSocketReleased(IndexedWebSocketClient& client) {
    const bool isChosen = chosenSocket_.get() == &client;
    LogUtil::Log(std::string("连接正常关闭:") + engine::ToText(isChosen));
    // A closed event arriving after this no longer matches the chosen socket, so it costs the
    // endpoint no points.
    if (isChosen) chosenSocket_.reset();
}

void WSNetProxyMgr::DumpWeights() const {
    if (!weights_) {
        LogUtil::Log("[WSNetProxyMgr]datas is null!");
        return;
    }
    // StartIdx is the number of dropped scores, so the first value printed for an endpoint belongs
    // to slot StartIdx + 1.
    for (const auto& [url, data] : *weights_) {
        const size_t count = data.sort ? data.sort->size() : 0;
        LogUtil::LogFormat("[WSNetProxyMgr]Url:{0} StartIdx:{1} Count:{2}", url, data.idx, count);
        std::string values = "[WSNetProxyMgr]SortValue:";
        if (data.sort)
            for (int v : *data.sort) values += " " + std::to_string(v);
        LogUtil::Log(values);
    }
}

}  // namespace pelorim
