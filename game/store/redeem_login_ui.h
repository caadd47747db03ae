// The redeem store's e-mail and sign-in step: one dialog for every redeem of the store. It is
// opened with the item to redeem (a `GiftCardOffer`, a Redeem table row or a `PPRedeemRequest`),
// checks the two e-mail fields and the balance, makes sure a platform account (Facebook or Google
// through the native side) is signed in, then posts the request record to RedeemCtrl and shows
// the result text that comes back. An open while the dialog shows leaves the shown card, and what
// is submitted, as they are. Only with the redeem store's build switch on. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "framework/ui/base_ui.h"
#include "game/board_ui/board_ui_common.h"
#include "game/shell/feature_switches.h"
#include "game/store/redeem_ctrl.h"
#include "game/store/redeem_ui.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class RedeemLoginUICtrl;

// The dialog's view. Its widget members are filled by the subclass that binds "com_login"
// (RedeemLoginUIImpl); each may be missing, and a missing one is skipped wherever it is used.
// The chosen card is shown through the store's own card items over the dialog's card hosts.
class RedeemLoginUI : public BaseUI {
  public:
    static constexpr const char* ViewName = "RedeemLoginUI";
    static constexpr int FormPage = 0;
    static constexpr int SignInPage = 1;
    static constexpr int ResultPage = 2;
    static constexpr int GiftCardKind = 0;
    static constexpr int PayPalCardKind = 1;
    static constexpr int SpecCoinKind = 2;

    C503_redeem::com_login* View() const { return view_; }
    GiftCardItem* CardItem() const { return cardItem_.get(); }
    PayPalCardItem* PayPalItem() const { return payPalItem_.get(); }

    // Without the change event.
    void SetPage(int index);
    int Page() const;
    int Kind() const;
    void SetResultText(const std::string& text);
    // The inputs' texts; empty when an input is missing.
    std::string GetEmail() const;
    std::string GetConfirmEmail() const;
    void ShowGiftCard(const GiftCardOffer& offer);
    void ShowPayPalCard(const std::shared_ptr<const RedeemVO>& row);
    void ShowSpecCoin();

  protected:
    RedeemLoginUI() : BaseUI(ViewName) {}
    void OnConfig(UIConfig& config) override;
    // Keeps the root as its binding class.
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

    engine::ui::UiTextInput* emailInput_ = nullptr;
    engine::ui::UiTextInput* confirmInput_ = nullptr;
    engine::ui::UiTextField* messageText_ = nullptr;
    engine::ui::UiButton* submitButton_ = nullptr;
    engine::ui::UiButton* facebookButton_ = nullptr;
    engine::ui::UiButton* googleButton_ = nullptr;
    engine::ui::UiComponent* cardHost_ = nullptr;
    engine::ui::UiComponent* payPalHost_ = nullptr;
    engine::ui::UiController* stepController_ = nullptr;
    engine::ui::UiController* kindController_ = nullptr;

  private:
    RedeemLoginUICtrl* Owner() const;
    void SetKind(int index);

    C503_redeem::com_login* view_ = nullptr;
    std::unique_ptr<GiftCardItem> cardItem_;
    std::unique_ptr<PayPalCardItem> payPalItem_;
};

// The dialog's view as its controller makes it: the bind step copies the inputs, the message
// text, the submit and sign-in buttons, the two card hosts and the two controllers of
// "com_login" into the view's widgets.
class RedeemLoginUIImpl final : public RedeemLoginUI {
  public:
    RedeemLoginUIImpl() = default;

  protected:
    void OnBindView() override;
};

class RedeemLoginUICtrl final
    : public SwitchedViewUICtrl<RedeemLoginUIImpl, &FeatureSwitchesTable::RedeemOn> {
  public:
    static constexpr const char* Name = "RedeemLoginUICtrl";
    // Two amounts closer than this are the same cash amount.
    static constexpr double CashEpsilon = 1e-6;

    RedeemLoginUICtrl();

    const std::optional<GiftCardOffer>& SelectedOffer() const { return selectedOffer_; }
    const std::shared_ptr<const RedeemVO>& SelectedRow() const { return selectedRow_; }
    bool IsSpecCoinSelected() const { return selectedSpecCoin_.has_value(); }

    void Submit();
    bool CheckBalance() const;
    // Posts the request record of the selected kind with the e-mail now in the first input; a
    // bound account (CtrlMsg 190005, 190006) calls it while the sign-in page shows.
    void SendRedeemRequest(const std::any& = {});
    void LoginWithFacebook();
    void LoginWithGoogle();
    void ShowResult(const std::any& text);

  protected:
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    void ClearSelection();

    std::optional<GiftCardOffer> selectedOffer_;
    std::shared_ptr<const RedeemVO> selectedRow_;
    std::optional<PPRedeemRequest> selectedSpecCoin_;
};

}  // namespace pelorim
