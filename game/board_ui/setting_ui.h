// The settings dialog and the sound settings. `SettingModel` keeps the sound and vibration
// switches under "SettingSoundKey" and "SettingVibrationKey" as the integers 1 (on) and 0 (off),
// and applies them when the lobby starts; the switches themselves live in AudioMgr and
// VibrationSetting. The dialog (from the lobby's settings button) shows the version, the two
// switches and the service-agreement and privacy-policy links; a link opens only when it is an
// http or https address (the channel refuses and logs anything else). Main thread only.
#pragma once

#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class SettingCtrl final : public InstanceCtrl<SettingCtrl> {};

class SettingModel final : public BaseModel {
  public:
    static constexpr const char* Name = "SettingModel";
    const char* const SoundKey = "SettingSoundKey";
    const char* const VibrationKey = "SettingVibrationKey";

    // Effects, then music, then the stored key.
    void SetSoundOn(bool on);
    void SetVibrationOn(bool on);
    // The stored switches, where a key exists; any stored value but 1 is off.
    void ApplyStoredSettings();

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void AddListener() override;
    void RemoveListener() override;

  private:
    SubscriptionList subs_;
};

// The page of a shared switch button: 0 on, 1 off.
void ShowSwitchPage(engine::ui::UiObject* switchButton, bool on);

class SettingUI final : public BaseUI {
  public:
    SettingUI() : BaseUI("SettingUI") {}
    G004_setting::com_setting* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    void RedrawMusic();
    void RedrawVibration();
    G004_setting::com_setting* view_ = nullptr;
    SettingModel* model_ = nullptr;
};

class SettingUICtrl final : public SingleViewUICtrl<SettingUI> {
  public:
    SettingUICtrl();
};

}  // namespace pelorim
