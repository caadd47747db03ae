/*
 * Shows queued questions one at a time. The view only displays texts and passes on the button
 * pressed; the presenter keeps the request with its actions in current_ and the rest in waiting_.
 * Each answer clears the current question, closes its view, opens the next and then runs the
 * chosen action.
 */
#include "game/app/message_box_ui.h"

#include <utility>

#include "engine/ui/ui_widgets.h"

namespace pelorim {

// ---- MessageBoxUI ----

MessageBoxUI::MessageBoxUI(std::function<void(bool confirmed)> chosen)
    : BaseUI(Name), chosen_(std::move(chosen)) {}

void MessageBoxUI::OnConfig(UIConfig& config) {
    config.PackageName = PackageName;
    config.AssetName = AssetName;
    // Above the loading screen, which stays up behind the question.
    config.Layer = UILayer::System;
    config.IsModal = true;
    config.MaskColor = UIMaskColor;
    config.IsClickMaskClose = false;
    config.IsOpenAnim = false;
    config.IsCloseAnim = false;
    config.IsUpdate = false;
}

void MessageBoxUI::OnBindView() {
    engine::ui::UiComponent* root = RootComponent();
    if (!root) return;
    text_ = dynamic_cast<engine::ui::UiTextField*>(root->GetChild("text"));
    confirm_ = dynamic_cast<engine::ui::UiButton*>(root->GetChild("btn_confirm"));
    cancel_ = dynamic_cast<engine::ui::UiButton*>(root->GetChild("btn_cancel"));
}

void MessageBoxUI::OnOpen(const std::any& arg) {
    // An argument of another type gives null, and the box opens with empty texts.
    const auto* request = std::any_cast<MessageBoxRequest>(&arg);
    if (text_) text_->text = request ? request->text : std::string();
    auto choose = [this](bool confirmed) {
        // The owner may close this view; the callback is taken first.
        if (auto chosen = chosen_) chosen(confirmed);
    };
    if (confirm_) {
        confirm_->title = request ? request->confirmText : std::string();
        confirm_->onClick.Set([choose](auto&) { choose(true); });
    }
    if (cancel_) {
        cancel_->title = request ? request->cancelText : std::string();
        cancel_->onClick.Set([choose](auto&) { choose(false); });
    }
}

void MessageBoxUI::OnUIDestroy() {
    text_ = nullptr;
    confirm_ = nullptr;
    cancel_ = nullptr;
}

// ---- MessageBoxPresenter ----

void MessageBoxPresenter::Show(MessageBoxRequest request) {
    waiting_.push_back(std::move(request));
    if (!view_) OpenNext();
}

void MessageBoxPresenter::Close() {
    waiting_.clear();
    current_.reset();
    // Moving view_ out leaves it null before Close runs, so anything that reacts to the closing
    // already finds no box, while the local pointer keeps the view alive through the call.
    if (std::shared_ptr<MessageBoxUI> view = std::move(view_))
        if (!view->IsClose()) view->Close();
}

void MessageBoxPresenter::OpenNext() {
    if (waiting_.empty()) return;
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    view_ = BaseUI::Make<MessageBoxUI>(owner_, [this](bool confirmed) { OnChosen(confirmed); });
    view_->Open(*current_);
}

void MessageBoxPresenter::OnChosen(bool confirmed) {
    if (!current_) return;
    // The action is moved out first, because current_ is reset below and may be refilled by
    // OpenNext.
    std::function<void()> action =
        confirmed ? std::move(current_->onConfirm) : std::move(current_->onCancel);
    current_.reset();
    if (std::shared_ptr<MessageBoxUI> view = std::move(view_))
        if (!view->IsClose()) view->Close();
    // With A showing and B waiting, confirming A closes A, opens B and then runs A's action; a
    // question that this action asks queues behind B.
    OpenNext();
    if (action) action();
}

}  // namespace pelorim
