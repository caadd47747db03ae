// The e-mail screen with its exchange, the waiting-time screen and the success screen.
#include "game/cashout/exchange_large_screens.h"

#include <string>
#include <utility>

#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/large_card_rules.h"
#include "game/cashout/redeem_gate.h"
#include "game/cashout/redeem_request.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_email_validator.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// Page of the picture's m_controller0 for the VIP card; any other card, or no card at all, shows
// page 0.
constexpr int kVipCardPage = 2;
constexpr const char* kSpendRowKey = "PpDiamondProbability";

// The three screens of these sources differ only in package and component: each is a modal on the
// top layer with open and close animations.
void ConfigureDialog(UIConfig& config, const char* package, const char* component) {
    config.PackageName = package;
    config.AssetName = component;
    config.Layer = UILayer::Top;
    config.IsModal = true;
    config.IsOpenAnim = true;
    config.IsCloseAnim = true;
}

// The pointer form of any_cast gives null instead of throwing when `arg` is empty or holds another
// type, so callers test the result. It points into `arg` and must not outlive it.
const ExchangeData_large* DataOf(const std::any& arg) {
    return std::any_cast<ExchangeData_large>(&arg);
}

// Whole dollars only: 50 gives "$50".
std::string Dollars(int32_t amount) {
    return "$" + std::to_string(amount);
}

// The card picture shows the VIP card's page for the VIP card.
void ShowCardPicture(procedure_ui::com_cardsbig* picture, const ActivityCardVO* row) {
    if (picture && picture->m_controller0)
        picture->m_controller0->set_selectedIndex(row && CardHelper::IsVipCard(*row) ? kVipCardPage
                                                                                     : 0);
}

bool IsEmail(const std::string& text) {
    return EmailValidator::Instance()->IsValid(text);
}

// The ExchangeCommon row that a local card's spend names as its source.
MoneyConfRow SpendRow() {
    ExchangeCommonVOModel* table = ExchangeCommonVOModel::Instance();
    // The row is looked up only when the table has the key; otherwise MoneyConfRowOf is handed
    // null.
    return MoneyConfRowOf(
        table->HasStaticKey(kSpendRowKey) ? table->GetVOByStaticKey(kSpendRowKey).get() : nullptr);
}

}  // namespace

// ---- ExchangeEmail_largeUI

void ExchangeEmail_largeUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "NewMakeup_makeupProcedure", "com_rewardEmail");
}

void ExchangeEmail_largeUI::OnBindView() {
    // The cast gives null when the root is not the expected component, which is why the other
    // methods test view_ before they use it.
    view_ = dynamic_cast<procedure_ui::com_rewardEmail*>(RootComponent());
    if (!view_) return;
    // Both inputs share one handler because the hint depends on the two texts together.
    for (engine::ui::UiTextInput* input : {view_->m_child10, view_->m_child11})
        if (input) input->onChanged.Set([this](engine::ui::EventContext&) { OnEmailChanged(); });
    SetClick(view_->m_child12, [this] { OnSubmit(); });
    SetClick(view_->m_child3, [this] { RequestClose(); });
    SetClick(view_->m_child14, [this] { OnAgreementClick(); });
}

void ExchangeEmail_largeUI::OnOpen(const std::any& arg) {
    // The data is copied, so a later tap on submit does not depend on how long `arg` lives.
    if (const ExchangeData_large* data = DataOf(arg)) data_ = *data;
    if (!view_) return;
    ShowCardPicture(view_->m_child4, data_.vo.get());
    // The amount shown is the record's CardCount, the same figure a local card's spend takes off
    // the balance. Without a record it falls back to the row's CardDenomination, and without a row
    // to "$0".
    const CardData_large_Ref* record = data_.vo ? LargeCardRules::GetCardData(*data_.vo) : nullptr;
    SetText(view_->m_child5, Dollars(record     ? record->CardCount()
                                     : data_.vo ? data_.vo->CardDenomination
                                                : 0));
    // No change event has come yet, so the hint is set once here for whatever the inputs already
    // hold.
    OnEmailChanged();
}

void ExchangeEmail_largeUI::ReleaseRefs() {
    view_ = nullptr;
    data_ = ExchangeData_large{};
    BaseUI::ReleaseRefs();
}

