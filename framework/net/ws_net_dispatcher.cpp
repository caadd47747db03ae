#include "framework/net/ws_net_dispatcher.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/format.h"
#include "framework/core/log_util.h"
#include "framework/net/protocol/proto_redact.h"
#include "framework/net/ws_net_mgr.h"

namespace pelorim {

void WSNetDispatcher::Init(int maxPerFrame, QuietList quietTypes) {
    if (maxPerFrame < 1) {
        LogUtil::LogErrorFormat("[WSNetDispatcher]Init: maxPerFrame {0} is below 1, using 1",
                                maxPerFrame);
        maxPerFrame = 1;
    }
    maxPerFrame_ = maxPerFrame;
    batch_.assign(static_cast<size_t>(maxPerFrame_), Queued{});
    batchCount_ = 0;
    quietTypes_ = std::move(quietTypes);
}

void WSNetDispatcher::Dispatch(NetMessage message) {
    if (!message) return;
    std::lock_guard guard(lock_);
    queue_.push_back(Queued{++arrivals_, link_, std::move(message)});
}

void WSNetDispatcher::DispatchLocal(NetMessage message) {
    if (!message) return;
    message->MarkMadeOnDevice();
    std::lock_guard guard(lock_);
    queue_.push_back(Queued{++arrivals_, 0, std::move(message)});
}

size_t WSNetDispatcher::QueuedCount() const {
    std::lock_guard guard(lock_);
    return queue_.size();
}

void WSNetDispatcher::AddPriorityListener(const std::string& type, Handler handler) {
    priority_.Add(type, std::move(handler));
}
void WSNetDispatcher::AddListener(const std::string& type, Handler handler) {
    normal_.Add(type, std::move(handler));
}
void WSNetDispatcher::AddOnceListener(const std::string& type, Handler handler) {
    once_.Add(type, std::move(handler));
}
void WSNetDispatcher::RemovePriorityListener(const std::string& type, const Handler& handler) {
    priority_.Remove(type, handler);
}
void WSNetDispatcher::RemoveListener(const std::string& type, const Handler& handler) {
    normal_.Remove(type, handler);
}
void WSNetDispatcher::RemoveOnceListener(const std::string& type, const Handler& handler) {
    once_.Remove(type, handler);
}
bool WSNetDispatcher::HasListener(const std::string& type) const {
    return priority_.Contains(type) || normal_.Contains(type) || once_.Contains(type);
}

Subscription WSNetDispatcher::SubscribePriority(const std::string& type, Handler handler) {
    AddPriorityListener(type, handler);
    return Subscription(alive_, [this, type, handler] { RemovePriorityListener(type, handler); });
}
Subscription WSNetDispatcher::Subscribe(const std::string& type, Handler handler) {
    AddListener(type, handler);
    return Subscription(alive_, [this, type, handler] { RemoveListener(type, handler); });
}

void WSNetDispatcher::EndOutstandingReplies() {
    const uint64_t dropped = replies_.LinkDropped();
    uint64_t last = 0;
    {
        std::lock_guard guard(lock_);
        link_ = replies_.Link();
        last = arrivals_;
    }
    // A listener below that drops the link again leaves the ending to this call.
    if (draining_) {
        RunReply(std::exchange(inFlightReply_, nullptr));
        droppedDuringDrain_ = std::max(droppedDuringDrain_, dropped);
        return;
    }
    // A listener of the message being handed out dropped the link: that message's own request is
    // answered first, as it would have been had the link stayed up, before anything later is
    // handed out and before the drop is announced.
    RunReply(std::exchange(inFlightReply_, nullptr));
    draining_ = true;
    droppedDuringDrain_ = dropped;
    // What a batch in progress still holds came before the queue.
    for (size_t i = 0; i < static_cast<size_t>(batchCount_) && i < batch_.size(); ++i) {
        if (!batch_[i].message) continue;
        Queued queued = std::move(batch_[i]);
        batch_[i] = Queued{};
        Deliver(queued.message, queued.link);
    }
    while (true) {
        Queued queued;
        {
            std::lock_guard guard(lock_);
            if (queue_.empty() || queue_.front().arrival > last) break;
            queued = std::move(queue_.front());
            queue_.pop_front();
        }
        Deliver(queued.message, queued.link);
    }
    draining_ = false;
    replies_.EndLink(droppedDuringDrain_);
}

void WSNetDispatcher::ClearProtoMsg() {
    {
        std::lock_guard guard(lock_);
        queue_.clear();
    }
    LogUtil::Log("[WSNetDispatcher]ClearProtoMsg");
}

void WSNetDispatcher::Clear() {
    {
        std::lock_guard guard(lock_);
        queue_.clear();
    }
    priority_.Clear();
    normal_.Clear();
    once_.Clear();
    replies_.Clear();
}

void WSNetDispatcher::Update() {
    if (QueuedCount() == 0) return;
    TakeBatch();
    // The bound is re-read on every pass: a listener that destroys this component at once drops
    // the batch under the loop. A dropped link delivers the rest of the batch itself.
    for (int i = 0; i < batchCount_ && static_cast<size_t>(i) < batch_.size(); ++i) {
        Queued queued = std::move(batch_[static_cast<size_t>(i)]);
        batch_[static_cast<size_t>(i)] = Queued{};
        if (queued.message) Deliver(queued.message, queued.link);
    }
    batchCount_ = 0;
}

void WSNetDispatcher::Deliver(const NetMessage& message, uint64_t link) {
    try {
        DispatchOne(message, link);
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[WSNetDispatcher]AutoDispatch Exception: ") + e.what());
    } catch (...) {
        LogUtil::LogError("[WSNetDispatcher]AutoDispatch Exception: unknown exception");
    }
}

// Each dequeue takes the lock on its own, so messages queued meanwhile may join this batch.
void WSNetDispatcher::TakeBatch() {
    batchCount_ = 0;
    while (batchCount_ < maxPerFrame_) {
        Queued message;
        bool emptyAfter = false;
        {
            std::lock_guard guard(lock_);
            if (queue_.empty()) break;
            message = std::move(queue_.front());
            queue_.pop_front();
            emptyAfter = queue_.empty();
        }
        batch_[static_cast<size_t>(batchCount_++)] = std::move(message);
        if (emptyAfter) break;
    }
}

void WSNetDispatcher::DispatchOne(const NetMessage& message, uint64_t link) {
    if (WSNetMgr::IsLogEnabled()) {
        // Error replies are logged even for quiet types; the raw text never carries tokens or
        // contact details into the log.
        const json::Json& envelope = message->GetEnvelope();
        std::string raw = envelope.is_null() ? proto::RedactSensitiveText(message->GetJson())
                                             : proto::RedactSensitive(envelope).dump();
        if (!message->err.empty()) {
            LogUtil::LogErrorFormat("{0}\n{1}",
                                    engine::Format("[WSNetDispatcher]Response: {0} Error: {1}",
                                                   message->type, message->err),
                                    raw);
        } else if (!IsQuiet(message->type)) {
            LogUtil::LogFormat(
                "{0}\n{1}", engine::Format("[WSNetDispatcher]Response: {0}", message->type), raw);
        }
    }
    const std::string type = message->type;
    // Taken before the listeners run: a listener's failure must not leave the reply to the next
    // request of the type.
    // Kept where a listener that drops the link finds it (EndOutstandingReplies); a delivery
    // inside such a drop keeps its own and gives the outer one back afterwards.
    std::function<void()> outer =
        std::exchange(inFlightReply_, link == 0 ? nullptr : replies_.Take(message, link));
    std::exception_ptr failure;
    try {
        InvokeTable(priority_, type, message);
        InvokeTable(normal_, type, message);
        InvokeTable(once_, type, message);
        once_.DropKey(type);
    } catch (...) {
        failure = std::current_exception();
    }
    RunReply(std::exchange(inFlightReply_, std::move(outer)));
    if (failure) std::rethrow_exception(failure);
}

void WSNetDispatcher::RunReply(const std::function<void()>& reply) {
    if (!reply) return;
    try {
        reply();
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[WSNetDispatcher]Reply Exception: ") + e.what());
    } catch (...) {
        LogUtil::LogError("[WSNetDispatcher]Reply Exception: unknown exception");
    }
}

void WSNetDispatcher::InvokeTable(Table& table, const std::string& type,
                                  const NetMessage& message) {
    table.Invoke(type, message, "[WSNetDispatcher]InvokeMethods Exception: ");
}

bool WSNetDispatcher::IsQuiet(const std::string& type) const {
    return quietTypes_ &&
           std::find(quietTypes_->begin(), quietTypes_->end(), type) != quietTypes_->end();
}

void WSNetDispatcher::OnDestroy() {
    Clear();
    {
        std::lock_guard guard(lock_);
        queue_.shrink_to_fit();
    }
    batch_.clear();
    batch_.shrink_to_fit();
    batchCount_ = 0;
}

}  // namespace pelorim
