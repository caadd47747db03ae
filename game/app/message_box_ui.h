// The message box of the start-up: the question that AppFacade::ShowMessageBox asks (the update
// step's is the only one), with a confirm and a cancel button. A button closes the box and then
// runs its action, so an action that quits or goes on with the start-up finds the box gone. A
// question asked while a box is showing waits its turn. The loading screen's controller hears
// AppMsg ShowMessageBox and owns the presenter. Main thread only.
#pragma once

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "framework/app/app_facade.h"
#include "framework/ui/base_ui.h"

namespace engine::ui {
class UiButton;
class UiTextField;
}  // namespace engine::ui

namespace pelorim {

class BaseUICtrl;

class MessageBoxUI final : public BaseUI {
  public:
    static constexpr const char* Name = "MessageBoxUI";
    // The package's own descriptor ships in the built-in resources ("UI/CS600_messageBox").
    static constexpr const char* PackageName = "CS600_messageBox";
    static constexpr const char* AssetName = "com_messageBox";

    // `chosen` hears the button pressed: true for confirm.
    explicit MessageBoxUI(std::function<void(bool confirmed)> chosen);

    engine::ui::UiTextField* Text() const { return text_; }
    engine::ui::UiButton* ConfirmButton() const { return confirm_; }
    engine::ui::UiButton* CancelButton() const { return cancel_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    // The argument is the MessageBoxRequest whose texts the box shows.
    void OnOpen(const std::any& arg) override;
    void OnUIDestroy() override;

  private:
    std::function<void(bool)> chosen_;
    engine::ui::UiTextField* text_ = nullptr;
    engine::ui::UiButton* confirm_ = nullptr;
    engine::ui::UiButton* cancel_ = nullptr;
};

class MessageBoxPresenter {
  public:
    explicit MessageBoxPresenter(BaseUICtrl* owner) : owner_(owner) {}

    // Opens the box for the request, or queues it behind the one showing.
    void Show(MessageBoxRequest request);
    // Closes the box; the questions not answered are dropped with their actions.
    void Close();
    // The box showing, or null.
    MessageBoxUI* View() const { return view_.get(); }

  private:
    void OpenNext();
    void OnChosen(bool confirmed);

    BaseUICtrl* owner_;
    std::shared_ptr<MessageBoxUI> view_;
    std::optional<MessageBoxRequest> current_;
    std::deque<MessageBoxRequest> waiting_;
};

}  // namespace pelorim