// Shows or hides the hint m_child9 while the player types. It hides only when both texts are
// filled, equal and an e-mail; two different valid addresses keep it visible.
void ExchangeEmail_largeUI::OnEmailChanged() {
    if (!view_ || !view_->m_child9) return;
    const std::string first = view_->m_child10 ? view_->m_child10->text : std::string();
    const std::string second = view_->m_child11 ? view_->m_child11->text : std::string();
    const bool acceptable =
        !first.empty() && !second.empty() && (IsEmail(first) || IsEmail(second)) && first == second;
    view_->m_child9->set_visible(!acceptable);
}

// The checks run in a fixed order and the first one that fails picks the toast: blank, then
// format, then equality.
void ExchangeEmail_largeUI::OnSubmit() {
    if (!view_) return;
    const std::string first = view_->m_child10 ? view_->m_child10->text : std::string();
    const std::string second = view_->m_child11 ? view_->m_child11->text : std::string();
    if (first.empty() || second.empty())
        return PlayerFacade::Instance()->ShowToast("EMAIL IS BLANK");
    // This refuses only when neither text is an e-mail. One valid and one invalid text pass here
    // but cannot be equal, so the next check stops them; whatever reaches SubmitEmail is therefore
    // valid.
    if (!IsEmail(first) && !IsEmail(second))
        return PlayerFacade::Instance()->ShowToast("EMAIL NOT RIGHT");
    if (first != second) return PlayerFacade::Instance()->ShowToast("EMAIL NOT EQUAL");
    SubmitEmail(first);
}

void ExchangeEmail_largeUI::SubmitEmail(const std::string& email) {
    ExchangeEmail_largeUICtrl* ctrl = Ctrl();
    CardData_large_Ref* record = data_.vo ? LargeCardRules::GetCardData(*data_.vo) : nullptr;
    // Returns without a toast. The IsInFlight test stops a second submit from overwriting the
    // record's e-mail while the first request is out.
    if (!ctrl || !record || ctrl->IsInFlight()) return;
    // The e-mail is stored before anything is sent because CompleteExchange reads it from the
    // record, even for a late acceptance when this view may be closed. It stays there if the
    // request fails.
    record->email = email;
    // A server card is redeemed by a direct call; a local card goes through the message that the
    // controller subscribes to in AddListener and handles in OnLocalExchange.
    if (data_.vo->isServer)
        ctrl->SendRedeem(email);
    else
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::LargeEmailSubmit);
}

void ExchangeEmail_largeUI::SetSubmitEnabled(bool enabled) {
    if (view_) SetButtonEnabled(view_->m_child12, enabled);
}

void ExchangeEmail_largeUI::OnAgreementClick() {
    const std::string link = AppCommonVOStatic::Instance()->ServiceAgreement;
    // Only a web page: the address comes from downloaded settings.
    if (!BaseChannel::IsWebAddress(link)) {
        // The warning leaves out the refused link itself.
        LogUtil::LogWarning("[ExchangeEmail_largeUI]agreement link refused: not http or https");
        return;
    }
    Channel::Current().openWebPage(link);
}

// Narrows the base controller to the e-mail one; null when it is missing or of another type, which
// SubmitEmail tests.
ExchangeEmail_largeUICtrl* ExchangeEmail_largeUI::Ctrl() const {
    return dynamic_cast<ExchangeEmail_largeUICtrl*>(BaseUI::Ctrl());
}

// ---- ExchangeEmail_largeUICtrl

void ExchangeEmail_largeUICtrl::AddListener() {
    SingleViewUICtrl::AddListener();
    Subscriptions() += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::LargeEmailSubmit,
        AnyListener(this, &ExchangeEmail_largeUICtrl::OnLocalExchange));
}

void ExchangeEmail_largeUICtrl::OnOpenUI(const std::any& arg) {
    // A second open while the screen shows is ignored: the card being exchanged stays.
    const ExchangeData_large* data = DataOf(arg);
    // Data without a row is refused too, so a pending card starts out with its `vo` set. pending_
    // is filled before the base class opens the view.
    if (!data || !data->vo || ViewNow()) return;
    pending_ = *data;
    SingleViewUICtrl::OnOpenUI(arg);
}

void ExchangeEmail_largeUICtrl::OnCloseUI(const std::any& arg) {
    // A request still out is given up with its screen: a late reply then finds nothing pending.
    if (waiting_ != Waiting::None) EndRequest();
    // Must come after EndRequest, which needs the pending card's id to file an unanswered redeem
    // under its key.
    pending_.reset();
    SingleViewUICtrl::OnCloseUI(arg);
}

