/*
 * Gives typed access to the card's values in PreferencesMgr. The model keeps no copy, so a getter
 * reads the stored value at the time of the call and a setter passes its value straight on.
 */
#include "game/store/gp_card_models.h"

#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/shell/feature_switches.h"

namespace pelorim {

bool GPCardExchangeModel::IsFeatureOpen() const {
    return PlayerFacade::Instance()->IsGiftsSwitchOn() && FeatureSwitches().GPCardOn;
}

// The 1 is only returned, not written back, so the stored id stays 0 until SetGooglePlayCardID is
// called.
int32_t GPCardExchangeModel::GetGooglePlayCardID() const {
    const int32_t id = PreferencesMgr::Instance()->GetGooglePlayCardID();
    return id == 0 ? 1 : id;
}

void GPCardExchangeModel::SetGooglePlayCardID(int32_t id) {
    PreferencesMgr::Instance()->SetGooglePlayCardID(id);
}

int32_t GPCardExchangeModel::GetTodayRewardCount() const {
    return PreferencesMgr::Instance()->GetTodayGooglePlayCardRewardCount();
}

void GPCardExchangeModel::SetTodayRewardCount(int32_t count) {
    PreferencesMgr::Instance()->SetTodayGooglePlayCardRewardCount(count);
}

float GPCardExchangeModel::GetTotalReward() const {
    return PreferencesMgr::Instance()->GetTotalGooglePlayCardReward();
}

void GPCardExchangeModel::SetTotalReward(float dollars) {
    PreferencesMgr::Instance()->SetTotalGooglePlayCardReward(dollars);
}

// Only today's count starts again; the card id and the total reward carry over to the new day.
void GPCardExchangeModel::OnNewLoginDay(const std::any&) {
    SetTodayRewardCount(0);
}

void GPCardExchangeModel::AddListener() {
    // The new-login-day notice: sent at the game's start when the server's count of login days
    // differs from the stored one.
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::ServerSwitchesChanged,
        Listener<std::any>(this, &GPCardExchangeModel::OnNewLoginDay));
}

// Ends the login-day subscription that AddListener put in `subs_`; after this a new day no longer
// resets the count through this model.
void GPCardExchangeModel::RemoveListener() {
    subs_.Clear();
}

}  // namespace pelorim
