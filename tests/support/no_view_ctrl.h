// A view controller that owns no view of its own: tests open a stand-in view through it.
#pragma once

#include <any>

#include "framework/ui/base_ui_ctrl.h"

namespace pelorim::test {

class NoViewCtrl final : public BaseUICtrl {
  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void OnOpenUI(const std::any&) override {}
    void OnCloseUI(const std::any&) override {}
};

}  // namespace pelorim::test
