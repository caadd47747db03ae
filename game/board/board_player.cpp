/*
 * Answers the rules' two questions to the player's side by asking the account model and
 * RewardHelper.
 */
#include "game/board/board_player.h"

#include "framework/core/log_util.h"
#include "framework/net/info_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/reward_helper.h"

namespace pelorim {

bool PlayerBoardPlayer::IsGiftsSwitchOn() const {
    auto* info = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
    // A missing model or missing basic info reads as switched off.
    return info && info->GetBasic() && info->GetBasic()->gifts_switch;
}

void PlayerBoardPlayer::WatchVideoSucceed(std::function<void()> onSuccess) {
    RewardHelper::WatchVideoSucceed(std::move(onSuccess));
}

}  // namespace pelorim
