// The base of a controller that owns one view; the module manager drives it like any controller.
// `Open` and `Close` go through the controller's open and close ids when it has them (0: none), so
// that whoever listens for the id on UICtrlMsgDispatcher does the opening; without an id the
// controller's own OnOpenUI / OnCloseUI run at once. The usual subclass adds OnOpenUI and
// OnCloseUI as listeners for its own ids in its AddListener, creates its view in OnOpenUI when
// there is none, and closes and drops it in OnCloseUI.
#pragma once

#include <any>
#include <cstdint>

#include "framework/ui/base_ctrl.h"

namespace pelorim {

class RedDotDispatcher;

class BaseUICtrl : public BaseCtrl {
  public:
    void Open(const std::any& arg = {});
    void Close(const std::any& arg = {});

    virtual uint32_t OpenMsgId() const { return 0; }
    virtual uint32_t CloseMsgId() const { return 0; }

  protected:
    virtual void OnOpenUI(const std::any& arg) = 0;
    virtual void OnCloseUI(const std::any& arg) = 0;

    // The base references, then the badge dispatcher (made, with its stored record, on first use).
    void FetchRefs() override;
    // The base references, then the badge dispatcher.
    void ReleaseRefs() override;

    RedDotDispatcher* redDotDispatcher() const { return redDotDispatcher_; }

  private:
    RedDotDispatcher* redDotDispatcher_ = nullptr;
};

}  // namespace pelorim
