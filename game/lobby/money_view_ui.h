// The money bar: the strip at the top of the screen with the player's diamonds and PayPal
// balance, above the lobby, the in-game top bar and the shop. It opens once when start-up creates
// the world and stays open; the screens that host it announce their opening and closing with
// UICtrlMsg::SetMoneyLayout, and the bar shows the layout page of the one that wins (shop over
// top bar over lobby). PayPalBalanceAnim animates a fall of the balance on the bar and hands a
// rise to the reward fly-in. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/ui/ui_widgets.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"
#include "game/data/shared_records.h"

namespace pelorim {

namespace G001_main {
class com_top;
}

class MoneyViewUI final : public BaseUI {
  public:
    static constexpr const char* Name = "MoneyViewUI";
    // The binding's layout pages.
    static constexpr int LobbyPage = 0;
    static constexpr int ShopPage = 1;
    static constexpr int TopBarPage = 2;

    MoneyViewUI() : BaseUI(Name) {}

    void OnLayoutChanged(const std::any& arg);
    void ApplyLayout();
    void RefreshAll();
    void RefreshPayPalVisible();
    void RefreshDiamonds();
    void RefreshPayPal();
    void RefreshRedSpot();
    void OnPayPalClick();

    // The bit set of MoneyLayoutStyle values of the hosting screens that are open.
    int32_t LayoutSet() const { return layoutSet_; }
    G001_main::com_top* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnUIDestroy() override { view_ = nullptr; }
    void AddListener() override;
    void RemoveListener() override;

  private:
    bool Has(MoneyLayoutStyle style) const {
        return (layoutSet_ & static_cast<int32_t>(style)) != 0;
    }

    G001_main::com_top* view_ = nullptr;
    int32_t layoutSet_ = 0;
    SubscriptionList subs_;
};

class MoneyViewUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "MoneyViewUICtrl";

    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;
    const std::shared_ptr<MoneyViewUI>& View() const { return view_; }

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    std::shared_ptr<MoneyViewUI> view_;
};

class MoneyViewCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "MoneyViewCtrl";
    static MoneyViewCtrl* Instance();

  protected:
    void OnInit() override;
    void OnDispose() override;
};

class MoneyViewModel final : public BaseModel {
  public:
    static constexpr const char* Name = "MoneyViewModel";

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

// The PayPal balance counting on the money bar.
class PayPalBalanceAnim {
  public:
    static constexpr float CountSeconds = 2.0f;
    static constexpr float RestoreDelay = 0.5f;
    static constexpr const char* MaskName = "UIMask";
    static constexpr float MaskSize = 5000;

    // A rise goes to the reward fly-in. Otherwise (a fall, or 0) the bar's PayPal part is lifted
    // into the System layer over a dark mask and counts from the balance to balance + amount in
    // 2 s; then the callback runs, and 0.5 s later (unscaled) the part goes back and the mask
    // goes. Without an open bar only the callback runs.
    static void ShowPPAnim(std::function<void()> callback, float amount);
    // The same with the caller's mask laid under the part in place of the bar's own (none: the
    // bar's own).
    static void ShowPPAnim(std::function<void()> callback, float amount,
                           std::shared_ptr<engine::ui::UiGraph> mask);
};

}  // namespace pelorim
