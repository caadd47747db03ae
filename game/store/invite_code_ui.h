// The invite screen (`InviteUI`, UICtrlMsg 10015) and the referral-code pop-up
// (`ReferralCodeUI`, UICtrlMsg 10017, also offered by the start-up chain's CtrlMsg 195004).
//
// The screen shows the player's invite code and share link with their copy and share buttons, the
// reward per invited friend, the friends invited so far and what they earned, and, for a player
// who was not invited yet, the button that opens the pop-up. In the pop-up the player types the
// code of the friend who invited them; it goes to the server as "C2S_invited" (the reply is the
// invitation rewards screen's to handle). Both controllers are behind `FeatureSwitches().InviteOn`:
// while it is off their Init and Dispose do nothing and the screens never open.
//
// Each controller makes its view as the subclass that copies the bound members of its package
// component into the view's widgets (`InviteUIImpl`, `ReferralCodeUIImpl`). A closed pop-up
// announces CtrlMsg 190015 once, so the start-up chain moves on by one step: the view announces
// its own close, and the controller's close step announces only when there was no pop-up to
// close. A disabled button takes no touches. Main thread only.
#pragma once

#include <any>
#include <string>

#include "framework/ui/base_ui.h"
#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class InviteUICtrl;
class ReferralCodeUICtrl;

class InviteUI : public BaseUI {
  public:
    static constexpr const char* ViewName = "InviteUI";
    static constexpr const char* BeInvitedTitle = "BE  INVITED + {0}";

    C501_invite::com_invite* View() const { return view_; }
    void BindButtons();
    void RefreshAll();
    void RefreshCounts();

  protected:
    InviteUI() : BaseUI(ViewName) {}
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

    // The widgets the subclass fills from the component; each may be missing.
    engine::ui::UiController* giftsPage_ = nullptr;
    engine::ui::UiController* statusGiftsPage_ = nullptr;
    engine::ui::UiTextField* rewardText_ = nullptr;
    engine::ui::UiButton* signalButton_ = nullptr;
    engine::ui::UiButton* codeArea_ = nullptr;
    engine::ui::UiTextField* codeText_ = nullptr;
    engine::ui::UiButton* linkArea_ = nullptr;
    engine::ui::UiTextField* linkText_ = nullptr;
    engine::ui::UiButton* beInvitedButton_ = nullptr;
    engine::ui::UiButton* shareButton_ = nullptr;
    engine::ui::UiTextField* wakeupCountText_ = nullptr;
    engine::ui::UiTextField* totalRewardText_ = nullptr;
    engine::ui::UiButton* closeButton_ = nullptr;

  private:
    InviteUICtrl* Owner() const;
    C501_invite::com_invite* view_ = nullptr;
};

class InviteUIImpl final : public InviteUI {
  public:
    InviteUIImpl() = default;

  protected:
    void OnBindView() override;
};

class InviteUICtrl final : public SingleViewUICtrl<InviteUIImpl> {
  public:
    static constexpr const char* Name = "InviteUICtrl";
    InviteUICtrl();

    void Init() override;
    void Dispose() override;

    void OnInfoUpdated(const std::any& = {});
    void CopyCode();
    void CopyLink();
    void Share();
    void OpenReferralCode();
    void CloseView() { OnCloseUI({}); }

  protected:
    void AddListener() override;
};

class ReferralCodeUI : public BaseUI {
  public:
    static constexpr const char* ViewName = "ReferralCodeUI";

    C501_invite::com_referralCodePop* View() const { return view_; }
    // The typed code; empty without an input.
    std::string GetCode() const;
    void SetState(int page);
    void RefreshReward();

  protected:
    ReferralCodeUI() : BaseUI(ViewName) {}
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;

    engine::ui::UiController* statePage_ = nullptr;
    engine::ui::UiTextInput* codeInput_ = nullptr;
    engine::ui::UiButton* submitButton_ = nullptr;
    engine::ui::UiTextField* rewardText_ = nullptr;
    engine::ui::UiButton* closeButton_ = nullptr;

  private:
    C501_invite::com_referralCodePop* view_ = nullptr;
};

class ReferralCodeUIImpl final : public ReferralCodeUI {
  public:
    ReferralCodeUIImpl() = default;

  protected:
    void OnBindView() override;
};

class ReferralCodeUICtrl final : public SingleViewUICtrl<ReferralCodeUIImpl> {
  public:
    static constexpr const char* Name = "ReferralCodeUICtrl";
    ReferralCodeUICtrl();

    void Init() override;
    void Dispose() override;

    void SubmitCode(const std::string& code);
    void CloseView() { OnCloseUI({}); }

  protected:
    void AddListener() override;
    void OnCloseUI(const std::any& arg) override;
};

}  // namespace pelorim
