// The lobby: the play button, the best score and the entries to the shop, the settings, the VIP
// subscription, the PayPal cash-out and the cash-out order history, with red spots on the entries
// that have news. The board manager decides at the end of start-up whether a saved game resumes
// or the lobby shows (GameMsg::EnterGame / EnterLobby); the lobby's view controller follows those
// messages. While open the lobby holds the money bar in its lobby layout. Main thread only.
#pragma once

#include <any>
#include <memory>

#include "engine/object.h"
#include "framework/core/timer.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

namespace G001_main {
class com_main;
}

class MainUI final : public BaseUI {
  public:
    static constexpr const char* Name = "MainUI";
    static constexpr float SpotRefreshInterval = 1.0f;

    MainUI() : BaseUI(Name) {}

    void OnPlayClick();
    void OnShopClick();
    void OnSettingClick();
    void OnVipClick();
    void OnPayPalClick();
    void OnPurchaseClick();
    void OnOrderRecordClick();

    void RefreshAll();
    void RefreshBestScore();
    void RefreshOrderRecordSpot();
    void RefreshGiftsSwitch();
    void RefreshVipButton();
    void RefreshPurchaseSpot();
    void RefreshPayPalSpot();

    G001_main::com_main* View() const { return view_; }
    Timer* SpotTimer() const { return timer_.get(); }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnConstruct() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void OnUIDestroy() override;
    void AddListener() override;
    void RemoveListener() override;

  private:
    bool IsLive() const;
    void DestroyTimer();
    static bool GiftsOn();

    G001_main::com_main* view_ = nullptr;
    // A weak handle: the timer component may go with its holder object at the engine's end.
    engine::Ref<Timer> timer_;
    SubscriptionList subs_;
};

class MainUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "MainUICtrl";

    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;
    const std::shared_ptr<MainUI>& View() const { return view_; }

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    std::shared_ptr<MainUI> view_;
};

// The statistics of entering the lobby.
class MainCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "MainCtrl";

    static MainCtrl* Instance();

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    void CheckPayPalHomepage(const std::any&);
};

class MainModel final : public BaseModel {
  public:
    static constexpr const char* Name = "MainModel";

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

}  // namespace pelorim