// Ends the request in the same order as OnCloseUI, then cuts off the callbacks that are still held
// elsewhere.
void ExchangeEmail_largeUICtrl::OnDispose() {
    if (waiting_ != Waiting::None) EndRequest();
    pending_.reset();
    *alive_ = false;
    // Replacing the pointer expires the weak copies held by reply handlers, the gate and the
    // timer, so none of them touches this controller again. The new one serves requests begun
    // after the dispose.
    alive_ = std::make_shared<bool>(true);
    SingleViewUICtrl::OnDispose();
}

// Builds the callbacks for one request: answered, dropped, or answered after it was given up.
// pending_ must be set, as it is dereferenced here; both senders check it first. The late handler
// keeps its own copy of the card, because by then pending_ may be empty or hold another card.
ReplyHandlers ExchangeEmail_largeUICtrl::Handlers(
    void (ExchangeEmail_largeUICtrl::*onReply)(const NetMessage&), bool spend) {
    std::weak_ptr<bool> alive = alive_;
    ReplyHandlers handlers;
    handlers.onReply = [this, alive, onReply](const NetMessage& message) {
        if (!alive.expired()) (this->*onReply)(message);
    };
    handlers.onDropped = [this, alive] {
        if (!alive.expired()) OnNoAnswer();
    };
    // A request answered after it was given up is still its card's: an acceptance books the card
    // as in time (the screen, if it still shows the card, closes as it would have).
    handlers.onLate = [this, alive, spend, data = *pending_](const NetMessage& message) {
        // `spend` picks the test, since the two kinds of reply do not count as accepted on the
        // same terms.
        const bool accepted = spend ? IsAcceptedSpend(message) : IsAcceptedRedeem(message);
        LogUtil::LogWarningFormat(
            "[ExchangeEmail_largeUICtrl]late reply of a given-up cash-out request: {0}",
            accepted ? "accepted, the card is booked" : "refused, nothing booked");
        if (!accepted) return;
        if (!alive.expired()) {
            OnLateAcceptance(data);
        } else {
            // CompleteExchange is static and needs no controller, so the card is booked even after
            // a dispose, without the toast or the closing of the screen.
            CompleteExchange(data);
        }
    };
    return handlers;
}

bool ExchangeEmail_largeUICtrl::IsAcceptedRedeem(const NetMessage& message) {
    return message && message->err.empty();
}

// Stricter than the redeem test: the reply must be of the spend's type and carry data as well as
// an empty error.
bool ExchangeEmail_largeUICtrl::IsAcceptedSpend(const NetMessage& message) {
    auto* update = dynamic_cast<proto::S2C_update_spec_coin*>(message.get());
    return update && update->err.empty() && update->data;
}

// Tells whether paying again would pay twice. The VIP card has no order life, so its count
// decides: a count of 1 means booked. For any other card the state decides, so one that is back at
// None can be exchanged again even with a count of 1.
bool ExchangeEmail_largeUICtrl::IsBooked(const ActivityCardVO& row) {
    const CardData_large_Ref* record = LargeCardRules::GetCardData(row);
    if (!record) return false;
    if (CardHelper::IsVipCard(row)) return record->exchangeCount > 0;
    return record->State() != CardState_large::None;
}

void ExchangeEmail_largeUICtrl::OnLateAcceptance(const ExchangeData_large& data) {
    // Booking comes first and does not depend on the screen. The screen closes only if it is idle
    // and shows the same card: a late acceptance for card 7 leaves a screen showing card 9 open.
    CompleteExchange(data);
    PlayerFacade::Instance()->ShowToast(LateSuccessToast);
    // The screen still offering the card now booked goes, as after an answer in time.
    if (waiting_ == Waiting::None && pending_ && pending_->vo && data.vo &&
        pending_->vo->id == data.vo->id)
        OnCloseUI({});
}

// Common entry of both request kinds. The refusals come before waiting_ is set, so a false result
// leaves nothing to undo. After true the gate is held and submit is disabled until EndRequest, and
// for the button Fail, reverse it.
bool ExchangeEmail_largeUICtrl::Begin(Waiting what) {
    if (!pending_ || waiting_ != Waiting::None) return false;
    // A card booked already (a late acceptance while its screen stayed open) is not paid again.
    if (pending_->vo && IsBooked(*pending_->vo)) {
        LogUtil::LogWarningFormat("[ExchangeEmail_largeUICtrl]card {0} is booked already",
                                  pending_->vo->id);
        return false;
    }
    // A spend given up on may still be taken by the server: a second one waits for its answer,
    // or the balance would pay twice for one card.
    if (what == Waiting::Spend && givenUpSpend_.IsUnanswered()) {
        PlayerFacade::Instance()->ShowToast(
            "Another cash-out is in progress, please try again later");
        return false;
    }
    std::weak_ptr<bool> alive = alive_;
    // The gate keeps this callback to report its loss; OnNoAnswer then ends the request like a
    // timeout. It holds a weak pointer because the gate is shared and may outlive this
    // controller's use of it.
    if (!RedeemGate::TryAcquire(this, [this, alive] {
            if (!alive.expired()) OnNoAnswer();
        })) {
        PlayerFacade::Instance()->ShowToast(
            "Another cash-out is in progress, please try again later");
        return false;
    }
    waiting_ = what;
    if (ViewNow()) ViewNow()->SetSubmitEnabled(false);
    return true;
}

