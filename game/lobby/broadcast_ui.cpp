#include "game/lobby/broadcast_ui.h"

#include <memory>

#include "framework/core/life_token.h"
#include "game/lobby/broadcast_ui_ctrl.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {

// Characters of a UTF-8 text.
size_t CharCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

void BroadcastUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS607_broadcast";
    config.AssetName = "com_broadcast";
    config.Layer = UILayer::Highest;
    config.IsUpdate = true;
}

void BroadcastUI::OnOpen(const std::any&) {
    PlayIntro();
}

void BroadcastUI::PlayIntro() {
    if (!intro) {
        owner_->ShowNext();
        return;
    }
    if (IsClosing()) return;
    std::weak_ptr<BaseUI> self = weak_from_this();
    BroadcastUICtrl* owner = owner_;
    intro->Play([self, owner] {
        if (self.lock()) owner->ShowNext();
    });
}

void BroadcastUI::PlayOutro() {
    BroadcastUICtrl* owner = owner_;
    if (!outro) {
        owner->Close();
        return;
    }
    std::weak_ptr<BaseUI> self = weak_from_this();
    outro->Play([self, owner] {
        if (self.lock()) owner->Close();
    });
}

bool BroadcastUI::IsClosing() const {
    return outro && outro->playing();
}

void BroadcastUI::SetText(engine::ui::UiTextField& field, const std::string& text) {
    field.text = text;
    field.SetSize(static_cast<float>(CharCount(text)) * static_cast<float>(field.fontSize) * 0.5f,
                  field.height());
}

void BroadcastUI::OnRefresh() {
    BroadcastUICtrl* owner = owner_;
    auto& tickers = owner->Tickers();
    // A step may close the strip (the last text left and there is no slide-out to wait for),
    // which clears the list being walked: once that happened the walk ends, touching nothing.
    const LifeToken::Watch running = owner->TickersLife();
    // From the last to the first: a ticker may add one (at the end), which runs from next frame.
    for (size_t i = tickers.size(); i-- > 0;) {
        if (i >= tickers.size()) continue;
        // The step runs from a copy: the clear would destroy the one in the list under it.
        const BroadcastUICtrl::Ticker step = tickers[i];
        const bool keep = step();
        if (!running) return;
        if (!keep) tickers.erase(tickers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void BroadcastUIImpl::OnBindView() {
    auto* root = dynamic_cast<CS607_broadcast::com_broadcast*>(RootComponent());
    if (!root || !root->m_child0) return;
    first = root->m_child0->m_child4;
    second = root->m_child0->m_child5;
    intro = root->m_child0->m_transition0;
    outro = root->m_child0->m_transition1;
}

}  // namespace pelorim
