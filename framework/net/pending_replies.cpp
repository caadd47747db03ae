#include "framework/net/pending_replies.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

#include "framework/core/log_util.h"

namespace pelorim {

std::function<void(const NetMessage&)> LogLateReply(std::string owner, std::string what) {
    return [owner = std::move(owner), what = std::move(what)](const NetMessage& message) {
        LogUtil::LogWarning(owner + "late reply of a given-up " + what + ", booked for nobody: " +
                            (message && message->err.empty() ? "accepted" : "refused"));
    };
}

struct PendingReply::Entry {
    ReplyHandlers handlers;
    bool awaited = true;
    bool outstanding = true;
    uint64_t link = 0;
    std::shared_ptr<bool> answered = std::make_shared<bool>(false);
};

PendingReply::PendingReply(const std::shared_ptr<Entry>& entry)
    : entry_(entry), answered_(entry->answered) {}

PendingReply::~PendingReply() {
    GiveUp();
}

PendingReply::PendingReply(PendingReply&& other) noexcept
    : entry_(std::move(other.entry_)), answered_(std::move(other.answered_)) {
    other.entry_.reset();
    other.answered_.reset();
}

PendingReply& PendingReply::operator=(PendingReply&& other) noexcept {
    if (this != &other) {
        GiveUp();
        entry_ = std::move(other.entry_);
        answered_ = std::move(other.answered_);
        other.entry_.reset();
        other.answered_.reset();
    }
    return *this;
}

bool PendingReply::IsOutstanding() const {
    auto entry = entry_.lock();
    return entry && entry->outstanding;
}

bool PendingReply::IsAwaited() const {
    auto entry = entry_.lock();
    return entry && entry->outstanding && entry->awaited;
}

bool PendingReply::EndedUnanswered() const {
    return answered_ && !*answered_ && !IsOutstanding();
}

void PendingReply::GiveUp() {
    if (auto entry = entry_.lock()) {
        entry->awaited = false;
        // What the handlers captured goes now: the owner of this handle may be on its way out.
        entry->handlers.onReply = nullptr;
        entry->handlers.onDropped = nullptr;
    }
}

PendingReply PendingReplies::Expect(const std::string& replyType, ReplyHandlers handlers) {
    auto entry = std::make_shared<PendingReply::Entry>();
    entry->handlers = std::move(handlers);
    entry->link = link_;
    byType_[replyType].push_back(entry);
    return PendingReply(entry);
}

void PendingReplies::Withdraw(PendingReply& reply) {
    std::shared_ptr<PendingReply::Entry> entry = reply.entry_.lock();
    reply.entry_.reset();
    reply.answered_.reset();
    if (!entry) return;
    entry->outstanding = false;
    entry->handlers = {};
    for (auto list = byType_.begin(); list != byType_.end(); ++list) {
        auto& queue = list->second;
        auto it = std::find(queue.begin(), queue.end(), entry);
        if (it == queue.end()) continue;
        queue.erase(it);
        if (queue.empty()) byType_.erase(list);
        return;
    }
}

std::function<void()> PendingReplies::Take(const NetMessage& message, uint64_t link) {
    if (!message) return {};
    auto list = byType_.find(message->type);
    if (list == byType_.end()) return {};
    auto& queue = list->second;
    const bool refusal = !message->err.empty();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if ((*it)->link != link) continue;
        const auto& accepts = (*it)->handlers.accepts;
        if (accepts && !refusal && !accepts(*message)) continue;
        std::shared_ptr<PendingReply::Entry> entry = std::move(*it);
        queue.erase(it);
        if (queue.empty()) byType_.erase(list);
        entry->outstanding = false;
        *entry->answered = true;
        entry->handlers.accepts = nullptr;
        entry->handlers.onDropped = nullptr;
        if (!entry->awaited && !entry->handlers.onLate) {
            entry->handlers = {};
            return {};
        }
        // The listeners run first and may still give the request up.
        return [entry = std::move(entry), message] {
            auto handler = entry->awaited ? std::move(entry->handlers.onReply)
                                          : std::move(entry->handlers.onLate);
            entry->handlers = {};
            if (handler) handler(message);
        };
    }
    return {};
}

uint64_t PendingReplies::LinkDropped() {
    return link_++;
}

void PendingReplies::EndLink(uint64_t link) {
    // Whether a request is still waited for is decided when its turn comes, as for a reply: an
    // earlier handler may give it up (or end its handle).
    for (auto& entry : EndAll(link)) {
        std::function<void()> onDropped =
            entry->awaited ? std::move(entry->handlers.onDropped) : nullptr;
        entry->handlers = {};
        if (!onDropped) continue;
        try {
            onDropped();
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[PendingReplies]LinkDropped Exception: ") + e.what());
        } catch (...) {
            LogUtil::LogError("[PendingReplies]LinkDropped Exception: unknown exception");
        }
    }
}

// The ended requests leave the book before any handler runs: a handler that sends again
// registers anew.
std::vector<std::shared_ptr<PendingReply::Entry>> PendingReplies::EndAll(uint64_t link) {
    std::vector<std::shared_ptr<PendingReply::Entry>> ended;
    for (auto list = byType_.begin(); list != byType_.end();) {
        auto& queue = list->second;
        for (auto it = queue.begin(); it != queue.end();) {
            if ((*it)->link > link) {
                ++it;
                continue;
            }
            ended.push_back(std::move(*it));
            it = queue.erase(it);
        }
        list = queue.empty() ? byType_.erase(list) : std::next(list);
    }
    for (auto& entry : ended) {
        entry->outstanding = false;
        entry->handlers.onReply = nullptr;
        entry->handlers.onLate = nullptr;
        entry->handlers.accepts = nullptr;
    }
    return ended;
}

size_t PendingReplies::Outstanding(const std::string& replyType) const {
    auto list = byType_.find(replyType);
    return list == byType_.end() ? 0 : list->second.size();
}

size_t PendingReplies::Outstanding() const {
    size_t count = 0;
    for (const auto& [type, queue] : byType_) count += queue.size();
    return count;
}

void PendingReplies::Clear() {
    for (auto& entry : EndAll(UINT64_MAX)) entry->handlers = {};
}

}  // namespace pelorim