// Sends the redeem of a server card. The steps are: refuse a card whose earlier redeem is
// unanswered, take the gate through Begin, send, then start the time limit and the overlay.
bool ExchangeEmail_largeUICtrl::SendRedeem(const std::string& email) {
    if (!pending_ || !pending_->vo) return false;
    // A redeem given up on may still be paid out: the card's second one waits for its answer.
    if (waiting_ == Waiting::None && UnansweredRedeems::IsUnanswered(UnansweredRedeems::Key(
                                         UnansweredRedeems::ActivityCard, pending_->vo->id))) {
        PlayerFacade::Instance()->ShowToast(
            "Another cash-out is in progress, please try again later");
        return false;
    }
    if (!Begin(Waiting::Redeem)) return false;
    const ActivityCardVO& row = *pending_->vo;
    proto::C2S_redeem_spec_coin message;
    auto& data = *message.data;
    data.amount = static_cast<float>(row.CardDenomination);
    data.redeem_email = email;
    const proto::Personal* personal = PlayerFacade::Instance()->GetPersonal();
    // Without personal data the mobile number goes out empty; the request is not refused for it.
    data.mobile = personal ? personal->mobile : std::string();
    data.type = "PP";
    data.redeem_type = CardHelper::GetOutputKind(row);
    data.item_id = row.id;
    data.limit_cnt = LimitCount;
    data.country = "US";
    request_ = WSNetMgr::Instance()->SendExpecting(
        message, std::string(proto::S2C_redeem_spec_coin::TypeName),
        Handlers(&ExchangeEmail_largeUICtrl::OnRedeemReply, false));
    // The request did not go out, so no reply will ever end it. Fail gives back the gate and the
    // button that Begin took.
    if (!request_) {
        Fail(NoAnswerToast);
        return false;
    }
    std::weak_ptr<bool> alive = alive_;
    if (Timer* timer = TimerUtil::GetUnscaledTimer())
        limit_ = timer->AddTimer(AnswerSeconds, [this, alive](TimerRecord&) {
            if (!alive.expired()) OnNoAnswer();
        });
    // The overlay is asked for 5 seconds while the answer may take 15, so from then on the
    // disabled button and IsInFlight keep a second submit out.
    AppFacade::ShowGameLoadingUIFor(ExchangeEmail_largeUI::OverlaySeconds, nullptr);
    return true;
}

