// Reward number tips: a short floating text ("Universal x1") that plays its animation and goes by
// itself. UICtrlMsg::OpenRewardTipUI with a text queues it; a pump every 0.1 s starts the oldest
// queued tip once at least 0.3 s have passed since the last one started, so several may be on
// screen at once, each closing when its own animation ends. Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/timer.h"
#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class RewardTipUI final : public BaseUI {
  public:
    RewardTipUI() : BaseUI("RewardTipUI") {}
    G009_number::com_number* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    G009_number::com_number* view_ = nullptr;
};

class RewardTipUICtrl final : public BaseUICtrl {
  public:
    static constexpr float PumpInterval = 0.1f;
    static constexpr float MinGap = 0.3f;
    ~RewardTipUICtrl() override;
    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;

    const std::deque<std::string>& Pending() const { return pending_; }
    const std::vector<std::shared_ptr<RewardTipUI>>& OpenTips() const { return openTips_; }
    bool HasPumpTimer() const { return pumpTimer_ != nullptr; }
    float NextShowTime() const { return nextShowTime_; }
    void Pump();

  protected:
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    std::deque<std::string> pending_;
    std::vector<std::shared_ptr<RewardTipUI>> openTips_;
    TimerRecordPtr pumpTimer_;
    float nextShowTime_ = 0;
};

}  // namespace pelorim
