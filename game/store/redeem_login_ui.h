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
#include "framework/ui/base_ui_ctrl.h"
#include "game/store/redeem_ctrl.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class RedeemLoginUICtrl;

class RedeemLoginUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "RedeemLoginUI";
    static constexpr int FormPage = 0;
    static constexpr int SignInPage = 1;
    static constexpr int ResultPage = 2;
    static constexpr int GiftCardKind = 0;
    static constexpr int PayPalCardKind = 1;
    static constexpr int SpecCoinKind = 2;

    RedeemLoginUI() : BaseUI(ViewName) {}
    C503_redeem::com_login* View() const { return view_; }

    // Without the change event.
    void SetPage(int index);
    int Page() const;
    int Kind() const;
    void SetResultText(const std::string& text);
    // The inputs' texts; empty when an input is missing.
    std::string GetEmail() const;
    std::string GetConfirmEmail() const;
    void ShowGiftCard(const GiftCardOffer& offer);
    void ShowPayPalCard(const RedeemVO& row);
    void ShowSpecCoin();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    RedeemLoginUICtrl* Owner() const;
    void SetKind(int index);

    C503_redeem::com_login* view_ = nullptr;
};

class RedeemLoginUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "RedeemLoginUICtrl";
    // Two amounts closer than this are the same cash amount.
    static constexpr double CashEpsilon = 1e-6;

    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;
    // Init and Dispose do nothing with the redeem store switched off.
    void Init() override;
    void Dispose() override;

    const std::shared_ptr<RedeemLoginUI>& ViewNow() const { return view_; }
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
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    bool IsViewOpen() const { return view_ && !view_->IsClose(); }

    std::shared_ptr<RedeemLoginUI> view_;
    std::optional<GiftCardOffer> selectedOffer_;
    std::shared_ptr<const RedeemVO> selectedRow_;
    std::optional<PPRedeemRequest> selectedSpecCoin_;
};

}  // namespace pelorim
