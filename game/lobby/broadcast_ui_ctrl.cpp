/*
 * Carries a broadcast from its message to a moving text. A record is queued in the model first;
 * then the strip is asked to open, and the end of its intro calls ShowNext, which puts a text into
 * a free field and adds a ticker for it. The view's frame refresh runs the tickers: MoveText moves
 * its field, brings in the next text and, when no text is left moving, starts the outro that ends
 * in a close. Tickers and moving fields belong to the open view and are cleared together when it
 * closes.
 */
#include "game/lobby/broadcast_ui_ctrl.h"

#include <algorithm>

#include "engine/engine.h"
#include "framework/app/app_facade.h"
#include "framework/app/zc_application.h"
#include "framework/core/dispatchers.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/simple_timer.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/lobby/broadcast_ui.h"
#include "game/shell/feature_switches.h"
#include "game/shell/ui_globals.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;
constexpr float kReopenDelay = 1.5f;

}  // namespace

void BroadcastUICtrl::Init() {
    if (FeatureSwitches().BroadcastOn) BaseUICtrl::Init();
}

void BroadcastUICtrl::Dispose() {
    if (FeatureSwitches().BroadcastOn) BaseUICtrl::Dispose();
}

uint32_t BroadcastUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenBroadcastUI;
}

uint32_t BroadcastUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseBroadcastUI;
}

void BroadcastUICtrl::OnInit() {
    model_ = dynamic_cast<BroadcastModel*>(Refs().moduleMgr->GetModel(BroadcastModel::Name));
}

void BroadcastUICtrl::OnDispose() {
    // Removes a pending reopening, so it cannot fire after the controller is disposed.
    if (auto* timer = TimerUtil::GetSimpleTimer())
        timer->RemoveTimer(Action(this, &BroadcastUICtrl::Reopen));
    if (view_) OnCloseUI({});
    // Cleared after the view is closed: MoveText uses the model without a null test, so the
    // tickers have to be gone first.
    model_ = nullptr;
}

void BroadcastUICtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    UICtrlMsgDispatcher* ui = Refs().uiCtrlMsgDispatcher;
    subs += ui->Subscribe(OpenMsgId(), AnyListener(this, &BroadcastUICtrl::OnOpenUI));
    subs += ui->Subscribe(CloseMsgId(), AnyListener(this, &BroadcastUICtrl::OnCloseUI));
    CtrlMsgDispatcher* ctrl = Refs().ctrlMsgDispatcher;
    subs += ctrl->Subscribe(CtrlMsg::BroadcastAdd,
                            AnyListener(this, &BroadcastUICtrl::OnClientBroadcast));
    subs += ctrl->Subscribe(CtrlMsg::BroadcastResume, AnyListener(this, &BroadcastUICtrl::Resume));
    if (auto* main = MainThreadDispatcher::Instance())
        subs += main->Subscribe(MainThreadMsg::ApplicationFocus,
                                AnyListener(this, &BroadcastUICtrl::Resume));
}

void BroadcastUICtrl::AddNetListener() {
    Subscriptions() += WSNetDispatcher::Instance()->Subscribe(
        std::string(proto::S2C_broadcast::TypeName),
        WSNetDispatcher::Handler(this, &BroadcastUICtrl::OnS2CBroadcast));
}

void BroadcastUICtrl::OnS2CBroadcast(const NetMessage& message) {
    auto reply = std::dynamic_pointer_cast<proto::S2C_broadcast>(message);
    if (!reply || !reply->err.empty()) return;
    // A reply without data is passed on as null, which AddBroadcast ignores.
    AddBroadcast(reply->data ? &*reply->data : nullptr);
}

void BroadcastUICtrl::OnClientBroadcast(const std::any& record) {
    if (const auto* r = std::any_cast<BroadcastModel::Record>(&record)) AddBroadcast(r);
}

