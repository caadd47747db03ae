// Requests whose reply names no request.
//
// The server's replies carry no request id: it answers each request once, in the order the
// requests came, on the connection they came on. Where two features send requests answered by
// one reply type, a reply of that type therefore belongs to the oldest request of the type still
// outstanding on the connection. Every sender of such a request registers it here just before its
// send goes out (`Expect`, or `WSNetMgr::SendExpecting`, which withdraws it when the send fails),
// and WSNetDispatcher hands each received message of a type with outstanding requests to its
// request. A refusal (a non-empty "err") names none of the request's fields, so it answers the
// oldest outstanding request of its type whatever that request's `accepts` says.
//
// A request its feature gives up on (a time limit, a closed screen: `PendingReply::GiveUp`, or the
// handle's end) keeps its place until its reply comes: the late reply goes to the request's
// `onLate`, when it has one, and never to the next request of the type. Whether a reply is late is
// decided when the request's handler runs, so a give-up by one of the type's listeners counts.
//
// Each request and each received message belongs to the link it was made on. A dropped link
// first hands the messages it had received, still queued, to its own requests in arrival order;
// only the requests still outstanding after them end (`onDropped` of those still waited for).
// Neither these messages nor later ones reach a request of another link.
//
// The type's listeners still get every message (the balances a reply carries are booked there);
// a request's own handler runs after them. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/net/protocol/json_proto.h"

namespace pelorim {

using NetMessage = std::shared_ptr<proto::BaseS2CJsonProto>;

struct ReplyHandlers {
    // The reply to this request, while its feature waits for it.
    std::function<void(const NetMessage&)> onReply;
    // The link dropped before the reply came, while its feature waits for it.
    std::function<void()> onDropped;
    // The reply came after the feature gave up. It outlives the request's handle, so it must not
    // capture the handle's owner.
    std::function<void(const NetMessage&)> onLate;
    // Whether a message of the type can be this request's reply (a field of the request that the
    // reply echoes); none accepts every message of the type. A message goes to the oldest
    // outstanding request that accepts it; a refusal is not asked.
    std::function<bool(const proto::BaseS2CJsonProto&)> accepts;
};

// An `onLate` for a request whose late reply books nothing: it logs
// "<owner>late reply of a given-up <what>, booked for nobody: accepted" (or "refused").
std::function<void(const NetMessage&)> LogLateReply(std::string owner, std::string what);

class PendingReplies;

// The sender's handle on one registered request. Move-only; its end gives the request up (the
// request keeps its place, only `onLate` may still run). An empty handle stands for a request that
// was never sent.
class PendingReply {
  public:
    PendingReply() = default;
    ~PendingReply();
    PendingReply(PendingReply&& other) noexcept;
    PendingReply& operator=(PendingReply&& other) noexcept;
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // Registered, neither answered nor ended by a dropped link.
    bool IsOutstanding() const;
    // Outstanding: for a handle just returned by a send, whether the request went out.
    explicit operator bool() const { return IsOutstanding(); }
    // Outstanding and still waited for by its feature.
    bool IsAwaited() const;
    // Sent, and ended without an answer: its link dropped first, or its book was cleared. Its
    // answer may still have been taken by the server, so what it asked for is not known.
    bool EndedUnanswered() const;
    // Sent, and no answer came to it: outstanding or ended unanswered.
    bool IsUnanswered() const { return IsOutstanding() || EndedUnanswered(); }
    // The feature stops waiting: `onReply` and `onDropped` will not run; the reply, when it comes,
    // is still this request's. The handle still tells whether the request is outstanding, so a
    // feature can hold back a repeat of a request whose answer is still to come.
    void GiveUp();

  private:
    friend class PendingReplies;
    struct Entry;
    explicit PendingReply(const std::shared_ptr<Entry>& entry);

    std::weak_ptr<Entry> entry_;
    // Whether an answer came; it outlives the request, so the handle still tells how it ended.
    std::shared_ptr<const bool> answered_;
};

class PendingReplies {
  public:
    PendingReplies() = default;
    PendingReplies(const PendingReplies&) = delete;
    PendingReplies& operator=(const PendingReplies&) = delete;

    // Registers a request about to go out on the current link; its reply is the next message of
    // `replyType` from that link that no older request of the type takes.
    [[nodiscard]] PendingReply Expect(const std::string& replyType, ReplyHandlers handlers);
    // Forgets a request whose send did not go out after all; nothing of it runs and `reply` is
    // left empty.
    void Withdraw(PendingReply& reply);

    // The link requests are registered on now.
    uint64_t Link() const { return link_; }
    // Takes a message received on `link` for the oldest outstanding request of that link and type
    // that accepts it, and returns that request's handler to run once the listeners have seen the
    // message (empty when the message answers nobody, or a request given up on without `onLate`).
    // The handler runs `onReply` when the request is still waited for then, else `onLate`.
    std::function<void()> Take(const NetMessage& message, uint64_t link);

    // The link dropped: requests registered from now on belong to the next link. Those of the
    // dropped link stay outstanding, for the messages it left queued, until `EndLink`. Returns
    // the dropped link.
    uint64_t LinkDropped();
    // Every outstanding request of `link` and older links ends. `onDropped` runs for each still
    // waited for when its turn comes (a give-up by an earlier one counts), each type's in the
    // order they were sent; one that throws is logged and the others still run.
    void EndLink(uint64_t link);

    size_t Outstanding(const std::string& replyType) const;
    size_t Outstanding() const;
    // Forgets every request without running anything (the dispatcher's teardown).
    void Clear();

  private:
    // Ends every request of links up to `link` (only their `onDropped` is kept) and returns them.
    std::vector<std::shared_ptr<PendingReply::Entry>> EndAll(uint64_t link);

    // Each type's requests in the order they were registered (so older links come first).
    std::map<std::string, std::deque<std::shared_ptr<PendingReply::Entry>>> byType_;
    uint64_t link_ = 1;
};

}  // namespace pelorim
