// The app update prompt: asks the player to update from the store, with a skip button (the
// optional prompt, which lets the login carry on) or without one (the forced prompt). The update
// button hands the server's update record to the native side, which opens the store page; the
// record is only forwarded, nothing is downloaded or run from it here. While the prompt is shown
// the reconnect window stays away (UIGlobals' update-panel flag). The names are spelled as the
// rest of the game knows them. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <optional>

#include "framework/net/login_model.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

namespace CS603_gameWindows {
class com_gameUpdate;
}

class UpdataUICtrl;

class UpdataUI final : public BaseUI {
  public:
    static constexpr const char* Name = "UpdataUI";
    // The pages of the button group: forced (update only) and optional (update and skip).
    static constexpr int kForcedPage = 0;
    static constexpr int kOptionalPage = 1;

    UpdataUI() : BaseUI(Name) {}
    CS603_gameWindows::com_gameUpdate* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;

  private:
    void BindButtons();

    CS603_gameWindows::com_gameUpdate* view_ = nullptr;
};

class UpdataUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "UpdataUICtrl";

    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;

    // The update button: the kept record, as compact JSON, to the native side's updateApp.
    void OpenStore();

    const std::shared_ptr<UpdataUI>& View() const { return view_; }
    const std::optional<ApkUpdateRequest>& Request() const { return request_; }

    void Init() override;
    void Dispose() override;

  protected:
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    void OnOptional(const std::any& arg);
    void OnForced(const std::any& arg);

    std::shared_ptr<UpdataUI> view_;
    std::optional<ApkUpdateRequest> request_;
};

}  // namespace pelorim
