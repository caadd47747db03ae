/*
 * Takes a cash-out request from the e-mail screen to its end. Opening the screen stores the
 * request in the model; Submit checks the two address fields and hands a copy to the controller's
 * Send, which sends one message and keeps it in pending_. Reply, timeout, dropped link and closing
 * all take it out through TakePending, so it ends once. An accepted request is booked and opens
 * the success screen, which passes it to the history. One that ends unanswered is held under a key
 * that blocks a second send, and its late acceptance is still booked.
 */
#include "game/cashout/makeup_procedure.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/redeem_gate.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_email_validator.h"

namespace pelorim {

namespace {

constexpr const char* kTag = "[MakeupProcedure_EmailUICtrl]";

// The gift-card keys in the page order of the card picture.
constexpr std::array<std::string_view, 8> kCardPages = {
    "google", "paypal", "ppgold", "amazon", "playStation", "steam", "xBox", "iTuens"};

std::shared_ptr<const ActivityCardVO> CardRowOf(const RedeemRequest& request) {
    // Only a ppRedeem's itemId is looked up as an ActivityCard id. A giftRedeem's is a
    // DiamondRedeem id, and the same number here would find an unrelated card.
    if (request.redeemType != RedeemType::ppRedeem) return nullptr;
    ActivityCardVOModel* table = ActivityCardVOModel::Instance();
    return table->HasId(request.itemId) ? table->GetVO(request.itemId) : nullptr;
}

std::string AmountText(float amount) {
    return "$ " + engine::Format("{0}", amount);
}

void ShowRequestCard(procedure_ui::com_cardsbig* picture, const RedeemRequest& request) {
    std::shared_ptr<const ActivityCardVO> row = CardRowOf(request);
    ShowGiftCardPage(picture,
                     CardHelper::GetGiftCardKey(request.cardType, row ? row->cardType_1 : 0));
}

std::string Mobile() {
    const proto::Personal* personal = PlayerFacade::Instance()->GetPersonal();
    return personal ? personal->mobile : std::string();
}

void Toast(const std::string& text) {
    PlayerFacade::Instance()->ShowToast(text);
}

// 0 means there is no history message for the type; the success screen tests for it before
// dispatching.
uint32_t RecordMsgOf(RedeemType type) {
    switch (type) {
        case RedeemType::giftRedeem:
            return UICtrlMsg::ExchangeRecordRequest1;
        case RedeemType::ppRedeem:
            return UICtrlMsg::ExchangeRecordRequest2;
        case RedeemType::inviteRedeem:
            return UICtrlMsg::ExchangeRecordRequest3;
    }
    return 0;
}

}  // namespace

void ShowGiftCardPage(procedure_ui::com_cardsbig* picture, const std::string& key) {
    engine::ui::UiController* pages = picture ? picture->m_controller0 : nullptr;
    if (!pages || key.empty()) return;
    int index = -1;
    // The controller's own page names win. The fixed table is used only when there are no names at
    // all, not when the key is missing from them: without names, "amazon" gives index 3. The
    // comparison is exact, including upper and lower case.
    if (!pages->pageNames.empty()) {
        auto it = std::find(pages->pageNames.begin(), pages->pageNames.end(), key);
        if (it != pages->pageNames.end()) index = static_cast<int>(it - pages->pageNames.begin());
    } else {
        auto it = std::find(kCardPages.begin(), kCardPages.end(), key);
        if (it != kCardPages.end()) index = static_cast<int>(it - kCardPages.begin());
    }
    // The table can be longer than the picture has pages: index 7 on a picture with six pages
    // changes nothing and leaves the page that was showing.
    if (index >= 0 && index < pages->pageCount) pages->set_selectedIndex(index);
}

// ---- MakeupProcedure_EmailUI

void MakeupProcedure_EmailUI::OnConfig(UIConfig& config) {
    config.PackageName = Package;
    config.AssetName = "com_rewardEmail";
    config.Layer = UILayer::Top;
    config.IsModal = true;
    config.MaskColor = DialogMaskColor;
}

void MakeupProcedure_EmailUI::OnInit() {
    // Null when the model is absent or of another type; the screen then shows the amount 0 and
    // Submit does nothing.
    model_ = dynamic_cast<MakeupProcedure_EmailModel*>(
        ModuleMgr::Instance()->GetModel(MakeupProcedure_EmailModel::Name));
}

void MakeupProcedure_EmailUI::OnBindView() {
    view_ = dynamic_cast<procedure_ui::com_rewardEmail*>(RootComponent());
}

void MakeupProcedure_EmailUI::OnOpen(const std::any& arg) {
    // The request is copied into the model because Submit needs it after this call. An argument
    // without a request clears the model, so an earlier order can be neither shown nor sent.
    const RedeemRequest* request = RedeemRequestOf(arg);
    if (model_) {
        if (request)
            model_->request = *request;
        else
            model_->request.reset();
    }
    Refresh();
}

void MakeupProcedure_EmailUI::Refresh() {
    if (!view_) return;
    SetClick(view_->m_child3, [this] { RequestClose(); });
    SetClick(view_->m_child14, [this] { OpenServiceAgreement(); });
    SetClick(view_->m_child12, [this] { Submit(); });
    for (engine::ui::UiTextInput* input : {view_->m_child10, view_->m_child11})
        if (input) input->onChanged.Set([this](engine::ui::EventContext&) { OnInputChanged(); });
    // Hidden at first even though the fields may be empty: the mark appears only from the first
    // edit that leaves the input not ready.
    if (view_->m_child2) view_->m_child2->set_visible(false);
    const RedeemRequest* request = model_ && model_->request ? &*model_->request : nullptr;
    if (view_->m_child5) view_->m_child5->text = AmountText(request ? request->amount : 0);
    if (request) ShowRequestCard(view_->m_child4, *request);
}

void MakeupProcedure_EmailUI::OnInputChanged() {
    if (!view_ || !view_->m_child2) return;
    const std::string first = view_->m_child10 ? view_->m_child10->text : std::string();
    const std::string second = view_->m_child11 ? view_->m_child11->text : std::string();
    // Both fields must be filled, valid and equal. While the second address is still being typed
    // it differs from the first, so the mark shows until the last character matches.
    const bool ready = !first.empty() && !second.empty() &&
                       EmailValidator::Instance()->IsValid(first) && first == second;
    view_->m_child2->set_visible(!ready);
}

void MakeupProcedure_EmailUI::OpenServiceAgreement() {
    // The channel opens only http and https addresses; anything else is logged and ignored.
    Channel::Current().openWebPage(AppCommonVOStatic::Instance()->ServiceAgreement);
}

void MakeupProcedure_EmailUI::Submit() {
    // The flag is tested here as well as shown on the button, so a click that still arrives during
    // a running request sends nothing.
    if (!view_ || !submitEnabled_ || !model_ || !model_->request) return;
    const std::string first = view_->m_child10 ? view_->m_child10->text : std::string();
    const std::string second = view_->m_child11 ? view_->m_child11->text : std::string();
    // The tests run from blank to invalid to unequal, and the first that fails gives the message:
    // an invalid first field with a different second one reports EMAIL NOT RIGHT.
    if (first.empty() || second.empty()) return Toast("EMAIL IS BLANK");
    if (!EmailValidator::Instance()->IsValid(first)) return Toast("EMAIL NOT RIGHT");
    if (first != second) return Toast("EMAIL NOT EQUAL");
    auto* ctrl = dynamic_cast<MakeupProcedure_EmailUICtrl*>(Ctrl());
    if (!ctrl) return;
    // Works on a copy: the model gets the entered address only when Send has put the request on
    // its way.
    RedeemRequest request = *model_->request;
    request.email = first;
    // A send that was turned down leaves the button enabled for another try.
    if (!ctrl->Send(std::move(request))) return;
    SetSubmitEnabled(false);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::NewMakeupInviteEmailDone);
}

