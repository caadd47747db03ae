/*
 * Shows one short text at a time and takes it down when its transition ends. An open message
 * reaches TipsUICtrl, which creates a TipsUIImpl unless one is held and opens it with the
 * message's argument. The bind step finds the text field and the transition, and OnOpen then fills
 * and plays them. The transition's end requests a close, and the controller drops its view in
 * OnCloseUI, which makes room for the next toast.
 */
#include "game/lobby/tips_ui.h"

#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/shell/feature_switches.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

void TipsUI::OnConfig(UIConfig& config) {
    config.PackageName = "C505_tips";
    config.AssetName = "com_tips";
    config.Layer = UILayer::Highest;
    config.IsModal = false;
}

void TipsUI::OnOpen(const std::any& arg) {
    // An argument that isn't exactly a std::string, such as a const char*, shows an empty text.
    const std::string* text = std::any_cast<std::string>(&arg);
    ShowText(text ? *text : std::string());
}

void TipsUI::ShowText(const std::string& text) {
    if (!textField) return;
    textField->text = text;
    if (!transition) return;
    // The callback may run after the view is gone, so it holds a weak pointer; a shared one would
    // keep the view alive through its own transition. A view that is already closed isn't asked
    // again.
    std::weak_ptr<BaseUI> self = weak_from_this();
    transition->Play([self] {
        if (auto view = self.lock(); view && !view->IsClose()) view->RequestClose();
    });
}

void TipsUI::OnBindView() {
    view = dynamic_cast<C505_tips::com_tips*>(RootComponent());
}

void TipsUI::OnUIDestroy() {
    // The pointers lead into the component tree, so they are cleared with it.
    view = nullptr;
    textField = nullptr;
    transition = nullptr;
}

void TipsUIImpl::OnBindView() {
    TipsUI::OnBindView();
    // With an unexpected root both members stay null, and ShowText then does nothing.
    if (!view || !view->m_child0) return;
    textField = view->m_child0->m_child1;
    transition = view->m_child0->m_transition0;
}

uint32_t TipsUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenTipsUI;
}

uint32_t TipsUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseTipsUI;
}

void TipsUICtrl::Init() {
    // Init and Dispose test the same switch, so the base class is disposed of only where it was
    // set up.
    if (FeatureSwitches().TipsUIOn) BaseUICtrl::Init();
}

void TipsUICtrl::Dispose() {
    if (FeatureSwitches().TipsUIOn) BaseUICtrl::Dispose();
}

void TipsUICtrl::AddListener() {
    // One listener serves both messages, so either route opens the same single toast.
    auto open = Listener<std::any>(this, &TipsUICtrl::OnOpenUI);
    Subscriptions() += AppMsgDispatcher::Instance()->Subscribe(AppMsg::ShowTips, open);
    Subscriptions() += UICtrlMsgDispatcher::Instance()->Subscribe(UICtrlMsg::OpenTipsUI, open);
    Subscriptions() += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::CloseTipsUI, Listener<std::any>(this, &TipsUICtrl::OnCloseUI));
}

void TipsUICtrl::OnOpenUI(const std::any& arg) {
    if (view_) return;
    view_ = BaseUI::Make<TipsUIImpl>(this);
    view_->Open(arg);
}

void TipsUICtrl::OnCloseUI(const std::any&) {
    // The member is emptied before closing, so a close message arriving during Close finds nothing
    // to do, and the local pointer keeps the view alive until the end.
    std::shared_ptr<TipsUI> view = std::move(view_);
    if (view && !view->IsClose()) view->Close();
}

}  // namespace pelorim