bool BroadcastUICtrl::HasFocus() {
    ZCApplication* app = AppFacade::Application();
    // With no application object the game counts as focused, so broadcasts still show.
    return !app || app->IsAppFocus();
}

void BroadcastUICtrl::AddBroadcast(const BroadcastModel::Record* record) {
    if (!record || !model_) return;
    // Queued before the checks below, so a record that comes while broadcasts are barred or focus
    // is away is kept, and Resume can show it later.
    model_->AddBroadcast(*record);
    if (!UIGlobals::BroadcastAllowed() || !HasFocus()) return;
    if (!view_) {
        Open();
        return;
    }
    if (view_->IsClosing()) {
        // The strip is sliding out: ask again once it is gone.
        if (auto* timer = TimerUtil::GetSimpleTimer())
            timer->AddTimer(kReopenDelay, Action(this, &BroadcastUICtrl::Reopen));
    }
    // Scrolling: the running ticker picks the record up.
}

// A named member instead of a lambda, so OnDispose can name the same action to remove its timer.
void BroadcastUICtrl::Reopen() {
    Open();
}

void BroadcastUICtrl::Resume(const std::any&) {
    if (model_ && model_->QueuedCount() > 0 && UIGlobals::BroadcastAllowed()) Open();
}

void BroadcastUICtrl::OnOpenUI(const std::any& arg) {
    if (view_) return;
    view_ = BaseUI::Make<BroadcastUIImpl>(this, this);
    view_->Open(arg);
}

void BroadcastUICtrl::OnCloseUI(const std::any&) {
    if (!view_) return;
    // The fields go with the view: nothing may move them afterwards.
    tickers_.clear();
    // Ends the watch that OnRefresh holds. When a ticker itself causes the close, the loop there
    // sees this and stops walking the emptied list.
    tickersLife_.Renew();
    movingTexts_.clear();
    std::shared_ptr<BroadcastUI> view = std::move(view_);
    view->Close();
}

void BroadcastUICtrl::ShowNext() {
    if (!view_) return;
    engine::ui::UiTextField* field = nullptr;
    auto moving = [&](engine::ui::UiTextField* f) {
        return std::find(movingTexts_.begin(), movingTexts_.end(), f) != movingTexts_.end();
    };
    if (view_->first && !moving(view_->first))
        field = view_->first;
    else if (view_->second && !moving(view_->second))
        field = view_->second;
    // With both fields moving nothing is taken, so the text stays queued; MoveText asks again on
    // later frames.
    if (!field) return;
    AddNewBroadcast(field);
}

void BroadcastUICtrl::AddNewBroadcast(engine::ui::UiTextField* field) {
    std::optional<std::string> text = model_ ? model_->TakeNextText() : std::nullopt;
    if (!text) return;
    BroadcastUI::SetText(*field, *text);
    field->SetXY(BroadcastUI::StripWidth, BroadcastUI::TextY);
    movingTexts_.push_back(field);
    tickers_.push_back([this, field] { return MoveText(field); });
}

bool BroadcastUICtrl::MoveText(engine::ui::UiTextField* field) {
    const float x = field->x() - model_->scrollSpeed * engine::Time::deltaTime();
    field->SetXY(x, BroadcastUI::TextY);
    // Only the newest text may bring in the next. A text 300 wide does so at x = 640 - 300 - 250 =
    // 90, after 550 units or 2.75 seconds. The test stays true on later frames, so a broadcast
    // queued late still follows while this text is on its way out.
    if (!movingTexts_.empty() && movingTexts_.back() == field &&
        x <= BroadcastUI::StripWidth - field->width() - model_->gap)
        ShowNext();
    if (x > -field->width()) return true;
    std::erase(movingTexts_, field);
    field->SetXY(BroadcastUI::StripWidth, BroadcastUI::TextY);
    // Without an outro transition this closes the strip at once and clears the tickers, so nothing
    // after it may touch the field or the lists.
    if (movingTexts_.empty() && view_) view_->PlayOutro();
    return false;
}

}  // namespace pelorim