// The message's argument is not used: the card is the pending one. The spend is sent as a change
// of balance, so a CardCount of 50 goes out as -50.
void ExchangeEmail_largeUICtrl::OnLocalExchange(const std::any&) {
    if (!pending_ || !pending_->vo) return;
    const CardData_large_Ref* record = LargeCardRules::GetCardData(*pending_->vo);
    // Begin stands last in the test, so a card without a record never takes the gate.
    if (!record || !Begin(Waiting::Spend)) return;
    // The card is the player's only once the server took its price off the balance.
    spend_ = -static_cast<float>(record->CardCount());
    // The reply that echoes this change answers this spend (SendSpecCoinChange's check).
    request_ = PreferencesMgr::Instance()->SendSpecCoinChange(
        spend_, SpendRow(), "", Handlers(&ExchangeEmail_largeUICtrl::OnSpendReply, true));
    // As in SendRedeem, a request that did not go out is failed at once to free the gate.
    if (!request_) {
        Fail(NoAnswerToast);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    if (Timer* timer = TimerUtil::GetUnscaledTimer())
        limit_ = timer->AddTimer(AnswerSeconds, [this, alive](TimerRecord&) {
            if (!alive.expired()) OnNoAnswer();
        });
    AppFacade::ShowGameLoadingUIFor(ExchangeEmail_largeUI::OverlaySeconds, nullptr);
}

void ExchangeEmail_largeUICtrl::OnRedeemReply(const NetMessage& message) {
    // Only the reply to this screen's own request comes here (its PendingReply).
    if (!message || waiting_ != Waiting::Redeem) return;
    if (message->err.empty())
        Succeed();
    else
        Fail(message->err);
}

void ExchangeEmail_largeUICtrl::OnSpendReply(const NetMessage& message) {
    if (!message || waiting_ != Waiting::Spend) return;
    auto* update = dynamic_cast<proto::S2C_update_spec_coin*>(message.get());
    if (!update) return;
    // An empty error without data is still a refusal. As there is no server text to show then, the
    // toast falls back to NoAnswerToast.
    if (update->err.empty() && update->data)
        Succeed();
    else
        Fail(update->err.empty() ? std::string(NoAnswerToast) : update->err);
}

// Cleans up after a request, whatever its outcome. It reads waiting_, request_ and pending_ to
// decide what to hold, so callers must not reset them beforehand.
void ExchangeEmail_largeUICtrl::EndRequest() {
    // A request still unanswered (outstanding, or its link dropped first) is held: its reply keeps
    // its place, and no second one goes out while what it asked for is not known.
    if (waiting_ == Waiting::Spend && request_.IsUnanswered()) givenUpSpend_ = std::move(request_);
    // Kept outside this controller under the card's key, where SendRedeem looks before it sends
    // again.
    if (waiting_ == Waiting::Redeem && request_.IsUnanswered() && pending_ && pending_->vo)
        UnansweredRedeems::Keep(
            UnansweredRedeems::Key(UnansweredRedeems::ActivityCard, pending_->vo->id),
            std::move(request_));
    givenUpSpend_.GiveUp();
    request_ = PendingReply();
    waiting_ = Waiting::None;
    spend_ = 0;
    // The timer is stopped here; left running, it could fire during the next request and fail that
    // one too early.
    if (limit_) limit_->Dispose();
    limit_.reset();
    RedeemGate::Release(this);
    AppFacade::HideGameLoadingUI();
}

// pending_ is kept, so the player can submit the same card again.
void ExchangeEmail_largeUICtrl::Fail(const std::string& toast) {
    // First of all, so the callback below finds no request in flight and the gate released.
    EndRequest();
    if (ViewNow()) ViewNow()->SetSubmitEnabled(true);
    PlayerFacade::Instance()->ShowToast(toast);
    // The callback is copied before the call because it may close the screen, which resets
    // pending_ and would destroy the function while it runs.
    std::function<void(bool)> callback = pending_ ? pending_->exchangeCallback : nullptr;
    if (callback) callback(false);
}

void ExchangeEmail_largeUICtrl::OnNoAnswer() {
    // The gate, a dropped link and the time limit can each report the same lost request. The first
    // report sets waiting_ to None through Fail; the others stop here, so the player sees one
    // toast.
    if (waiting_ == Waiting::None) return;
    LogUtil::LogWarning("[ExchangeEmail_largeUICtrl]cash-out request unanswered, given up");
    // The gate may be the one that gave up: it is free already, and Release does nothing then.
    Fail(NoAnswerToast);
}

// The order matters: the gate is released before CompleteExchange, whose messages open further
// screens and send the order; the callback hears true after the booking; closing comes last
// because it empties pending_.
void ExchangeEmail_largeUICtrl::Succeed() {
    EndRequest();
    if (pending_) CompleteExchange(*pending_);
    // Tested again because a listener called during CompleteExchange may have closed this screen.
    std::function<void(bool)> callback = pending_ ? pending_->exchangeCallback : nullptr;
    if (callback) callback(true);
    OnCloseUI({});
}

// Shared by an answer in time and a late one, so it works only on the data passed in and on the
// saved record, not on the controller's fields.
void ExchangeEmail_largeUICtrl::CompleteExchange(const ExchangeData_large& exchanged) {
    if (!exchanged.vo) return;
    // A copy, because the argument may be *pending_ and a message sent below may close the screen
    // and reset it. The copy also keeps `row` valid to the end.
    const ExchangeData_large data = exchanged;
    const ActivityCardVO& row = *data.vo;
    CardData_large_Ref* record = LargeCardRules::GetCardData(row);
    if (!record) {
        LogUtil::LogErrorFormat("[ExchangeEmail_largeUICtrl]card {0} has no record", row.id);
        return;
    }
    // Noted before any message goes out, to compare with the record found afterwards.
    const int32_t id = record->id;
    // The VIP card and cards of CardType 3 skip the order life: they open the success screen and
    // have an order recorded. Any other card enters Activation and opens the waiting-time screen.
    if (CardHelper::IsVipCard(row) || row.CardType == 3) {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenExchangeSuccess_largeUI,
                                                  std::any(data));
        RedeemRequest request;
        request.amount = static_cast<float>(record->CardCount());
        request.cardType = static_cast<int32_t>(CardType_Common::PayPalCard);
        request.email = record->email.value_or("");
        request.redeemType = RedeemType::ppRedeem;
        request.itemId = record->id;
        request.extraText = "";
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeRecordRequest2,
                                                  std::any(std::move(request)));
    } else {
        // Time and state are set before the waiting-time screen opens, so whatever reacts to that
        // message finds the card already in Activation.
        record->exchangeTime = TimeMgr::Instance()->GetServerUnixSeconds();
        record->SetState(CardState_large::Activation);
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenExchangeTimeTips_largeUI,
                                                  std::any(data));
    }
    // A listener above may have replaced the save record: the record is looked up again.
    CardData_large_Ref* again = LargeCardRules::GetCardData(row);
    // The count rises and is saved only if the record found is still this card's. For the VIP card
    // this step is what makes IsBooked true: the count goes from 0 to 1.
    if (again && again->id == id) {
        ++again->exchangeCount;
        PreferencesMgr::Instance()->SaveCardLargeDic();
    }
    // Sent last, so listeners see the new count and state. It carries the row alone, not the whole
    // ExchangeData_large.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::LargeExchangeDone, std::any(data.vo));
}

