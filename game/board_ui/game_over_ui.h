// The game-over dialog: the final score and the stored high score, and one button that starts a
// new game at once, closes the dialog and then asks for an interstitial, so that the dialog is
// gone before any ad shows. The rules open it (UICtrlMsg::OpenGameOverUI with a GameOverData) at
// the end of the game-over sequence. Main thread only.
#pragma once

#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class GameOverCtrl final : public InstanceCtrl<GameOverCtrl> {};
class GameOverModel final : public EmptyModel {};

class GameOverUI final : public BaseUI {
  public:
    GameOverUI() : BaseUI("GameOverUI") {}
    G005_gameOver::com_gameOver* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    void OnPlayAgain();
    G005_gameOver::com_gameOver* view_ = nullptr;
};

class GameOverUICtrl final : public SingleViewUICtrl<GameOverUI> {
  public:
    GameOverUICtrl();
};

}  // namespace pelorim
