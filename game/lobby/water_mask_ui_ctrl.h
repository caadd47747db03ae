// The test-server watermark: a small permanent overlay on the System layer with the player's
// invite code, prefixed "TestServer_" on debug builds, so screenshots tell which account and which
// server they come from; with the weak-network switch on, a connection light (red, yellow, green)
// follows the connection state. It opens when the lobby is entered and stays. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "engine/math.h"
#include "framework/core/subscription.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

namespace CS603_gameWindows {
class com_waterMask;
}

class WaterMaskUI final : public BaseUI {
  public:
    static constexpr const char* Name = "WaterMaskUI";
    static constexpr engine::Color kRed{1, 0, 0, 1};
    static constexpr engine::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr engine::Color kGreen{0, 1, 0, 1};

    WaterMaskUI() : BaseUI(Name) {}

    // The mark text by the channel's type: "TestServer_" and the invite code on a debug build,
    // the code alone otherwise.
    void RefreshMark();
    void RefreshLight();
    engine::Color LightColour() const { return lightColour_; }
    CS603_gameWindows::com_waterMask* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void AddListener() override;
    void RemoveListener() override;

  private:
    void SetLightColour(engine::Color colour);
    void OnNetStateChanged(const std::any& arg);

    CS603_gameWindows::com_waterMask* view_ = nullptr;
    engine::Color lightColour_ = engine::Color::white();
    Subscription netState_;
};

class WaterMaskUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "WaterMaskUICtrl";

    const std::shared_ptr<WaterMaskUI>& View() const { return view_; }

    void Init() override;
    void Dispose() override;

  protected:
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    std::shared_ptr<WaterMaskUI> view_;
};

}  // namespace pelorim
