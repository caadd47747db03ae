// The order history's model and controller: booking records and the status rules.
#include "game/cashout/exchange_record.h"

#include <exception>
#include <utility>

#include "engine/ui/ui_package.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/cashout/redeem_request.h"
#include "game/data/preferences_mgr.h"
#include "game/lobby/main_feature_queries.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// Ordinary records walk the first three statuses only; the fourth, "Successfully", is the
// status of a sent special record.
constexpr int kOrdinaryStatuses = 3;
constexpr int kSuccessIndex = 3;

constexpr engine::Color Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

int64_t Now() {
    return TimeMgr::Instance()->GetServerUnixSeconds();
}

ExchangeRecordCtrl*& RecordCtrlSlot() {
    return EngineSlot<ExchangeRecordCtrl, ExchangeRecordCtrl*>();
}

const CardData_large_Ref* LargeCardOf(const std::any& arg) {
    if (const auto* card = std::any_cast<CardData_large_Ref>(&arg)) return card;
    if (const auto* shared = std::any_cast<std::shared_ptr<CardData_large_Ref>>(&arg))
        return shared->get();
    if (const auto* shared = std::any_cast<std::shared_ptr<const CardData_large_Ref>>(&arg))
        return shared->get();
    if (const auto* raw = std::any_cast<CardData_large_Ref*>(&arg)) return *raw;
    return nullptr;
}

}  // namespace

// ---- ExchangeRecordModel

ExchangeRecordModel::ExchangeRecordModel()
    : dayThresholds_{1, 2, 29, 30},
      statusTexts_{"Processing", "under review", "Release queue", "Successfully"},
      statusColors_{Rgb(252, 93, 93), Rgb(239, 242, 75), Rgb(239, 242, 75), Rgb(74, 214, 64)} {}

void ExchangeRecordModel::OnInit() {
    prefs_ = PreferencesMgr::Instance();
}

void ExchangeRecordModel::OnDispose() {
    prefs_ = nullptr;
}

void ExchangeRecordModel::AddListener() {
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    for (uint32_t id : {UICtrlMsg::ExchangeRecordRequest2, UICtrlMsg::ExchangeRecordRequest1,
                        UICtrlMsg::ExchangeRecordRequest3})
        subs_ += ui->Subscribe(id, AnyListener(this, &ExchangeRecordModel::OnRedeemRecorded));
    subs_ += ui->Subscribe(UICtrlMsg::ExchangeCardChanged,
                           AnyListener(this, &ExchangeRecordModel::OnCardFinished));
}

void ExchangeRecordModel::RemoveListener() {
    subs_.Clear();
}

int32_t ExchangeRecordModel::GetDayNumber(const ExchangeRecord& record, int64_t t) {
    return static_cast<int32_t>((t - record.exchangeTime) / DaySeconds + 1);
}

int32_t ExchangeRecordModel::GetDayNumber(const ExchangeRecord& record) const {
    return GetDayNumber(record, Now());
}

int64_t ExchangeRecordModel::GetNextStatusTime(const ExchangeRecord& record, int64_t t) const {
    const int32_t day = GetDayNumber(record, t);
    for (int i = 0; i < kOrdinaryStatuses; ++i)
        if (dayThresholds_[i] > day)
            return record.exchangeTime + (dayThresholds_[i] - 1) * DaySeconds;
    return t;
}

bool ExchangeRecordModel::AdvanceNextStatusTime(ExchangeRecord& record) const {
    if (record.isSpecial) return false;
    const int64_t now = Now();
    const int64_t cap = now + (LastDay - 1) * DaySeconds;
    if (record.nextStatusTime >= cap || record.nextStatusTime >= now) return false;
    bool moved = false;
    int64_t step = record.nextStatusTime;
    while (step < now) {
        step = GetNextStatusTime(record, step);
        if (step <= record.nextStatusTime) {
            // No status left: nothing to look at again for a long while.
            record.nextStatusTime = cap;
            break;
        }
        record.nextStatusTime = step;
        moved = true;
    }
    return moved;
}

void ExchangeRecordModel::AdvanceStored(ExchangeRecord& record) {
    if (!prefs_) {
        AdvanceNextStatusTime(record);
        return;
    }
    for (ExchangeRecord& stored : prefs_->GetExchangeRecords()) {
        if (!(stored == record)) continue;
        const bool save = AdvanceNextStatusTime(stored);
        record = stored;
        if (save) prefs_->SaveExchangeRecords();
        return;
    }
    // Already pruned from the stored list: only the shown copy moves on.
    AdvanceNextStatusTime(record);
}

