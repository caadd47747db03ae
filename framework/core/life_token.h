// Whether an object is still there after a call that can end it. A dispatch whose listener drops
// the object's owner, a close that disposes a view, a step that clears the list it runs from: the
// code that makes such a call takes a watch first and, once the call returns, touches nothing of
// the object unless the watch still reads alive.
//
//   const LifeToken::Watch alive = life_.watch();
//   UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::DayCardClicked);
//   if (!alive) return;  // the listener freed this item: not one member more
//
// The rule is the same everywhere: a callback that may end its own object checks a watch after
// the call; the owner does not keep the object alive for it. A token ends with its owner; `Renew`
// ends the watches taken so far while the owner stays (a view closed, a list of steps cleared).
// A copied owner gets a token of its own. Main thread only.
#pragma once

#include <memory>
#include <utility>

namespace pelorim {

class LifeToken {
  public:
    class Watch {
      public:
        Watch() = default;
        bool Alive() const { return !flag_.expired(); }
        explicit operator bool() const { return Alive(); }

      private:
        friend class LifeToken;
        explicit Watch(std::weak_ptr<const char> flag) : flag_(std::move(flag)) {}
        std::weak_ptr<const char> flag_;
    };

    LifeToken() : flag_(std::make_shared<const char>('\0')) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    ~LifeToken() = default;

    Watch watch() const { return Watch(flag_); }
    void Renew() { flag_ = std::make_shared<const char>('\0'); }

  private:
    std::shared_ptr<const char> flag_;
};

}  // namespace pelorim
