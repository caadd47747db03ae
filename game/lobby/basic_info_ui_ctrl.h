// The basic-info strip: an alternative top strip of balances (diamonds, cash with its currency,
// coins, level, the Google Play card reward) with shortcuts into the redeem store and the
// invitations. The feature switch BasicInfoOn keeps it off as shipped: its controller then never
// listens and the money bar is the only balance strip. With the switch on it opens when the scene
// shows, redraws each balance on its change message (dropping balance redraws while a reward
// animation plays) and tells the reward fly-in where its balances sit. Every part is optional.
// Main thread only.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "engine/ui/ui_object.h"
#include "engine/ui/ui_widgets.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

namespace CS609_basicInfo {
class com_basicInfo;
}

class BasicInfoUI : public BaseUI {
  public:
    static constexpr const char* Name = "BasicInfoUI";
    // How long after a click on the redeem shortcut the gift-exchange page keeps its state.
    static constexpr int64_t kRedeemTitleQuietSeconds = 43200;

    // The parts; null when the bound component does not provide one.
    engine::ui::UiController* giftsPage = nullptr;
    engine::ui::UiObject* diamondIcon = nullptr;
    engine::ui::UiButton* diamondButton = nullptr;
    engine::ui::UiTextField* diamondText = nullptr;
    engine::ui::UiButton* cashButton = nullptr;
    engine::ui::UiTextField* cashText = nullptr;
    engine::ui::UiTextField* currencyText = nullptr;
    engine::ui::UiButton* redeemButton = nullptr;
    engine::ui::UiController* giftExchange = nullptr;
    engine::ui::UiObject* coinIcon = nullptr;
    engine::ui::UiButton* coinButton = nullptr;
    engine::ui::UiTextField* coinText = nullptr;
    engine::ui::UiObject* cashIcon = nullptr;
    engine::ui::UiProgressBar* levelBar = nullptr;
    engine::ui::UiTextField* levelText = nullptr;
    engine::ui::UiTextField* googlePlayText = nullptr;
    engine::ui::UiController* googlePlayPage = nullptr;
    engine::ui::UiButton* extraButton1 = nullptr;
    engine::ui::UiButton* extraButton2 = nullptr;

    void RefreshDiamonds();
    void RefreshCoins();
    void RefreshCash();
    void RefreshLevel();
    void RefreshGooglePlay();
    void RefreshGiftsPage();
    // Tells the reward fly-in where the balances sit (CtrlMsg ApplyMoneyBarLayout with a
    // MoneyBarLayout): each text with its icon's origin in UI-root coordinates (zero for a missing
    // icon). The texts go as weak handles, so a fly-in after the strip closed finds none.
    void SendFlyTargets();
    // The root as its binding class; null when the root is of another class.
    CS609_basicInfo::com_basicInfo* Root() const { return root_; }

  protected:
    BasicInfoUI() : BaseUI(Name) {}
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;

  private:
    void OnDiamondClick();
    void OnRedeemClick();

    CS609_basicInfo::com_basicInfo* root_ = nullptr;
};

// The strip the controller makes: binds its parts from the nested "com_propertyInfo" of
// "com_basicInfo": the gifts page (controller 0), the diamond icon, button and text (children 7,
// 8, 9), the redeem shortcut (10), the currency text (13) and the cash button and text (14, 15).
class BasicInfoUIImpl final : public BasicInfoUI {
  public:
    BasicInfoUIImpl() = default;

  protected:
    void OnBindView() override;
};

class BasicInfoUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "BasicInfoUICtrl";

    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;
    const std::shared_ptr<BasicInfoUI>& View() const { return view_; }

    void Init() override;
    void Dispose() override;

  protected:
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    // A balance redraw, dropped while a reward animation plays.
    template <class F>
    void Balance(F redraw);

    std::shared_ptr<BasicInfoUI> view_;
};

}  // namespace pelorim
