/*
 * Wires the pause buttons to messages and settings and redraws the parts that show a state. No
 * switch state is kept here: sound is read from AudioMgr, vibration from VibrationSetting, and the
 * offer test is run anew each time. The redraws run on opening, after a switch is clicked and, for
 * the offer, when SpecCoinChanged arrives.
 */
#include "game/board_ui/pause_ui.h"

#include "framework/components/audio_mgr.h"
#include "framework/components/vibration_setting.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/board_ui/setting_ui.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

// Used both for drawing the offer and for the click on it, so the two follow the same rule.
bool PauseUI::IsVipOfferAllowed() {
    const CommonVOStatic* common = CommonVOStatic::Instance();
    return DialogServices::IsPurchaseOfferAllowed(common->ForceSubscriptionOpenDay,
                                                  common->OpenSubscriptionPpValue);
}

void PauseUI::OnConfig(UIConfig& config) {
    config.PackageName = "G002_pause";
    config.AssetName = "com_pause";
    config.Layer = UILayer::Top;
    config.OpenMsgId = UICtrlMsg::OpenPauseUI;
    config.CloseMsgId = UICtrlMsg::ClosePauseUI;
    config.IsModal = true;
    config.MaskColor = DialogMaskColor;
    config.IsClickMaskClose = true;
    config.IsOpenAnim = true;
}

void PauseUI::OnInit() {
    model_ = dynamic_cast<SettingModel*>(ModuleMgr::Instance()->GetModel(SettingModel::Name));
}

void PauseUI::OnBindView() {
    view_ = dynamic_cast<G002_pause::com_pause*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child1, [this] { RequestClose(); });
    SetClick(view_->m_child3, [this] {
        // Tested again at the click, because the answer may have changed since the page was last
        // drawn. A refused click leaves the dialog open.
        if (!IsVipOfferAllowed()) return;
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenVIPUI, std::any());
        RequestClose();
    });
    SetClick(view_->m_child4, [this] {
        // With a ShopUI already there the click does nothing at all, and the pause dialog stays
        // open.
        if (pelorim::UIMgr::Instance()->IsExistUI("ShopUI")) return;
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenShopUI, std::any());
        RequestClose();
    });
    SetClick(view_->m_child6, [this] {
        // The new value is the opposite of what AudioMgr reports now. RedrawMusic then reads the
        // state back, so the button shows what is really set, even when there is no model to
        // change it.
        if (model_) model_->SetSoundOn(!AudioMgr::Instance()->IsOpenEffect());
        RedrawMusic();
    });
    SetClick(view_->m_child7, [this] {
        if (model_) model_->SetVibrationOn(!VibrationSetting::IsOpen());
        RedrawVibration();
    });
    SetClick(view_->m_child11, [this] {
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::NewGame, std::any());
        RequestClose();
        DialogServices::ShowInterstitial();
    });
    SetClick(view_->m_child12, [this] {
        // The lobby message goes out before the interstitial and close requests, so its listeners
        // are told first.
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
        DialogServices::ShowInterstitial();
        RequestClose();
    });
}

void PauseUI::OnOpen(const std::any&) {
    RedrawMusic();
    RedrawVibration();
    RedrawVipOffer();
}

// Keeps the offer page current while the dialog is open; without it the page would keep the result
// from OnOpen.
void PauseUI::AddListener() {
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(
        ModelMsg::SpecCoinChanged,
        Listener<std::any>(this, [this](const std::any&) { RedrawVipOffer(); }));
}

void PauseUI::RemoveListener() {
    // Drops the subscription made in AddListener, whose callback uses this and must not outlive
    // the view.
    subs_.Clear();
}

// The view and model pointers are not owned here, so they are only set to null. The redraws and
// the sound and vibration clicks test for that.
void PauseUI::ReleaseRefs() {
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

void PauseUI::RedrawMusic() {
    if (view_) ShowSwitchPage(view_->m_child6, AudioMgr::Instance()->IsOpenEffect());
}

void PauseUI::RedrawVibration() {
    if (view_) ShowSwitchPage(view_->m_child7, VibrationSetting::IsOpen());
}

void PauseUI::RedrawVipOffer() {
    // Page 1 of the controller stands for an allowed offer, page 0 for a refused one.
    if (view_ && view_->m_controller0)
        view_->m_controller0->set_selectedIndex(IsVipOfferAllowed() ? 1 : 0);
}

PauseUICtrl::PauseUICtrl() : SingleViewUICtrl(UICtrlMsg::OpenPauseUI, UICtrlMsg::ClosePauseUI) {}

}  // namespace pelorim
