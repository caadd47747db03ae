// The invitation rewards' model and view controller: the claim state of the steps, the friend's
// code request and the first-invitation reward pop-up.
#include "game/store/new_makeup_invite.h"

#include <algorithm>
#include <utility>

#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/redeem_request.h"
#include "game/data/player_facade.h"
#include "game/data/reward_helper.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_invite_helper.h"
#include "game/shell/language_ctrl.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// The length is compared with std::string::size(), so it counts bytes: a stray space or a
// multi-byte character makes a code that looks right fail the check.
constexpr size_t kCodeLength = 7;
constexpr const char* kWrongCodeKey = "Please input correct code";

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Blanks inside the text stay. For " AB12 " begin is 1 and the last non-blank is at 4, so
// substr(1, 4) gives "AB12". Text of blanks only has to return early, because npos is no valid
// start for substr.
std::string Trimmed(const std::string& text) {
    constexpr const char* blanks = " \t\r\n\f\v";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

std::string LanguageText(const std::string& key) {
    LanguageCtrl* language = LanguageCtrl::Instance();
    // Without a LanguageCtrl the key itself is shown, so a key passed here has to read as a
    // message.
    return language ? language->Get(key) : key;
}

}  // namespace

// ---- NewMakeup_InviteModel

int32_t NewMakeup_InviteModel::InvitedCount() const {
    return InviteHelper::Instance()->GetWakeupCount();
}

bool NewMakeup_InviteModel::IsClaimed(const InviteVO& row) const {
    // accepted_ covers a claim accepted in this run that the redeemed list does not hold yet.
    return Contains(CardHelper::GetRedeemedInviteIds(), row.id) || accepted_.count(row.id) != 0;
}

bool NewMakeup_InviteModel::IsClaimPending(const InviteVO& row) const {
    const std::vector<int32_t>& sent = CardHelper::SubmittedInviteIds();
    // Sends and answers are counted per step, because a refused step can be sent again. Sent once
    // and refused gives 1 > 1, not pending; sent a second time gives 2 > 1, pending until the next
    // answer.
    const auto sentCount = static_cast<size_t>(std::count(sent.begin(), sent.end(), row.id));
    auto answered = answers_.find(row.id);
    return sentCount > (answered == answers_.end() ? 0 : answered->second);
}

bool NewMakeup_InviteModel::CanClaim(const InviteVO& row) const {
    // The pending check keeps a step from being claimed twice while its first claim is still open,
    // when the invited count alone would allow it.
    if (IsClaimed(row) || IsClaimPending(row)) return false;
    return InvitedCount() >= row.InviteNum;
}

float NewMakeup_InviteModel::GetProgress(const InviteVO& row) const {
    // Guards the division; CanClaim has no such case, so a step with a target of 0 shows no
    // progress and can still be claimed.
    if (row.InviteNum <= 0) return 0;
    return static_cast<float>(InvitedCount()) / static_cast<float>(row.InviteNum);
}

void NewMakeup_InviteModel::AddListener() {
    subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::ExchangeRecordRequest3, Listener<std::any>(this, [this](const std::any& arg) {
            // Orders of other redeem types are skipped, since their itemId is not a step id. The
            // same claim may also be reported through OnClaimAnswered; inserting an id twice into
            // the set changes nothing.
            if (const RedeemRequest* claim = RedeemRequestOf(arg))
                if (claim->redeemType == RedeemType::inviteRedeem) accepted_.insert(claim->itemId);
        }));
}

void NewMakeup_InviteModel::OnClaimAnswered(int32_t id, bool accepted) {
    // Refusals are counted too. Without that the sent count would stay above the answers and a
    // refused step would remain pending.
    ++answers_[id];
    if (accepted) accepted_.insert(id);
}

// ---- NewMakeup_InviteUICtrl

void NewMakeup_InviteUICtrl::OnInit() {
    model_ = dynamic_cast<NewMakeup_InviteModel*>(
        ModuleMgr::Instance()->GetModel(NewMakeup_InviteModel::Name));
}

void NewMakeup_InviteUICtrl::OnDispose() {
    SingleViewUICtrl::OnDispose();
    codeReplies_.clear();
    model_ = nullptr;
}

void NewMakeup_InviteUICtrl::AddListener() {
    SingleViewUICtrl::AddListener();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    Subscriptions() +=
        ctrl->Subscribe(CtrlMsg::GiftsSwitchChanged,
                        AnyListener(this, &NewMakeup_InviteUICtrl::OnGiftsSwitchChanged));
    // The account info that follows an accepted code may leave the switch as it was (already on):
    // the reward is then offered once that info is merged.
    Subscriptions() +=
        ctrl->Subscribe(CtrlMsg::InfoMerged, AnyListener(this, [this](const std::any&) {
                            if (rewardDue_ && PlayerFacade::Instance()->IsGiftsSwitchOn())
                                OfferFirstReward();
                        }));
}

