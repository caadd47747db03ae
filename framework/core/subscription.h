// A scoped subscription: the handle removes its listener when it is reset, reassigned or
// destroyed, so an object that holds one for its lifetime can never be reached by a dispatch after
// it is gone. The handle knows whether its dispatcher still exists: one that outlives its
// dispatcher (an engine's state is destroyed newest first) lets go quietly.
//
//   subs_ += AppMsgDispatcher::Instance()->Subscribe(AppMsg::NetClosed,
//                                                      AnyListener(this, &Ctrl::OnClosed));
//
// Move-only: two handles must not remove one listener twice.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pelorim {

class Subscription {
  public:
    Subscription() = default;
    // `alive` reads true while the dispatcher exists; `remove` takes the listener out.
    Subscription(std::weak_ptr<const bool> alive, std::function<void()> remove)
        : alive_(std::move(alive)), remove_(std::move(remove)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : alive_(std::move(other.alive_)), remove_(std::exchange(other.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            alive_ = std::move(other.alive_);
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Removes the listener now (when its dispatcher still exists); afterwards the handle is empty.
    void Reset() {
        auto remove = std::exchange(remove_, nullptr);
        if (remove && !alive_.expired()) remove();
        alive_.reset();
    }
    // Whether the handle still holds a listener whose dispatcher exists.
    bool active() const { return remove_ && !alive_.expired(); }

  private:
    std::weak_ptr<const bool> alive_;
    std::function<void()> remove_;
};

// Several subscriptions that end together (a module's, a view's).
class SubscriptionList {
  public:
    SubscriptionList() = default;
    SubscriptionList(const SubscriptionList&) = delete;
    SubscriptionList& operator=(const SubscriptionList&) = delete;
    ~SubscriptionList() { Clear(); }

    SubscriptionList& operator+=(Subscription sub) {
        subs_.push_back(std::move(sub));
        return *this;
    }
    // Removes every listener, newest first.
    void Clear() {
        while (!subs_.empty()) {
            Subscription last = std::move(subs_.back());
            subs_.pop_back();
        }
    }
    size_t size() const { return subs_.size(); }

  private:
    std::vector<Subscription> subs_;
};

}  // namespace pelorim
