/*
 * Keeps the sound and vibration switches in step between the running services, the stored
 * preferences and the settings dialog. The model applies a change to the live service and stores
 * it, and it applies the stored values again when the lobby is entered. The dialog keeps no switch
 * state of its own: a click passes the opposite of the live state to the model, then the switch is
 * redrawn from the live state.
 */
#include "game/board_ui/setting_ui.h"

#include "framework/components/audio_mgr.h"
#include "framework/components/vibration_setting.h"
#include "framework/core/prefs_util.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

// One switch and one stored value govern both effects and music.
void SettingModel::SetSoundOn(bool on) {
    AudioMgr* audio = AudioMgr::Instance();
    audio->SetIsOpenEffect(on);
    audio->SetIsOpenBGM(on);
    PrefsUtil::WriteInt(SoundKey, on ? 1 : 0);
}

void SettingModel::SetVibrationOn(bool on) {
    VibrationSetting::SetEnabled(on);
    PrefsUtil::WriteInt(VibrationKey, on ? 1 : 0);
}

void SettingModel::ApplyStoredSettings() {
    // Without a stored value the service keeps its current state. When one exists, exactly 1 means
    // on and any other number means off.
    if (PrefsUtil::HasKey(SoundKey)) {
        AudioMgr* audio = AudioMgr::Instance();
        audio->SetIsOpenEffect(PrefsUtil::ReadInt(SoundKey, 1) == 1);
        // Copied from the effect state just set, so music and effects cannot differ after loading.
        audio->SetIsOpenBGM(audio->IsOpenEffect());
    }
    if (PrefsUtil::HasKey(VibrationKey))
        VibrationSetting::SetEnabled(PrefsUtil::ReadInt(VibrationKey, 1) == 1);
}

void SettingModel::AddListener() {
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchEnterLobby,
        Listener<std::any>(this, [this](const std::any&) { ApplyStoredSettings(); }));
}

void SettingModel::RemoveListener() {
    subs_.Clear();
}

void ShowSwitchPage(engine::ui::UiObject* switchButton, bool on) {
    // A null button or one that is not a component gives null here and is skipped.
    auto* com = dynamic_cast<engine::ui::UiComponent*>(switchButton);
    if (!com) return;
    // Page 0 of the button's first controller is the "on" look and page 1 the "off" look.
    if (engine::ui::UiController* c = com->ControllerAt(0)) c->set_selectedIndex(on ? 0 : 1);
}

void SettingUI::OnConfig(UIConfig& config) {
    config.PackageName = "G004_setting";
    config.AssetName = "com_setting";
    config.Layer = UILayer::Top;
    config.OpenMsgId = UICtrlMsg::OpenSettingUI;
    config.CloseMsgId = UICtrlMsg::CloseSettingUI;
    config.IsModal = true;
    config.MaskColor = DialogMaskColor;
    config.IsClickMaskClose = false;
}

void SettingUI::OnInit() {
    model_ = dynamic_cast<SettingModel*>(ModuleMgr::Instance()->GetModel(SettingModel::Name));
}

void SettingUI::OnBindView() {
    view_ = dynamic_cast<G004_setting::com_setting*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child2, [this] { RequestClose(); });
    SetClick(view_->m_child8, [this] {
        if (model_) model_->SetSoundOn(!AudioMgr::Instance()->IsOpenEffect());
        // Redrawn from the service even when no model was found, so the switch shows the real
        // state and not the click.
        RedrawMusic();
    });
    SetClick(view_->m_child9, [this] {
        if (model_) model_->SetVibrationOn(!VibrationSetting::IsOpen());
        RedrawVibration();
    });
    SetClick(view_->m_child4, [] {
        // The channel and the link are read at the click, not when the view is bound.
        Channel::Current().openWebPage(AppCommonVOStatic::Instance()->ServiceAgreement);
    });
    SetClick(view_->m_child5, [] {
        Channel::Current().openWebPage(AppCommonVOStatic::Instance()->PrivacyPolicyLink);
    });
}

void SettingUI::OnOpen(const std::any&) {
    // Both switches are set from the live state on opening, replacing the pages they had before.
    RedrawMusic();
    RedrawVibration();
    if (view_ && view_->m_child3) view_->m_child3->text = Channel::Current().ver();
}

void SettingUI::ReleaseRefs() {
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

void SettingUI::RedrawMusic() {
    if (view_) ShowSwitchPage(view_->m_child8, AudioMgr::Instance()->IsOpenEffect());
}

void SettingUI::RedrawVibration() {
    if (view_) ShowSwitchPage(view_->m_child9, VibrationSetting::IsOpen());
}

SettingUICtrl::SettingUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenSettingUI, UICtrlMsg::CloseSettingUI) {}

}  // namespace pelorim
