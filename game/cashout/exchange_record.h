// The cash-out order history. Ordinary records are booked when a redeem is recorded (UICtrlMsg
// 20003, 20004, 20005 with a `RedeemRequest`) and move on by days since the redeem: "Processing"
// on day 1, "under review" to day 28, "Release queue" from day 29; the open history drops them
// after day 30. No server status backs a payout's completion, so an ordinary record never claims
// "Successfully": only special records (a large or three-day card that ended its order life,
// UICtrlMsg 110011) show "Successfully" or, when it failed, "Failed", and they stay for good.
// The lobby's badge (`ExchangeRecordCtrl::CheckRedSpot`) lights for a new record or an ordinary
// record whose status moved on since the history showed it. All times are server seconds. Main
// thread only.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "framework/core/small_collections.h"
#include "framework/core/subscription.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_item.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/iap_exchange_views.h"
#include "game/data/shared_records.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class PreferencesMgr;
struct RedeemRequest;

namespace record_ui = G010_orderRecord;

class ExchangeRecordModel final : public BaseModel {
  public:
    static constexpr const char* Name = "ExchangeRecordModel";
    static constexpr const char* Package = "G010_orderRecord";
    static constexpr int64_t DaySeconds = 86400;
    // The last day an ordinary record is shown; the open history drops it after that day.
    static constexpr int32_t LastDay = 30;
    static constexpr const char* FailedText = "Failed";

    ExchangeRecordModel();

    // The day of `t` counted from the redeem, the redeem's own day being day 1.
    static int32_t GetDayNumber(const ExchangeRecord& record, int64_t t);
    int32_t GetDayNumber(const ExchangeRecord& record) const;
    // The start of the first status day after the day `t` falls on; `t` when none is left.
    int64_t GetNextStatusTime(const ExchangeRecord& record, int64_t t) const;
    // Moves the record's next status time past the present; true when the stored records
    // should be saved.
    bool AdvanceNextStatusTime(ExchangeRecord& record) const;
    // The same for the stored record equal to `record` (which then gets its new value), saving
    // the stored records when it moved.
    void AdvanceStored(ExchangeRecord& record);
    std::string GetStatusText(const ExchangeRecord& record) const;
    engine::Color GetStatusColor(const ExchangeRecord& record) const;
    // The icon's item name in the package, empty for a card type outside 1 to 7.
    static std::string GetIconItem(int32_t cardType);
    static std::string GetIconUrl(const ExchangeRecord& record);
    bool IsRecordDone(const ExchangeRecord& record) const;

    // UICtrlMsg 20003 / 20004 / 20005: a new ordinary record of the redeem.
    void OnRedeemRecorded(const std::any& request);
    // UICtrlMsg 110011: a new special record of the finished card.
    void OnCardFinished(const std::any& card);

    PreferencesMgr* Prefs() const { return prefs_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void RemoveListener() override;

  private:
    // The status index of an ordinary record's day; -1 before day 1.
    int StatusIndex(const ExchangeRecord& record) const;
    void Announce();

    std::array<int32_t, 4> dayThresholds_{};
    std::array<std::string, 4> statusTexts_;
    std::array<engine::Color, 4> statusColors_{};
    PreferencesMgr* prefs_ = nullptr;
    SubscriptionList subs_;
};

class ExchangeRecordCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "ExchangeRecordCtrl";
    static ExchangeRecordCtrl* Instance();
    bool CheckRedSpot() const;
    ExchangeRecordModel* Model() const { return model_; }

  protected:
    void OnInit() override;
    void OnDispose() override;

  private:
    ExchangeRecordModel* model_ = nullptr;
};

class ExchangeRecordItem final : public BaseUIItem<record_ui::com_cardStatus, ExchangeRecord> {
  public:
    static constexpr const char* TimerName = "ExchangeRecordItem";
    ~ExchangeRecordItem() override { loop_.Stop(); }
    void Init() override;
    void Dispose() override;
    void Refresh() override;
    void Tick();
    bool TimerRunning() const { return loop_.Running(); }
    // At most the first 4 characters of the local part, "***@" and the domain; an address
    // without an at sign is kept whole.
    static std::string MaskEmail(const std::string& email);

  private:
    void ShowStatus();
    ExchangeRecordModel* model_ = nullptr;
    OwnedLoop loop_;
};

class ExchangeRecordUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "ExchangeRecordUI";
    ExchangeRecordUI();
    record_ui::com_orderRecord* View() const { return view_; }
    const std::vector<std::shared_ptr<ExchangeRecord>>& Shown() const { return shown_; }
    ExchangeRecordItem* ItemOf(engine::ui::UiObject* cell);
    bool TimerRunning() const { return loop_.Running(); }
    // Drops the ordinary records past their last day; the list is rebuilt when one went.
    void PruneDone();
    void RefreshList();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;

  private:
    void RenderItem(int index, engine::ui::UiObject* cell);
    void DisposeItems();
    record_ui::com_orderRecord* view_ = nullptr;
    ExchangeRecordModel* model_ = nullptr;
    OwnedLoop loop_;
    LazyDictionary<engine::ui::UiObject*, std::unique_ptr<ExchangeRecordItem>> items_;
    std::vector<std::shared_ptr<ExchangeRecord>> shown_;
};

class ExchangeRecordUICtrl final : public SingleViewUICtrl<ExchangeRecordUI> {
  public:
    static constexpr const char* Name = "ExchangeRecordUICtrl";
    ExchangeRecordUICtrl();
};

}  // namespace pelorim
