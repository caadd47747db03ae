/*
 * Works out card missions, balances and card states from the player's current data, and builds the
 * texts and keys that go with them. Mission checks all pass through GetMissionProgress, whose
 * result is compared with the row's AchieveCondition; GetCardState then combines them with the
 * gifts switch, the card type and the balance. Nothing is cached between calls except per-engine
 * state: the two invite id lists and a replaceable source of subscription days.
 */
#include "game/cashout/card_helper.h"

#include <algorithm>
#include <utility>

#include "engine/format.h"
#include "engine/ui/ui_stage.h"
#include "framework/core/engine_state.h"
#include "framework/net/channel.h"
#include "framework/net/info_model.h"
#include "framework/ui/module_mgr.h"
#include "game/cashout/iap_card_rules.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/reward_helper.h"
#include "game/data/vo_tables.gen.h"
#include "game/platform/iap_ctrl.h"
#include "game/platform/interstitial_ctrl.h"

namespace pelorim {

namespace {

// The redeemed list is rebuilt on every query, while the submitted list is handed out for callers
// to change and is never cleared here.
struct InviteIds {
    std::vector<int32_t> redeemed;
    std::vector<int32_t> submitted;
};
InviteIds& Ids() {
    return PerEngine<InviteIds>();
}

struct SubscribeDaysKey {};
// Empty until SetSubscribeDaysSource fills it; an empty source makes GetMissionProgress fall back
// to PurchaseSubscribeDays.
CardHelper::SubscribeDaysSource& SubscribeDays() {
    return EngineSlot<SubscribeDaysKey, CardHelper::SubscribeDaysSource>();
}

// The first subscription row of the purchases: the VIP subscription.
int32_t PurchaseSubscribeDays() {
    // Without the purchase controller, a subscription row id or the row itself, the count is 0,
    // which reads as no subscription.
    IAPCtrl* iap = IAPCtrl::Instance();
    if (!iap || iap->GetSubscribeRowIds().empty()) return 0;
    const IAPVO* row = iap->GetIAPRow(iap->GetSubscribeRowIds().front());
    return row ? iap->GetCurrSubscribeDays(IAPCtrl::GetProductId(*row)) : 0;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Gives null for an id the table does not have, so callers must check the result.
std::shared_ptr<const ActivityCardMissionVO> MissionRow(int32_t id) {
    ActivityCardMissionVOModel* table = ActivityCardMissionVOModel::Instance();
    return table->HasId(id) ? table->GetVO(id) : nullptr;
}

}  // namespace

// The value's unit depends on the type: days, videos, a level, or 0 and 1 for VIP. An unknown
// type, like missing login data, gives 0.
int32_t CardHelper::GetMissionProgress(int32_t missionType) {
    switch (static_cast<CardMissionType>(missionType)) {
        case CardMissionType::ContinuousLoginDays: {
            const proto::S2C_reg_login_data* login = PlayerFacade::Instance()->GetLoginData();
            return login ? login->login_days : 0;
        }
        case CardMissionType::AdCount:
            return PreferencesMgr::Instance()->GetWatchAdCount();
        case CardMissionType::PlayerLevel:
            return PreferencesMgr::Instance()->GetLevel();
        case CardMissionType::VIP:
            return AdOnCloseHelper::IsVip() ? 1 : 0;
        case CardMissionType::VIPDay: {
            const SubscribeDaysSource& source = SubscribeDays();
            // The progress is one less than the reported day count and never negative: 0 and 1
            // both give 0, and 8 gives 7.
            return std::max(0, (source ? source() : PurchaseSubscribeDays()) - 1);
        }
    }
    return 0;
}

int32_t CardHelper::GetMissionProgress(const ActivityCardMissionVO& mission) {
    return GetMissionProgress(mission.MissionType);
}

// A mission id without a table row counts as not reached, so one such id keeps the whole card
// locked.
bool CardHelper::IsMissionReached(int32_t missionId) {
    std::shared_ptr<const ActivityCardMissionVO> row = MissionRow(missionId);
    return row && GetMissionProgress(*row) >= row->AchieveCondition;
}

// A card with an empty mission list passes, since there is nothing left to reach.
bool CardHelper::AreMissionsReached(const ActivityCardVO& card) {
    return std::all_of(card.MissionIDArray.begin(), card.MissionIDArray.end(),
                       [](int32_t id) { return IsMissionReached(id); });
}

int32_t CardHelper::GetMissionType(const ActivityCardMissionVO& mission) {
    return mission.MissionType;
}

std::string CardHelper::GetMissionTemplate(const ActivityCardMissionVO& mission) {
    switch (static_cast<CardMissionType>(mission.MissionType)) {
        case CardMissionType::ContinuousLoginDays:
            return "Continuous login  [color=#FFF25E][size=25]{N}[/size][/color]  days";
        case CardMissionType::AdCount:
            return "Receive  [color=#FFF25E][size=25]{N}[/size][/color]  video rewards";
        case CardMissionType::VIP:
            return "Become a VIP [color=#FFF25E][size=25]{N}[/size][/color]";
        case CardMissionType::VIPDay:
            return "Use VIP function for [color=#FFF25E][size=25]{N}[/size][/color] consecutive "
                   "days";
        // The player level, like any unlisted type, takes its text from the table row instead of a
        // fixed template.
        case CardMissionType::PlayerLevel:
            break;
    }
    return mission.MissionDesc;
}

std::string CardHelper::ColorByReached(bool reached, const std::string& text) {
    return (reached ? "[color=#53ff3b]" : "[color=#ff2e2e]") + text + "[/color]";
}

// With a condition of 7, a progress of 3 puts a red "3/7" in place of {N} and a progress of 7 a
// green "7/7". Progress is not capped, so 9 shows as "9/7". A table text without {N} comes back
// unchanged.
std::string CardHelper::GetMissionText(const ActivityCardMissionVO& mission) {
    std::string text = GetMissionTemplate(mission);
    const int32_t progress = GetMissionProgress(mission);
    const std::string value =
        ColorByReached(progress >= mission.AchieveCondition,
                       engine::Format("{0}/{1}", progress, mission.AchieveCondition));
    ReplaceAll(text, "{N}", value);
    return text;
}

// A balance equal to the denomination is enough.
bool CardHelper::IsBalanceEnough(const ActivityCardVO& card) {
    return PlayerFacade::Instance()->GetPayPalBalance() >=
           static_cast<float>(card.CardDenomination);
}

bool CardHelper::IsBalanceEnough(const FastCardVO& card) {
    return PlayerFacade::Instance()->GetPayPalBalance() >= IAPCardRules::GetCardValue(card);
}

// Ignores the balance and the card type, so a card can be unlocked here while GetCardState still
// reports Currency_Invaild.
bool CardHelper::IsCardUnlocked(const ActivityCardVO& card) {
    return PlayerFacade::Instance()->IsGiftsSwitchOn() && AreMissionsReached(card);
}

CardState_Common CardHelper::GetCardState(const ActivityCardVO& card) {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn()) return CardState_Common::Condition_Invalid;
    if (card.CardType != static_cast<int32_t>(CardType_Common::PayPalCard))
        return CardState_Common::Condition_Invalid;
    // The balance is tested before the missions, so a card that fails both reports
    // Currency_Invaild. Condition_Invalid therefore covers the switch being off, another card
    // type, or unreached missions with enough balance.
    if (!IsBalanceEnough(card)) return CardState_Common::Currency_Invaild;
    return AreMissionsReached(card) ? CardState_Common::Available
                                    : CardState_Common::Condition_Invalid;
}

bool CardHelper::IsVipCard(const ActivityCardVO& card) {
    return card.cardType_1 == 2;
}

bool CardHelper::HasExchanged(const ActivityCardVO& card) {
    const auto& counts = PreferencesMgr::Instance()->GetExchangeCountDic();
    auto it = counts.find(card.id);
    // An entry with a count of 0 is treated like no entry at all.
    return it != counts.end() && it->second > 0;
}

std::string CardHelper::GetOutputKind(int32_t outputCardType) {
    switch (outputCardType) {
        case 1:
            return "PP";
        case 2:
            return "PP_SUB";
        case 3:
            return "PP_ACT";
        case 4:
            return "PP_IAP";
        // Unknown types give an empty string, so callers can tell that there is no kind.
        default:
            return {};
    }
}

std::string CardHelper::GetOutputKind(const FastCardVO& card) {
    return GetOutputKind(card.OutputCardType);
}

std::string CardHelper::GetOutputKind(const ActivityCardVO& card) {
    return GetOutputKind(card.OutputCardType);
}

// The sub type matters only for PayPal cards, where anything but 1 or 2 gives an empty key; the
// other card types ignore it.
std::string CardHelper::GetGiftCardKey(int32_t cardType, int32_t subType) {
    switch (static_cast<CardType_Common>(cardType)) {
        case CardType_Common::GooglePlayCard:
            return "google";
        case CardType_Common::PayPalCard:
            if (subType == 1) return "paypal";
            if (subType == 2) return "ppgold";
            return {};
        case CardType_Common::AmazonCard:
            return "amazon";
        case CardType_Common::PlayStationCard:
            return "playStation";
        case CardType_Common::SteamCard:
            return "steam";
        case CardType_Common::XBoxCard:
            return "xBox";
        case CardType_Common::ITuens:
            return "iTuens";
    }
    return {};
}

std::string CardHelper::FormatHms(int64_t seconds) {
    // Negative times show as 00:00:00. Hours do not wrap at a day: 90061 seconds gives 25:01:01.
    seconds = std::max<int64_t>(seconds, 0);
    return engine::Format("{0:d2}:{1:d2}:{2:d2}", seconds / 3600, seconds % 3600 / 60,
                          seconds % 60);
}

int64_t CardHelper::GetNowSeconds() {
    return IAPCardRules::GetNowSeconds();
}

DateTime CardHelper::GetNowDate() {
    return IAPCardRules::GetNowDate();
}

// The returned reference is to one shared list that each call clears and refills, so a caller that
// needs the ids beyond the next call must copy them. If any part of the player info is absent, the
// list is empty.
const std::vector<int32_t>& CardHelper::GetRedeemedInviteIds() {
    std::vector<int32_t>& ids = Ids().redeemed;
    ids.clear();
    auto* info = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
    if (!info || !info->infoData.basic || !info->infoData.basic->REDEEM_INVITEs) return ids;
    const auto& list = info->infoData.basic->REDEEM_INVITEs->INVITE;
    if (!list) return ids;
    for (const auto& entry : *list)
        if (entry) ids.push_back(entry->id);
    return ids;
}

// Returns the stored list itself, so ids a caller adds are seen by every later caller on the same
// engine.
std::vector<int32_t>& CardHelper::SubmittedInviteIds() {
    return Ids().submitted;
}

void CardHelper::ShowPPAnim(std::function<void()> callback, float amount) {
    // For a zero or negative amount the callback is dropped without being called, so no required
    // step may depend on it alone.
    if (amount <= 0) return;
    RewardHelper::ShowPPAnim(std::move(callback), amount);
}

std::shared_ptr<engine::ui::UiGraph> CardHelper::CreateScreenMask(float red, float green,
                                                                  float blue, float alpha) {
    auto mask = std::make_shared<engine::ui::UiGraph>();
    mask->name = ScreenMaskName;
    mask->SetPivot(0.5f, 0.5f, true);
    const engine::ui::UiRoot& root = engine::ui::UiRoot::inst();
    // The position is taken from the root's size at this moment and does not follow later size
    // changes. The mask is not attached to any parent here; that is left to the caller.
    mask->SetXY(root.width() / 2, root.height() / 2);
    mask->DrawRect(ScreenMaskSize, ScreenMaskSize, 0, engine::Color::black(),
                   engine::Color{red, green, blue, alpha});
    return mask;
}

// Passing an empty source returns to the count taken from the purchases.
void CardHelper::SetSubscribeDaysSource(SubscribeDaysSource source) {
    SubscribeDays() = std::move(source);
}

}  // namespace pelorim
