// The three-day track's screens: the countdown (`ExchangeDay_dayUI`), the countdown with the
// target balance (`ExchangeCondition_dayUI`), the account binding (`ExchangeAccount_dayUI`) and
// the cash-out (`ExchangeConfirm_dayUI`). Each is opened and closed by its view controller
// (exchange_day_screens.h). The two countdown screens own a one-second timer that goes with
// them; when their countdown ends (or the target is reached) they close and ask the track for
// its next screen. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/subscription.h"
#include "framework/ui/base_ui.h"
#include "game/cashout/iap_exchange_views.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace day_ui = NewMakeup_threeDay_excitation;

// What the two countdown screens share: the timer, the close and account buttons, the account
// text and page, and the end of the countdown.
class ExchangeDayCountdownUI : public BaseUI {
  public:
    static constexpr const char* TimerName = "ExchangeDay_dayUI";
    bool TimerRunning() const { return loop_.Running(); }
    void Tick();
    virtual void Refresh() = 0;

  protected:
    using BaseUI::BaseUI;
    void OnInit() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void AddListener() override;
    void RemoveListener() override { subs_.Clear(); }
    void ReleaseRefs() override;
    // Binds the close and account buttons.
    void BindButtons(engine::ui::UiButton* close, engine::ui::UiButton* account);
    void ShowAccount(engine::ui::UiTextField* text, engine::ui::UiController* page);
    virtual engine::ui::UiTextField* CountdownText() const = 0;
    virtual void OnBalanceChanged() { Refresh(); }
    // Closes this screen and lets the track open the next one.
    void MoveOn();

  private:
    OwnedLoop loop_;
    SubscriptionList subs_;
};

class ExchangeDay_dayUI final : public ExchangeDayCountdownUI {
  public:
    static constexpr const char* ViewName = "ExchangeDay_dayUI";
    static constexpr const char* DaysText =
        "How                    can you get in [color=#FF6161][size=55] {0} [/size][/color] days";
    ExchangeDay_dayUI() : ExchangeDayCountdownUI(ViewName) {}
    day_ui::com_NewMakeup_threeDay* View() const { return view_; }
    void Refresh() override;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void ReleaseRefs() override;
    engine::ui::UiTextField* CountdownText() const override;

  private:
    day_ui::com_NewMakeup_threeDay* view_ = nullptr;
};

class ExchangeCondition_dayUI final : public ExchangeDayCountdownUI {
  public:
    static constexpr const char* ViewName = "ExchangeCondition_dayUI";
    ExchangeCondition_dayUI() : ExchangeDayCountdownUI(ViewName) {}
    day_ui::com_NewMakeup_oneDay* View() const { return view_; }
    void Refresh() override;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void ReleaseRefs() override;
    engine::ui::UiTextField* CountdownText() const override;
    // Once the target is reached the cash-out may open.
    void OnBalanceChanged() override;

  private:
    day_ui::com_NewMakeup_oneDay* view_ = nullptr;
};

class ExchangeAccount_dayUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "ExchangeAccount_dayUI";
    ExchangeAccount_dayUI() : BaseUI(ViewName) {}
    day_ui::com_paypalAccount* View() const { return view_; }
    engine::ui::UiTextInput* EmailInput() const;
    engine::ui::UiTextInput* AccountInput() const;
    engine::ui::UiButton* Cover() const;
    void OnConfirm();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    void OnInputChanged();
    day_ui::com_paypalAccount* view_ = nullptr;
};

class ExchangeConfirm_dayUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "ExchangeConfirm_dayUI";
    static constexpr const char* MessageText =
        "You have earned [color=#FF6161]${0}[/color] accumulatively{1}please confirm your paypal "
        "account";
    ExchangeConfirm_dayUI() : BaseUI(ViewName) {}
    day_ui::com_paypalConfirm* View() const { return view_; }
    // The amount offered: the one cashed out, else the whole dollars of the balance.
    int32_t Amount() const { return amount_; }
    void Refresh();
    void OnConfirm();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void AddListener() override;
    void RemoveListener() override { subs_.Clear(); }
    void ReleaseRefs() override;

  private:
    void CashOut(int32_t amount);
    day_ui::com_paypalConfirm* view_ = nullptr;
    int32_t amount_ = 0;
    bool busy_ = false;
    SubscriptionList subs_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelorim
