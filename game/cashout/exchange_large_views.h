// The large PayPal cards' views: the card item (`ExchangeCardItem_large`, which shows one plain
// card and drives its order life once a second while it is shown), the VIP card's item
// (`ActivityCardMissionItem`), the main screen with the card list, the e-mail screen, the
// waiting-time screen and the success screen. Each screen is opened and closed by its view
// controller (exchange_large_screens.h).
//
// Order life of a plain card: None, then (after an accepted exchange) Activation, Process,
// Verify and SendQueue, each waiting its drawn time on the server clock, sped up or made to
// succeed by the videos watched, and ending as Success or Failure; a finished card goes back to
// None once it was seen so. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/small_collections.h"
#include "framework/core/subscription.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_item.h"
#include "game/cashout/iap_exchange_views.h"
#include "game/data/shared_records.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class ActivityCardVO;
class ExchangeCardItem_day;
class Exchange_largeModel;
class ExchangeEmail_largeUICtrl;

namespace large_ui = NewMakeup_paypal;
namespace procedure_ui = NewMakeup_makeupProcedure;

class ExchangeCardItem_large final : public BaseUIItem<large_ui::com_cashCard, CardData_large_Ref> {
  public:
    static constexpr const char* TimerName = "ExchangeCardItem_large";
    static constexpr const char* FailedToast = "Does not meet the conditions, failed to send";
    static constexpr const char* SentToast = "Sent, please check the record";

    ExchangeCardItem_large() = default;
    ~ExchangeCardItem_large() override { loop_.Stop(); }
    // Binds the taps and, when none runs, starts the one-second timer (again after a Dispose).
    void Init() override;
    // Stops the timer, clears the cell's taps and drops the model; Init makes the item run again.
    void Dispose() override;
    // A CardData_large_Ref* of the save record binds the card (by its id); anything else
    // unbinds. The state shown is the card's, and the item ticks once.
    void SetData(const std::any& data) override;
    void Refresh() override;
    void Tick();
    void OnCardClick();
    void OnExchangeClick();

    // The bound card's record, looked up in the save record; null when unbound.
    CardData_large_Ref* Record() const;
    CardState_large ShownState() const { return shownState_; }
    bool TimerRunning() const { return loop_.Running(); }

  private:
    bool IsLive() const;
    // One step of the order life; true when the card changed state.
    bool Step(CardData_large_Ref& card);
    // The card enters `state`, whose clock starts now.
    void Enter(CardData_large_Ref& card, CardState_large state);
    void Finish(CardData_large_Ref& card, CardState_large state);

    int32_t cardId_ = 0;
    bool bound_ = false;
    CardState_large shownState_ = CardState_large::None;
    Exchange_largeModel* model_ = nullptr;
    OwnedLoop loop_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The VIP card: unlocked by its missions, exchanged once, without an order life.
class ActivityCardMissionItem final
    : public BaseUIItem<large_ui::com_cashCard, CardData_large_Ref> {
  public:
    ActivityCardMissionItem() = default;
    void Init() override;
    // Clears the taps it set on the cell's button.
    void Dispose() override;
    // A CardData_large_Ref* of the save record binds the card (by its id).
    void SetData(const std::any& data) override;
    void Refresh() override;
    void OnExchangeClick();
    CardData_large_Ref* Record() const;

  private:
    std::shared_ptr<const ActivityCardVO> Row() const;
    int32_t cardId_ = 0;
    bool bound_ = false;
    bool missionLooked_ = false;
    int32_t missionCondition_ = 0;
    bool hasMission_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ExchangeMain_largeUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "ExchangeMain_largeUI";
    ExchangeMain_largeUI();
    ~ExchangeMain_largeUI() override;
    large_ui::com_paypal* View() const { return view_; }
    int ItemCount();
    // The item of a list cell, as the last rendering left it; null for none.
    ExchangeCardItem_large* CardItemOf(engine::ui::UiObject* cell);
    ActivityCardMissionItem* VipItem() const { return vipItem_.get(); }
    ExchangeCardItem_day* DayItem() const { return dayItem_.get(); }
    const std::vector<int32_t>& ShownCardIds() const { return shown_; }

    void BuildList();
    void Rebuild(const std::any& = {});
    void RefreshItems(const std::any& = {});
    void UpdateFastCardRedSpot(const std::any& = {});
    void OnCardExchanged(const std::any& row);
    void DisposeItems();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void AddListener() override;
    void RemoveListener() override;
    void ReleaseRefs() override;

  private:
    void RenderItem(int index, engine::ui::UiObject* cell);
    // The cell's plain card item leaves it (the cell now shows another kind of item).
    void DropCardItem(engine::ui::UiObject* cell);
    large_ui::com_paypal* view_ = nullptr;
    Exchange_largeModel* model_ = nullptr;
    std::vector<int32_t> shown_;
    LazyDictionary<engine::ui::UiObject*, std::unique_ptr<ExchangeCardItem_large>> items_;
    std::unique_ptr<ActivityCardMissionItem> vipItem_;
    std::unique_ptr<ExchangeCardItem_day> dayItem_;
    SubscriptionList subs_;
    Subscription rebuildSub_;
};

class ExchangeEmail_largeUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "ExchangeEmail_largeUI";
    static constexpr float OverlaySeconds = 5.0f;
    ExchangeEmail_largeUI() : BaseUI(ViewName) {}
    procedure_ui::com_rewardEmail* View() const { return view_; }
    void OnEmailChanged();
    void OnSubmit();
    void OnAgreementClick();
    // While a request is out the submit button takes no taps.
    void SetSubmitEnabled(bool enabled);

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    void SubmitEmail(const std::string& email);
    ExchangeEmail_largeUICtrl* Ctrl() const;
    procedure_ui::com_rewardEmail* view_ = nullptr;
    ExchangeData_large data_;
};

class ExchangeTimeTips_largeUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "ExchangeTimeTips_largeUI";
    ExchangeTimeTips_largeUI() : BaseUI(ViewName) {}
    large_ui::com_congratulations* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;

  private:
    large_ui::com_congratulations* view_ = nullptr;
};

class ExchangeSuccess_largeUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "ExchangeSuccess_largeUI";
    ExchangeSuccess_largeUI() : BaseUI(ViewName) {}
    procedure_ui::com_rewardsSucc* View() const { return view_; }
    // The fast-card screen follows the first cash-out while it was never opened.
    static void OpenFastCardsOnce();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;

  private:
    procedure_ui::com_rewardsSucc* view_ = nullptr;
};

}  // namespace pelorim
