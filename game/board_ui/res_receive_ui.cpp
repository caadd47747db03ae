/*
 * Shows one reward request and carries it from the claim to the booking. OnOpen copies the request
 * into request_, OnClaim calls Grant directly or from the video callback, and Grant starts the
 * animation and asks for the close. The booking calls sit in closures handed to the animation,
 * which hold their own copy of the request. OnRefresh handles the delayed close button.
 */
#include "game/board_ui/res_receive_ui.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/format.h"
#include "engine/resources.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/data/reward_helper.h"

namespace pelorim {

std::shared_ptr<const engine::Sprite> ResReceiveModel::GetIcon(RewardKind kind) {
    if (auto it = icons_.find(kind); it != icons_.end()) return it->second;
    // Counts attempts, not successes. A kind without a picture is stored as null, so two requests
    // for it still add only 1.
    ++loads_;
    const std::string path = "Atlas/receiveIcon/" + std::to_string(static_cast<int32_t>(kind));
    std::shared_ptr<const engine::Sprite> sprite;
    if (auto tpl = engine::Resources::Load<engine::GameObject>(path))
        if (auto* r = tpl->GetComponent<engine::SpriteRenderer>()) sprite = r->sprite;
    return icons_[kind] = sprite;
}

void ResReceiveUI::OnConfig(UIConfig& config) {
    config.PackageName = "G007_congratulations";
    config.AssetName = "com_congratulations";
    config.Layer = UILayer::Top;
    config.OpenMsgId = UICtrlMsg::OpenResReceiveUI;
    config.CloseMsgId = UICtrlMsg::CloseResReceiveUI;
    config.IsModal = true;
    config.MaskColor = DialogMaskColor;
    config.IsClickMaskClose = false;
    config.IsOpenAnim = true;
    config.IsUpdate = true;
}

void ResReceiveUI::OnInit() {
    model_ = dynamic_cast<ResReceiveModel*>(ModuleMgr::Instance()->GetModel(ResReceiveModel::Name));
}

void ResReceiveUI::OnBindView() {
    view_ = dynamic_cast<G007_congratulations::com_congratulations*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child3, [this] { OnClaim(); });
    SetClick(view_->m_child6, [this] { OnCloseButton(); });
}

void ResReceiveUI::OnOpen(const std::any& arg) {
    const auto* request = std::any_cast<ResReceiveRequest>(&arg);
    // With a value of another type request_ stays empty, and OnClaim and Grant then return without
    // doing anything.
    if (!request) return;
    request_ = *request;
    const RewardKind kind = request_->rewardKind;
    // Sent before the view test, so the impression is reported even when no view is bound.
    if (kind == RewardKind::PPCard) DialogServices::ReportPayPalEvent("PayPal_impression");
    if (!view_) return;
    if (view_->m_child4 && model_) view_->m_child4->texture = model_->GetIcon(kind);
    // Diamonds are cut toward zero for display only: 12.9 shows "12", while Grant still passes on
    // 12.9. Kinds other than these two leave the text unchanged.
    if (view_->m_child5) {
        if (kind == RewardKind::Diamond)
            view_->m_child5->text =
                std::to_string(static_cast<int64_t>(std::trunc(request_->amount)));
        else if (kind == RewardKind::PPCard)
            view_->m_child5->text = "$" + engine::Format("{0:f2}", request_->amount);
    }
    if (view_->m_child3 && view_->m_child3->m_controller0)
        view_->m_child3->m_controller0->set_selectedIndex(request_->isVideo ? 1 : 0);
    // Hidden on every open. Only a video request sets a deadline, so without one OnRefresh returns
    // early and the button stays hidden.
    if (view_->m_child6) view_->m_child6->set_visible(false);
    // Opened at time 20.0, the deadline is 21.5.
    if (request_->isVideo) closeDeadline_ = engine::Time::time() + CloseDelay;
}

void ResReceiveUI::OnRefresh() {
    if (!view_ || !view_->m_child6 || view_->m_child6->visible() || !closeDeadline_) return;
    // The comparison is strict, so at exactly the deadline the button is still hidden. Once it is
    // visible, the test above ends the work early.
    if (engine::Time::time() > *closeDeadline_) view_->m_child6->set_visible(true);
}

void ResReceiveUI::ReleaseRefs() {
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

void ResReceiveUI::OnCloseButton() {
    RequestClose();
    DialogServices::ShowInterstitial();
}

void ResReceiveUI::OnClaim() {
    // The claim needs the request stored by OnOpen.
    if (!request_) return;
    // Reported at the click and before any video, so it counts claims that are started, not those
    // that are completed.
    if (request_->rewardKind == RewardKind::PPCard)
        DialogServices::ReportPayPalEvent("PayPal_click");
    if (!request_->isVideo) {
        Grant();
        return;
    }
    // The view may be gone when the video reports; the grant keeps what it needs.
    std::weak_ptr<BaseUI> self = weak_from_this();
    RewardHelper::WatchVideoSucceed([self] {
        // If the view no longer exists, nothing happens here; if it exists but is closed, Grant
        // stops at its own test.
        if (auto view = std::static_pointer_cast<ResReceiveUI>(self.lock())) view->Grant();
    });
}

void ResReceiveUI::Grant() {
    if (!request_ || IsClose()) return;
    // The closures below capture this local copy by value. They run after the close has been
    // requested, when the view and its request_ may no longer exist.
    const ResReceiveRequest request = *request_;
    switch (request.rewardKind) {
        case RewardKind::Diamond:
            RewardHelper::ShowDiamondAnim([request] { RewardHelper::ReceiveDiamond(request); },
                                          request.amount);
            break;
        case RewardKind::PPCard:
            DialogServices::ReportPayPalEvent("PayPal_reward_success");
            RewardHelper::ShowPPAnim(
                [request] {
                    // The booking comes first, then the caller's callback if one was given, then
                    // the rate-us dialog. None of them touches this view.
                    RewardHelper::ReceivePpCard(request);
                    if (request.callback) request.callback();
                    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenRateUsUI, std::any());
                },
                request.amount);
            break;
        // Another kind starts no animation and books nothing, but the dialog is still asked to
        // close below.
        default:
            break;
    }
    // Does not wait for the animation, so the dialog can be gone before the reward is booked.
    RequestClose();
}

ResReceiveUICtrl::ResReceiveUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenResReceiveUI, UICtrlMsg::CloseResReceiveUI) {}

}  // namespace pelorim