void MakeupProcedure_EmailUI::SetSubmitEnabled(bool on) {
    // Set before the view is tested, so the state is kept even when no button is bound.
    submitEnabled_ = on;
    if (!view_ || !view_->m_child12) return;
    SetButtonEnabled(view_->m_child12, on);
}

void MakeupProcedure_EmailUI::ReleaseRefs() {
    // With the pointer cleared, a later SetSubmitEnabled stops at its null test instead of
    // touching a released button.
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- MakeupProcedure_EmailUICtrl

void MakeupProcedure_EmailUICtrl::OnInit() {
    model_ = dynamic_cast<MakeupProcedure_EmailModel*>(
        ModuleMgr::Instance()->GetModel(MakeupProcedure_EmailModel::Name));
}

void MakeupProcedure_EmailUICtrl::OnDispose() {
    // Ends the request first, so neither its timer nor the gate still refers to this controller.
    // The returned request is dropped without calling its callback.
    TakePending();
    if (view_ && !view_->IsClose()) view_->Close();
    view_.reset();
    *alive_ = false;
    // Replacing the token destroys the old one, so handlers holding a weak_ptr to it find it
    // expired. The new one serves requests sent if the controller is initialised again.
    alive_ = std::make_shared<bool>(true);
    model_ = nullptr;
}

void MakeupProcedure_EmailUICtrl::AddListener() {
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    Subscriptions() +=
        ui->Subscribe(UICtrlMsg::OpenMakeupProcedure_EmailUI,
                      Listener<std::any>(this, [this](const std::any& arg) { OnOpenUI(arg); }));
    Subscriptions() +=
        ui->Subscribe(UICtrlMsg::CloseMakeupProcedure_EmailUI,
                      Listener<std::any>(this, [this](const std::any& arg) { OnCloseUI(arg); }));
}

void MakeupProcedure_EmailUICtrl::OnOpenUI(const std::any& arg) {
    if (view_ && !view_->IsClose()) {
        // The open screen keeps its request: a second payout waits until this one is closed.
        LogUtil::LogWarning(std::string(kTag) + "already open, the new request is ignored");
        return;
    }
    if (view_) {
        // Closed by the UI manager rather than by us: whatever it had in flight is given up.
        OnCloseUI({});
    }
    // Tested before a view is made, so a bad argument leaves no empty screen behind.
    if (!RedeemRequestOf(arg)) {
        LogUtil::LogError(std::string(kTag) + "opened without a redeem request");
        return;
    }
    view_ = BaseUI::Make<MakeupProcedure_EmailUI>(this);
    view_->Open(arg);
}

void MakeupProcedure_EmailUICtrl::OnCloseUI(const std::any&) {
    if (std::optional<Pending> dropped = TakePending()) {
        // The reply can no longer be told apart from another feature's; the caller hears no.
        LogUtil::LogWarning(std::string(kTag) + "closed while a redeem was in flight");
        if (dropped->request.callback) dropped->request.callback(false);
    }
    // Moved out before closing, so view_ is already null for anything that Close sets off.
    std::shared_ptr<MakeupProcedure_EmailUI> view = std::move(view_);
    if (view && !view->IsClose()) view->Close();
    if (model_) model_->request.reset();
}

bool MakeupProcedure_EmailUICtrl::Send(RedeemRequest request) {
    // One request at a time: pending_ has room for a single reply and a single callback.
    if (pending_) return false;
    Reply kind = Reply::None;
    switch (request.redeemType) {
        case RedeemType::ppRedeem:
            kind = Reply::SpecCoin;
            break;
        case RedeemType::giftRedeem:
            kind = Reply::Redeem;
            break;
        case RedeemType::inviteRedeem:
            kind = Reply::Invite;
            break;
    }
    if (kind == Reply::None) {
        LogUtil::LogWarning(std::string(kTag) + "unknown redeem type " +
                            std::to_string(static_cast<int32_t>(request.redeemType)));
        return false;
    }
    // SendMessage reads giftId from this row without a null test, so a missing row has to be
    // stopped here.
    if (kind == Reply::Redeem && !DiamondRedeemVOModel::Instance()->HasId(request.itemId)) {
        LogUtil::LogError(std::string(kTag) + "no diamond redeem row " +
                          std::to_string(request.itemId));
        return false;
    }
    // A card paid out or a claim taken already (its answer came late) is not sent again.
    if (IsBooked(request, kind)) {
        LogUtil::LogWarning(std::string(kTag) + "the request is booked already");
        return false;
    }
    // A redeem given up on may still be paid out: its second one waits for the answer.
    if (const std::string card = CardKey(request, kind);
        !card.empty() && UnansweredRedeems::IsUnanswered(card)) {
        Toast(BusyToast);
        return false;
    }
    std::weak_ptr<bool> alive = alive_;
    // Taken after the tests above, so their early returns have nothing to release. From here on a
    // failure must release the gate, as the failed send below does.
    if (!RedeemGate::TryAcquire(this, [this, alive] {
            if (!alive.expired()) GiveUp();
        })) {
        Toast(BusyToast);
        return false;
    }
    PendingReply reply = SendMessage(request, kind);
    if (!reply) {
        RedeemGate::Release(this);
        Toast(NoAnswerToast);
        return false;
    }
    // Now the model also holds the entered address, and CloseIfOffering can match a late reply
    // against it.
    if (model_) model_->request = request;
    pending_ = Pending{std::move(request), kind, std::move(reply)};
    // An unscaled timer, so slowed or paused game time does not stretch the wait. The handle is
    // kept because TakePending must cancel the limit when the request ends earlier.
    if (Timer* timer = TimerUtil::GetUnscaledTimer())
        replyLimit_ = timer->AddTimer(ReplySeconds, [this, alive](TimerRecord&) {
            if (!alive.expired()) GiveUp();
        });
    return true;
}

PendingReply MakeupProcedure_EmailUICtrl::SendMessage(const RedeemRequest& request, Reply kind) {
    WSNetMgr* net = WSNetMgr::Instance();
    // Weak on purpose: a shared_ptr in the handlers would keep the token alive after OnDispose,
    // and they would go on to use a disposed controller.
    std::weak_ptr<bool> alive = alive_;
    ReplyHandlers handlers;
    handlers.onReply = [this, alive, kind](const NetMessage& message) {
        if (!alive.expired()) OnReply(kind, message);
    };
    handlers.onDropped = [this, alive] {
        if (!alive.expired()) GiveUp();
    };
    // A redeem answered after it was given up is still its request's: an acceptance is booked as
    // in time (the screen, if it still offers the request, closes as it would have).
    handlers.onLate = [this, alive, kind, request](const NetMessage& message) {
        const bool accepted = message && message->err.empty();
        LogUtil::LogWarning(std::string(kTag) + "late reply of a given-up redeem: " +
                            (accepted ? "accepted, booked" : "refused, nothing booked"));
        if (!accepted) return;
        Toast(LateSuccessToast);
        // Closes the screen before BookAccepted opens the success screen. The booking itself
        // stands outside the alive test, because the payout has been accepted whether or not this
        // controller still lives.
        if (!alive.expired()) CloseIfOffering(request);
        BookAccepted(kind, request);
    };
    if (kind == Reply::Invite) {
        proto::C2S_redeem_invite message;
        message.data->id = request.itemId;
        message.data->redeem_email = request.email;
        return net->SendExpecting(message, std::string(proto::S2C_redeem_invite::TypeName),
                                  std::move(handlers));
    }
    if (kind == Reply::Redeem) {
        proto::C2S_redeem message;
        message.data.emplace();
        // The message carries the row's giftId, not the row's own id: a request for row 4 whose
        // giftId is 17 sends 17.
        message.data->id = DiamondRedeemVOModel::Instance()->GetVO(request.itemId)->giftId;
        message.data->redeem_email = request.email;
        message.data->mobile = Mobile();
        return net->SendExpecting(message, std::string(proto::S2C_redeem::TypeName),
                                  std::move(handlers));
    }
    // Only SpecCoin gets this far: the other two kinds have returned above, and Send turns None
    // away.
    proto::C2S_redeem_spec_coin message;
    auto& data = *message.data;
    data.amount = request.amount;
    data.redeem_email = request.email;
    data.mobile = Mobile();
    data.type = "PP";
    data.item_id = request.itemId;
    data.limit_cnt = 1;
    data.country = "US";
    return net->SendExpecting(message, std::string(proto::S2C_redeem_spec_coin::TypeName),
                              std::move(handlers));
}

void MakeupProcedure_EmailUICtrl::OnReply(Reply kind, const NetMessage& message) {
    // Only the reply to the request in flight comes here (its PendingReply).
    if (!message || !pending_ || pending_->awaited != kind) return;
    // Taken out before anything else: OnCloseUI below would otherwise find it pending, log a
    // dropped redeem and tell the caller false for an accepted request.
    Pending done = std::move(*TakePending());
    RedeemRequest& request = done.request;
    const bool accepted = message->err.empty();
    if (accepted) {
        OnCloseUI({});
        BookAccepted(kind, request);
    } else {
        LogUtil::LogError(std::string(kTag) + "redeem refused: " + message->err);
        // A refused gift-card redeem is only logged; the other kinds tell the player why.
        if (kind != Reply::Redeem) Toast(message->err);
        // The request stays in the model after a refusal, so the player can correct the address
        // and submit again.
        if (view_ && !view_->IsClose()) view_->SetSubmitEnabled(true);
    }
    // Comes last, when the gate is free and nothing is pending, so a caller that reacts with a new
    // request is not turned away by this one.
    if (request.callback) request.callback(accepted);
}

// Called for replies in time and for late ones, the latter even after the controller was disposed.
// Its body uses no member of the controller and has to stay that way.
void MakeupProcedure_EmailUICtrl::BookAccepted(Reply kind, const RedeemRequest& request) {
    if (kind == Reply::SpecCoin) {
        PreferencesMgr* prefs = PreferencesMgr::Instance();
        // The paid card is saved and flushed before the balance changes, so IsBooked still knows
        // it after a restart. A balance of 100 and an amount of 30 leave 70.
        prefs->GetCardMakeUpList().push_back(request.itemId);
        prefs->SaveCardMakeUpList();
        prefs->FlushAll();
        PlayerFacade* player = PlayerFacade::Instance();
        player->SetPayPalBalance(player->GetPayPalBalance() - request.amount);
    } else if (kind == Reply::Invite) {
        // Marked as claimed only once the server has taken the claim.
        CardHelper::SubmittedInviteIds().push_back(request.itemId);
    }
    // The success screen books the order in the history.
    RedeemRequest shown = request;
    // The caller is answered by OnReply; the copy that travels on to the success screen and the
    // history must not be able to answer a second time.
    shown.callback = nullptr;
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    ui->Dispatch(UICtrlMsg::OpenMakeupProcedure_SucceedUI, std::any(std::move(shown)));
    ui->Dispatch(UICtrlMsg::NewMakeupInviteRefresh);
}

bool MakeupProcedure_EmailUICtrl::IsBooked(const RedeemRequest& request, Reply kind) {
    const auto has = [](const std::vector<int32_t>& ids, int32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    if (kind == Reply::SpecCoin)
        return has(PreferencesMgr::Instance()->GetCardMakeUpList(), request.itemId);
    if (kind == Reply::Invite) return has(CardHelper::SubmittedInviteIds(), request.itemId);
    // Gift-card redeems leave no booking mark, so the same row can be redeemed again once the
    // earlier request is settled.
    return false;
}

void MakeupProcedure_EmailUICtrl::CloseIfOffering(const RedeemRequest& request) {
    // With another request in flight the screen stays open, since closing it would drop that
    // request and answer its caller with false.
    if (pending_ || !model_ || !model_->request) return;
    const RedeemRequest& shown = *model_->request;
    // Type and id are compared together, because the same itemId can occur under different redeem
    // types.
    if (shown.redeemType == request.redeemType && shown.itemId == request.itemId) OnCloseUI({});
}

void MakeupProcedure_EmailUICtrl::GiveUp() {
    std::optional<Pending> done = TakePending();
    // The timer, a dropped link and the gate can each lead here. Only the first finds a request; a
    // later call returns without a second toast or callback.
    if (!done) return;
    LogUtil::LogWarning(std::string(kTag) + "redeem unanswered, given up");
    Toast(NoAnswerToast);
    if (view_ && !view_->IsClose()) view_->SetSubmitEnabled(true);
    if (done->request.callback) done->request.callback(false);
}

std::optional<MakeupProcedure_EmailUICtrl::Pending> MakeupProcedure_EmailUICtrl::TakePending() {
    // Gate, timer and pending request are let go together, even when nothing is pending, so no
    // caller has to know how far the request had got.
    RedeemGate::Release(this);
    if (replyLimit_) replyLimit_->Dispose();
    replyLimit_.reset();
    std::optional<Pending> done = std::move(pending_);
    // Moving out of an optional leaves it engaged; without the reset, Send would still see a
    // request in flight and refuse each new one.
    pending_.reset();
    // A request ended before its reply (given up, or its link dropped) is held: its reply keeps
    // its place, and no second one goes out while what it asked for is not known.
    if (done) {
        const std::string card = CardKey(done->request, done->awaited);
        if (!card.empty() && done->reply.IsUnanswered())
            UnansweredRedeems::Keep(card, std::move(done->reply));
        done->reply.GiveUp();
    }
    return done;
}

// Send asks with this key and TakePending holds under it, so both must get the same key for the
// same request. An empty key means that nothing is held or blocked.
std::string MakeupProcedure_EmailUICtrl::CardKey(const RedeemRequest& request, Reply kind) {
    if (kind == Reply::SpecCoin)
        return UnansweredRedeems::Key(UnansweredRedeems::ActivityCard, request.itemId);
    if (kind == Reply::Redeem) {
        // Keyed by giftId, the id that is sent: if rows 3 and 7 both have giftId 12, an unanswered
        // redeem of one also blocks the other.
        if (auto row = DiamondRedeemVOModel::Instance()->GetVO(request.itemId))
            return UnansweredRedeems::Key(UnansweredRedeems::GiftCard, row->giftId);
    }
    if (kind == Reply::Invite)
        return UnansweredRedeems::Key(UnansweredRedeems::Invitation, request.itemId);
    return {};
}

// ---- MakeupProcedure_SucceedUI

MakeupProcedure_SucceedUICtrl::MakeupProcedure_SucceedUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenMakeupProcedure_SucceedUI,
                       UICtrlMsg::CloseMakeupProcedure_SucceedUI) {}

void MakeupProcedure_SucceedUICtrl::OnOpenUI(const std::any& arg) {
    // The base opens only when it holds no view, so a second success would go unshown and never
    // reach the history. The old screen is closed first, but only when the argument carries a
    // request to replace it.
    if (ViewNow() && RedeemRequestOf(arg)) OnCloseUI({});
    SingleViewUICtrl::OnOpenUI(arg);
}

void MakeupProcedure_SucceedUI::OnConfig(UIConfig& config) {
    config.PackageName = MakeupProcedure_EmailUI::Package;
    config.AssetName = "com_rewardsSucc";
    config.Layer = UILayer::Top;
    config.IsModal = true;
}

void MakeupProcedure_SucceedUI::OnBindView() {
    view_ = dynamic_cast<procedure_ui::com_rewardsSucc*>(RootComponent());
    if (view_) SetClick(view_->m_child3, [this] { RequestClose(); });
}

void MakeupProcedure_SucceedUI::OnOpen(const std::any& arg) {
    const RedeemRequest* request = RedeemRequestOf(arg);
    if (!request) {
        LogUtil::LogError("[MakeupProcedure_SucceedUI]opened without a redeem request");
        return;
    }
    if (view_) {
        if (view_->m_child5) view_->m_child5->text = AmountText(request->amount);
        ShowRequestCard(view_->m_child4, *request);
    }
    // Stands outside the view test: the order is passed to the history even if the component could
    // not be bound.
    if (const uint32_t record = RecordMsgOf(request->redeemType))
        UICtrlMsgDispatcher::Instance()->Dispatch(record, std::any(*request));
}

void MakeupProcedure_SucceedUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

}  // namespace pelorim
