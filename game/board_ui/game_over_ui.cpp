/*
 * Writes the two scores from the GameOverData that comes with the open message, and turns the
 * click on m_child3 into a new game, a close request and an interstitial request, in that order.
 */
#include "game/board_ui/game_over_ui.h"

#include <string>

#include "framework/net/game_msg_ids.gen.h"
#include "game/board/board_types.h"

namespace pelorim {

void GameOverUI::OnConfig(UIConfig& config) {
    config.PackageName = "G005_gameOver";
    config.AssetName = "com_gameOver";
    config.Layer = UILayer::Top;
    config.OpenMsgId = UICtrlMsg::OpenGameOverUI;
    config.CloseMsgId = UICtrlMsg::CloseGameOverUI;
    config.IsModal = true;
    config.MaskColor = DialogMaskColor;
    config.IsClickMaskClose = false;
    config.IsOpenAnim = true;
}

void GameOverUI::OnBindView() {
    view_ = dynamic_cast<G005_gameOver::com_gameOver*>(RootComponent());
    if (view_) SetClick(view_->m_child3, [this] { OnPlayAgain(); });
}

void GameOverUI::OnOpen(const std::any& arg) {
    // The pointer form of any_cast gives null for a value of another type instead of throwing; the
    // score texts then stay as they were.
    const auto* data = std::any_cast<GameOverData>(&arg);
    if (!view_ || !data) return;
    if (view_->m_child5) view_->m_child5->text = std::to_string(data->nowScore);
    if (view_->m_child8) view_->m_child8->text = std::to_string(data->highScore);
}

void GameOverUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

void GameOverUI::OnPlayAgain() {
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::NewGame, std::any());
    RequestClose();
    DialogServices::ShowInterstitial();
}

// The controller subscribes to this pair of ids, and OnConfig puts the same pair in the view's
// config; keep the two in step.
GameOverUICtrl::GameOverUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenGameOverUI, UICtrlMsg::CloseGameOverUI) {}

}  // namespace pelorim
