#include "framework/net/pending_replies.h"

#include <exception>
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
};

PendingReply::~PendingReply() {
    GiveUp();
}

PendingReply::PendingReply(PendingReply&& other) noexcept : entry_(std::move(other.entry_)) {
    other.entry_.reset();
}

PendingReply& PendingReply::operator=(PendingReply&& other) noexcept {
    if (this != &other) {
        GiveUp();
        entry_ = std::move(other.entry_);
        other.entry_.reset();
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
    byType_[replyType].push_back(entry);
    return PendingReply(std::move(entry));
}

std::function<void()> PendingReplies::Take(const NetMessage& message, uint64_t arrival) {
    if (!message) return {};
    if (hasBarrier_ && arrival <= barrier_) return {};
    auto list = byType_.find(message->type);
    if (list == byType_.end()) return {};
    auto& queue = list->second;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const auto& accepts = (*it)->handlers.accepts;
        if (accepts && !accepts(*message)) continue;
        std::shared_ptr<PendingReply::Entry> entry = std::move(*it);
        queue.erase(it);
        if (queue.empty()) byType_.erase(list);
        entry->outstanding = false;
        auto handler =
            entry->awaited ? std::move(entry->handlers.onReply) : std::move(entry->handlers.onLate);
        entry->handlers = {};
        if (!handler) return {};
        return [handler = std::move(handler), message] { handler(message); };
    }
    return {};
}

void PendingReplies::LinkDropped(uint64_t lastArrival) {
    barrier_ = lastArrival;
    hasBarrier_ = true;
    for (auto& onDropped : EndAll()) {
        try {
            onDropped();
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[PendingReplies]LinkDropped Exception: ") + e.what());
        }
    }
}

// The book is emptied before any handler runs: a handler that sends again registers anew.
std::vector<std::function<void()>> PendingReplies::EndAll() {
    std::vector<std::function<void()>> dropped;
    auto lists = std::move(byType_);
    byType_.clear();
    for (auto& [type, queue] : lists)
        for (auto& entry : queue) {
            entry->outstanding = false;
            if (entry->awaited && entry->handlers.onDropped)
                dropped.push_back(std::move(entry->handlers.onDropped));
            entry->handlers = {};
        }
    return dropped;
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
    EndAll();
}

}  // namespace pelorim
