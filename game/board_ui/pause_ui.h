// The pause dialog over the running board: resume, restart, back to the lobby, the sound and
// vibration switches (stored through SettingModel), the shop and, when the purchase offer is
// allowed, the VIP subscription. Restart closes the dialog before it asks for an interstitial;
// home asks for it first and then closes. The board keeps running behind the mask. Main thread
// only.
#pragma once

#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class SettingModel;

class PauseCtrl final : public InstanceCtrl<PauseCtrl> {};
class PauseModel final : public EmptyModel {};

class PauseUI final : public BaseUI {
  public:
    PauseUI() : BaseUI("PauseUI") {}
    G002_pause::com_pause* View() const { return view_; }
    // The purchase-offer test with the Common table's two values.
    static bool IsVipOfferAllowed();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void AddListener() override;
    void RemoveListener() override;
    void ReleaseRefs() override;

  private:
    void RedrawMusic();
    void RedrawVibration();
    void RedrawVipOffer();
    G002_pause::com_pause* view_ = nullptr;
    SettingModel* model_ = nullptr;
    SubscriptionList subs_;
};

class PauseUICtrl final : public SingleViewUICtrl<PauseUI> {
  public:
    PauseUICtrl();
};

}  // namespace pelorim