int ExchangeRecordModel::StatusIndex(const ExchangeRecord& record) const {
    const int32_t day = GetDayNumber(record);
    int index = -1;
    for (int i = 0; i < kOrdinaryStatuses; ++i)
        if (dayThresholds_[i] <= day) index = i;
    return index;
}

std::string ExchangeRecordModel::GetStatusText(const ExchangeRecord& record) const {
    if (record.isSpecial)
        return record.exchangeTime == -1 ? FailedText : statusTexts_[kSuccessIndex];
    const int index = StatusIndex(record);
    return index < 0 ? std::string() : statusTexts_[index];
}

engine::Color ExchangeRecordModel::GetStatusColor(const ExchangeRecord& record) const {
    if (record.isSpecial)
        return record.exchangeTime == -1 ? statusColors_[0] : statusColors_[kSuccessIndex];
    const int index = StatusIndex(record);
    return index < 0 ? kGrey : statusColors_[index];
}

std::string ExchangeRecordModel::GetIconItem(int32_t cardType) {
    switch (cardType) {
        case 1:
            return "img_googlePlay";
        case 2:
            return "img_paypal";
        case 3:
            return "img_amozom";
        case 4:
            return "img_playStation";
        case 5:
            return "img_steam";
        case 6:
            return "img_xBox";
        case 7:
            return "img_apple";
        default:
            return {};
    }
}

std::string ExchangeRecordModel::GetIconUrl(const ExchangeRecord& record) {
    const std::string item = GetIconItem(record.CardType);
    return item.empty() ? item : engine::ui::UiPackage::GetItemURL(Package, item);
}

bool ExchangeRecordModel::IsRecordDone(const ExchangeRecord& record) const {
    // Special records have no last day: they stay for good.
    if (!record.IsCanShow()) return true;
    return !record.isSpecial && GetDayNumber(record) > LastDay;
}

void ExchangeRecordModel::OnRedeemRecorded(const std::any& arg) {
    const RedeemRequest* request = RedeemRequestOf(arg);
    if (!request || !prefs_) return;
    ExchangeRecord record;
    record.CardType = request->cardType;
    record.amount = request->amount;
    record.email = request->email;
    record.exchangeTime = Now();
    record.nextStatusTime = GetNextStatusTime(record, record.exchangeTime);
    prefs_->SetNewExchangeRecord(true);
    prefs_->GetExchangeRecords().push_back(std::move(record));
    prefs_->SaveExchangeRecords();
    Announce();
}

void ExchangeRecordModel::OnCardFinished(const std::any& arg) {
    const CardData_large_Ref* card = LargeCardOf(arg);
    if (!card || !prefs_) return;
    ExchangeRecord record;
    record.CardType = static_cast<int32_t>(CardType_Common::PayPalCard);
    record.amount = static_cast<float>(card->CardCount());
    record.email = card->email;
    record.exchangeTime = card->State() == CardState_large::Success ? card->exchangeTime : -1;
    record.isSpecial = true;
    record.nextStatusTime = 0;
    prefs_->SetNewExchangeRecord(true);
    prefs_->GetSpecialRecords().push_back(std::move(record));
    prefs_->SaveSpecialRecords();
    Announce();
}

void ExchangeRecordModel::Announce() {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeRecordsChanged);
}

// ---- ExchangeRecordCtrl

ExchangeRecordCtrl* ExchangeRecordCtrl::Instance() {
    return RecordCtrlSlot();
}

void ExchangeRecordCtrl::OnInit() {
    RecordCtrlSlot() = this;
    model_ = dynamic_cast<ExchangeRecordModel*>(
        ModuleMgr::Instance()->GetModel(ExchangeRecordModel::Name));
    LobbyFeatureQueries::Current().hasOrderRecordSpot = [] {
        const ExchangeRecordCtrl* ctrl = Instance();
        return ctrl && ctrl->CheckRedSpot();
    };
}

void ExchangeRecordCtrl::OnDispose() {
    if (RecordCtrlSlot() == this) {
        RecordCtrlSlot() = nullptr;
        LobbyFeatureQueries::Current().hasOrderRecordSpot = nullptr;
    }
    model_ = nullptr;
}

bool ExchangeRecordCtrl::CheckRedSpot() const {
    PreferencesMgr* prefs = model_ ? model_->Prefs() : nullptr;
    if (!prefs) return false;
    try {
        const int64_t now = Now();
        for (const ExchangeRecord& record : prefs->GetExchangeRecords())
            if (!record.isSpecial && record.IsCanShow() && record.nextStatusTime < now &&
                !model_->IsRecordDone(record))
                return true;
        return prefs->GetNewExchangeRecord();
    } catch (const std::exception& e) {
        LogUtil::Log(std::string("ExchangeRecordCtrl.CheckRedSpot :") + e.what());
        return false;
    }
}

}  // namespace pelorim
