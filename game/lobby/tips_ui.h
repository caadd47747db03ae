// The game's toast: a short text above almost everything that plays its component's transition
// once and then closes itself. Anyone shows one with UICtrlMsg::OpenTipsUI and the text (or
// AppFacade::ShowTips); while a toast shows, further ones are dropped.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

namespace C505_tips {
class com_tips;
}

class TipsUI : public BaseUI {
  public:
    static constexpr const char* Name = "TipsUI";

    TipsUI() : BaseUI(Name) {}

    // Shows the text and plays the transition, whose end asks the controller to close the view.
    // Without a text field nothing happens; without a transition the toast stays until closed.
    void ShowText(const std::string& text);

    // The bound root, or null when the root is of another class.
    C505_tips::com_tips* view = nullptr;
    engine::ui::UiTextField* textField = nullptr;
    engine::ui::UiTransition* transition = nullptr;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnUIDestroy() override;
};

// The view whose bind step takes the text field and the transition from the bound component.
class TipsUIImpl final : public TipsUI {
  protected:
    void OnBindView() override;
};

class TipsUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "TipsUICtrl";

    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;
    // Only with the toast switch on.
    void Init() override;
    void Dispose() override;

    const std::shared_ptr<TipsUI>& View() const { return view_; }

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    std::shared_ptr<TipsUI> view_;
};

}  // namespace pelorim
