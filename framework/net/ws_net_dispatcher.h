// Received server messages on their way to the features that wait for them.
//
// The connection manager queues each decoded message as it arrives (`Dispatch` only queues, under
// the lock, so any thread may call it). Once a frame, on the main thread, at most `MaxPerFrame`
// messages are taken off the queue and handed to the listeners registered under the message's
// type name ("S2C_info"): the priority table, then the normal one, then the once table, whose list
// for that type is dropped after the delivery. A burst of replies is thereby spread over frames.
//
// Failures: a type with a lone listener in a table calls it directly, and its exception stops that
// message's delivery (the later tables do not run, the once list stays); it is logged as
// "[WSNetDispatcher]AutoDispatch Exception: " and the next message of the batch goes on. With two
// or more listeners each exception is logged as "[WSNetDispatcher]InvokeMethods Exception: " and
// the others still run.
//
// Changes made by listeners during a delivery take effect from the next delivery (a table's pass
// over two or more listeners walks a copy). A message without listeners reaches nobody.
//
// Requests registered with `Replies()` (pending_replies.h) take their replies here: a message of
// a type with outstanding requests goes, after the three tables, to the oldest request of its link
// that accepts it, even when a listener threw ("[WSNetDispatcher]Reply Exception: " for the
// request's own handler). A dropped link hands out at once what it left queued (also what a batch
// in progress still holds), whatever the per-frame bound, and only then ends its requests. When a
// listener drops the link, the request its message answers gets that message first.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/base_dispatcher.h"
#include "framework/core/frame_objects.h"
#include "framework/core/singleton_mono.h"
#include "framework/net/pending_replies.h"
#include "framework/net/protocol/json_proto.h"

namespace pelorim {

// A received message (NetMessage, pending_replies.h) is shared by every listener of its delivery:
// no listener gets a private copy.

class WSNetDispatcher final : public SingletonMono<WSNetDispatcher> {
  public:
    // A listener takes the message and casts it to the class it registered for.
    using Handler = Listener<NetMessage>;
    // Type names whose successful receipt is not logged; shared with the connection manager, so
    // names it adds later count too.
    using QuietList = std::shared_ptr<const std::vector<std::string>>;

    static constexpr int kDefaultMaxPerFrame = 10;

    const char* GroupName() const override { return FrameObjectsTable::DispatcherName; }

    // Sets how many messages are handed out per frame (at least 1) and the quiet list.
    void Init(int maxPerFrame, QuietList quietTypes);
    int MaxPerFrame() const { return maxPerFrame_; }

    // Any thread: appends the message to the queue; nothing else happens at once.
    void Dispatch(NetMessage message);
    // Any thread: queues a message made on this device as if it had been received. Its listeners
    // hear it; it answers no request (the server did not send it) and is marked as made on the
    // device (BaseS2CJsonProto::IsMadeOnDevice).
    void DispatchLocal(NetMessage message);
    size_t QueuedCount() const;

    void AddPriorityListener(const std::string& type, Handler handler);
    void AddListener(const std::string& type, Handler handler);
    void AddOnceListener(const std::string& type, Handler handler);
    // Each removes the first equal handler; a type whose list becomes empty leaves its table.
    void RemovePriorityListener(const std::string& type, const Handler& handler);
    void RemoveListener(const std::string& type, const Handler& handler);
    void RemoveOnceListener(const std::string& type, const Handler& handler);
    bool HasListener(const std::string& type) const;
    // Scoped forms (framework/core/subscription.h), for listeners that live as long as their
    // owner; a handle that outlives the dispatcher does nothing.
    [[nodiscard]] Subscription SubscribePriority(const std::string& type, Handler handler);
    [[nodiscard]] Subscription Subscribe(const std::string& type, Handler handler);

    // The requests waiting for replies that name no request.
    PendingReplies& Replies() { return replies_; }
    // The link dropped: the messages queued so far are delivered now, in order (their replies
    // still reach the dropped link's requests); then every request of that link still outstanding
    // ends. Requests registered meanwhile, by the listeners, belong to the next link.
    void EndOutstandingReplies();

    // Empties the queue (logged).
    void ClearProtoMsg();
    // Empties the queue and the three tables.
    void Clear();

    // The per-frame delivery.
    void Update() override;
    void OnDestroy() override;

  private:
    using Table = ListenerTable<std::string, NetMessage>;

    void TakeBatch();
    // DispatchOne with its failures logged.
    void Deliver(const NetMessage& message, uint64_t link);
    void DispatchOne(const NetMessage& message, uint64_t link);
    // A request's handler, its failure logged.
    static void RunReply(const std::function<void()>& reply);
    void InvokeTable(Table& table, const std::string& type, const NetMessage& message);
    bool IsQuiet(const std::string& type) const;

    // A message, its place in the queue's order and the link it came on (0: made on this device).
    struct Queued {
        uint64_t arrival = 0;
        uint64_t link = 0;
        NetMessage message;
    };

    mutable std::mutex lock_;
    std::deque<Queued> queue_;
    uint64_t arrivals_ = 0;
    // The link received messages are stamped with (PendingReplies::Link, kept here for Dispatch).
    uint64_t link_ = 1;
    // A dropped link's queue is being handed out; the newest link dropped meanwhile ends after it.
    bool draining_ = false;
    uint64_t droppedDuringDrain_ = 0;
    int maxPerFrame_ = kDefaultMaxPerFrame;
    // Allocated once by Init; entries are cleared as soon as they have been delivered.
    std::vector<Queued> batch_ = std::vector<Queued>(kDefaultMaxPerFrame);
    int batchCount_ = 0;
    QuietList quietTypes_;
    Table priority_, normal_, once_;
    PendingReplies replies_;
    // The handler of the request answered by the message whose listeners run now.
    std::function<void()> inFlightReply_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace pelorim