void NewMakeup_InviteUICtrl::AddNetListener() {
    // This listener does what every reply needs, the overlay and the error toast. Whether a reward
    // is due is decided in OnCodeAnswered, which SendFriendCode ties to the code it sent.
    Subscriptions() += WSNetDispatcher::Instance()->Subscribe(
        std::string(proto::S2C_invited::TypeName),
        WSNetDispatcher::Handler(this, &NewMakeup_InviteUICtrl::OnS2CInvited));
}

void NewMakeup_InviteUICtrl::OnOpenUI(const std::any& arg) {
    // Returning before the base call drops the open request, so the screen stays shut while the
    // functions are disabled.
    if (!PlayerFacade::Instance()->AreFunctionsEnabled()) return;
    SingleViewUICtrl::OnOpenUI(arg);
}

void NewMakeup_InviteUICtrl::SubmitCode(const std::string& code) {
    if (code.size() != kCodeLength) {
        PlayerFacade::Instance()->ShowToast(LanguageText(kWrongCodeKey));
        return;
    }
    // Unsent (offline, not logged in), nothing waits for a reply: no overlay that would never
    // close, and the code is not taken as the one asked for.
    if (!SendFriendCode(code)) return;
    // Recorded only after the send succeeded. The overlay opened next is closed by OnS2CInvited,
    // or by onDropped when the link is lost.
    if (model_) model_->lastCode = code;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGameLoadingUI,
                                              std::any(DelayedAction{-1, nullptr}));
}

bool NewMakeup_InviteUICtrl::SendFriendCode(const std::string& code) {
    proto::C2S_invited message;
    // The payload is optional and has to exist before its code is written.
    message.data.emplace();
    message.data->code = code;
    ReplyHandlers handlers;
    // The code is captured by value: the reply comes later, when the caller's string may be gone,
    // and the reward depends on which code was accepted.
    handlers.onReply = [this, code](const NetMessage& reply) { OnCodeAnswered(code, reply); };
    // The link dropped: no reply will close the loading overlay the code opened.
    handlers.onDropped = [] {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseGameLoadingUI);
    };
    PendingReply reply = WSNetMgr::Instance()->SendExpecting(
        message, std::string(proto::S2C_invited::TypeName), std::move(handlers));
    if (!reply) return false;
    // Handles that are no longer outstanding are removed before the new one is stored, so the list
    // does not grow with each code sent.
    std::erase_if(codeReplies_, [](const PendingReply& r) { return !r.IsOutstanding(); });
    codeReplies_.push_back(std::move(reply));
    return true;
}

void NewMakeup_InviteUICtrl::OnS2CInvited(const NetMessage& message) {
    // Closed before the message is looked at, so a refusal or an unexpected message type does not
    // leave the overlay up.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseGameLoadingUI);
    auto* reply = dynamic_cast<proto::S2C_invited*>(message.get());
    if (reply && !reply->err.empty()) PlayerFacade::Instance()->ShowToast(reply->err);
}

void NewMakeup_InviteUICtrl::OnCodeAnswered(const std::string& code, const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_invited*>(message.get());
    if (!reply || !reply->err.empty()) return;
    // Only an acceptance of a code sent in this run earns the reward, once per run, and the
    // reward is the one of the code that was accepted.
    if (rewardOffered_ || rewardDue_) return;
    if (model_) model_->acceptedCode = code;
    // Nothing opens here. The pop-up waits for GiftsSwitchChanged or InfoMerged, whichever first
    // finds the switch on.
    rewardDue_ = true;
}

void NewMakeup_InviteUICtrl::OnGiftsSwitchChanged(const std::any&) {
    if (!rewardDue_) return;
    // With the switch off the reward stays due, so a later change or merged account info can still
    // offer it.
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn()) {
        LogUtil::LogError("黑名单，无法得到首次邀请奖励");
        return;
    }
    OfferFirstReward();
}

void NewMakeup_InviteUICtrl::OfferFirstReward() {
    // Both flags change before the pop-up is requested, so a message raised while it opens finds
    // nothing due and cannot offer the reward again.
    rewardDue_ = false;
    rewardOffered_ = true;
    ResReceiveRequest request;
    request.rewardKind = RewardKind::PPCard;
    request.isVideo = false;
    const std::string code = model_ && model_->acceptedCode ? *model_->acceptedCode : std::string();
    for (const auto& row : SpecialInviteRewardVOModel::Instance()->GetVOList()) {
        // Only the table's code is trimmed; the accepted one is compared as it was sent. The first
        // matching row wins, and an empty code matches no row, not even one whose code is blank.
        if (row && !code.empty() && Trimmed(row->code) == code) {
            request.row = row;
            request.tag = "reward";
            request.amount = row->reward;
            RewardHelper::OpenResReceive(std::move(request));
            return;
        }
    }
    // No row carries the accepted code, or the code is unknown: the general reward is paid, with
    // its amount taken from the static table.
    request.row = AppCommonVOModel::Instance()->GetVOByStaticKey(
        std::string(AppCommonVOStaticKey::InviteRewardPPCash));
    request.tag = "staticValue";
    request.amount = AppCommonVOStatic::Instance()->InviteRewardPPCash;
    RewardHelper::OpenResReceive(std::move(request));
}

}  // namespace pelorim