// ---- ExchangeTimeTips_largeUI

void ExchangeTimeTips_largeUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "NewMakeup_paypal", "com_congratulations");
}

void ExchangeTimeTips_largeUI::OnBindView() {
    view_ = dynamic_cast<large_ui::com_congratulations*>(RootComponent());
    if (!view_) return;
    // Both buttons do the same thing: they close the screen.
    SetClick(view_->m_child3, [this] { RequestClose(); });
    SetClick(view_->m_child8, [this] { RequestClose(); });
}

void ExchangeTimeTips_largeUI::OnOpen(const std::any& arg) {
    const ExchangeData_large* data = DataOf(arg);
    // Without a view or a card the texts keep whatever the component holds.
    if (!view_ || !data || !data->vo) return;
    SetText(view_->m_child6, Dollars(data->vo->CardDenomination));
    // The wait shown is the one for Activation, the state CompleteExchange has just put the card
    // in, written as hours, minutes and seconds.
    SetText(view_->m_child7, CardHelper::FormatHms(LargeCardRules::GetWaitTime(
                                 *data->vo, CardState_large::Activation)));
}

// Closing this screen or the success screen ends an exchange, so both make the same check for the
// fast-card screen.
void ExchangeTimeTips_largeUI::OnClose() {
    ExchangeSuccess_largeUI::OpenFastCardsOnce();
}

void ExchangeTimeTips_largeUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- ExchangeSuccess_largeUI

void ExchangeSuccess_largeUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "NewMakeup_makeupProcedure", "com_rewardsSucc");
}

void ExchangeSuccess_largeUI::OnBindView() {
    view_ = dynamic_cast<procedure_ui::com_rewardsSucc*>(RootComponent());
    if (view_) SetClick(view_->m_child3, [this] { RequestClose(); });
}

void ExchangeSuccess_largeUI::OnOpen(const std::any& arg) {
    const ExchangeData_large* data = DataOf(arg);
    // As on the waiting-time screen, missing data leaves the component unchanged.
    if (!view_ || !data || !data->vo) return;
    SetText(view_->m_child5, Dollars(data->vo->CardDenomination));
    // Uses the same picture rule as the e-mail screen, so the card looks the same before and after
    // the exchange.
    ShowCardPicture(view_->m_child4, data->vo.get());
}

void ExchangeSuccess_largeUI::OnClose() {
    OpenFastCardsOnce();
}

void ExchangeSuccess_largeUI::ReleaseRefs() {
    // Cleared before the base class lets go of its references, so that no pointer to the component
    // is left behind.
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

// A count of 0 sends the open message; 1 or more does nothing. The count is only read here, not
// raised, so the check relies on it being raised elsewhere once that screen opens.
void ExchangeSuccess_largeUI::OpenFastCardsOnce() {
    if (PreferencesMgr::Instance()->GetOpenMainUICount() <= 0)
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenIAPExchangeMainUI);
}

}  // namespace pelorim
