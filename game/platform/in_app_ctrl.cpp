/*
 * Sweeps the account's "iap_" items into consume requests and polls the store after a channel
 * purchase; the two meet in StopPurchasePoll, which an answered consume calls. The sweep has two
 * sources: the info already held when the lobby opens, and each later S2C_info reply. Reply
 * handlers find the controller again through its engine slot, which OnInit fills and OnDispose
 * empties. The poll lives in one frame timer, whose two counters are reset whenever it stops.
 */
#include "game/platform/in_app_ctrl.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/net/ws_net_mgr.h"
#include "game/data/player_facade.h"

namespace pelorim {

namespace {

InAppCtrl*& InAppCtrlSlot() {
    return EngineSlot<InAppCtrl, InAppCtrl*>();
}

}  // namespace

InAppCtrl* InAppCtrl::Instance() {
    return InAppCtrlSlot();
}

void InAppCtrl::OnInit() {
    InAppCtrlSlot() = this;
}

// The timer callback holds this controller, so the poll has to stop before the object goes. The
// slot is cleared only while it still names this one: a successor that already ran OnInit stays
// registered.
void InAppCtrl::OnDispose() {
    StopPurchasePoll();
    consumes_.clear();
    if (InAppCtrlSlot() == this) InAppCtrlSlot() = nullptr;
}

void InAppCtrl::AddListener() {
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchEnterLobby,
        Listener<std::any>(this, [this](const std::any&) { OnEnterLobby(); }));
}

void InAppCtrl::AddNetListener() {
    WSNetDispatcher* net = WSNetDispatcher::Instance();
    if (!net) return;
    Subscriptions() += net->Subscribe(
        "S2C_info", WSNetDispatcher::Handler(this, [this](const NetMessage& m) {
            const auto* reply = dynamic_cast<const proto::S2C_info*>(m.get());
            // Replies before the lobby are passed over; OnEnterLobby makes the first sweep from
            // what the info model holds by then.
            if (!reply || !reply->err.empty() || !lobbyEntered_) return;
            ConsumeIAPItems(reply->data && reply->data->basic ? &*reply->data->basic : nullptr);
        }));
    // A publisher item confirmed on the device ends the poll like the server's answer does (the
    // server's answers reach this controller as the replies of its own requests).
    Subscriptions() += net->Subscribe(std::string(proto::S2C_consume_IAP_item::TypeName),
                                      WSNetDispatcher::Handler(this, [this](const NetMessage& m) {
                                          if (m->IsMadeOnDevice()) StopPurchasePoll();
                                      }));
}

void InAppCtrl::OnEnterLobby() {
    lobbyEntered_ = true;
    InfoModel* info = PlayerFacade::Instance()->infoModel;
    ConsumeIAPItems(info && info->infoData.basic ? &*info->infoData.basic : nullptr);
}

void InAppCtrl::ConsumeIAPItems(const proto::Basic* basic) {
    if (!basic || !basic->IAP_items) return;
    for (const auto& item : *basic->IAP_items) {
        // Unfit entries are skipped one at a time, so an empty slot or a used-up count does not
        // hold back the items after it.
        if (!item || item->count <= 0 || !item->id || !item->id->starts_with("iap_")) continue;
        proto::C2S_consume_IAP_item message;
        auto& data = message.data.emplace();
        data.productId = *item->id;
        data.count = item->count;
        ReplyHandlers handlers;
        // Any answer to one of these consumes ends the purchase poll, whatever its status.
        handlers.onReply = [](const NetMessage&) {
            // Looked up at reply time instead of captured, because this static sweep can run with
            // no controller and the one that was there may be gone.
            if (InAppCtrl* self = Instance()) self->StopPurchasePoll();
        };
        // The reply names the product it consumed; a refusal may carry no data.
        handlers.accepts = [productId = *item->id](const proto::BaseS2CJsonProto& reply) {
            const auto* consume = dynamic_cast<const proto::S2C_consume_IAP_item*>(&reply);
            // With requests out for iap_a and iap_b, a reply naming iap_b is accepted only by the
            // second; one without a product id suits either.
            return !consume || !consume->data || !consume->data->productId ||
                   *consume->data->productId == productId;
        };
        PendingReply reply = WSNetMgr::Instance()->SendExpecting(
            message, std::string(proto::S2C_consume_IAP_item::TypeName), std::move(handlers));
        InAppCtrl* self = Instance();
        if (!reply || !self) continue;
        std::erase_if(self->consumes_, [](const PendingReply& r) { return !r.IsOutstanding(); });
        self->consumes_.push_back(std::move(reply));
    }
}

void InAppCtrl::BuyThroughChannel(const std::string& productId) {
    Channel::Current().clickInAppBtn(productId);
    // A second purchase takes down the former timer and counts from zero, so two polls never run
    // side by side.
    StopPurchasePoll();
    Timer* timer = TimerUtil::GetUnscaledTimer();
    if (!timer) return;
    // Every run is due a whole period after the start, so late frames never add up.
    pollStart_ = engine::Time::unscaledTime();
    pollTimer_ = timer->AddFrameUpdateTimer([this](TimerRecord&) {
        // Started at 100 s, the runs are due at 102, 104 and so on. After a stall until 105, one
        // frame makes the 102 run and the next frame the 104 run.
        const float due = PollSeconds * static_cast<float>(pollRuns_ + 1);
        if (engine::Time::unscaledTime() - pollStart_ < due) return;
        ++pollRuns_;
        PollPurchaseHistory();
    });
}

void InAppCtrl::PollPurchaseHistory() {
    if (pollCount_ < maxPolls) {
        ++pollCount_;
        Channel::Current().queryPurchaseHistory();
        return;
    }
    // The sixth run, due 12 s after the start, finds five queries made and only ends the poll.
    StopPurchasePoll();
}

void InAppCtrl::StopPurchasePoll() {
    pollCount_ = 0;
    pollRuns_ = 0;
    if (!pollTimer_) return;
    // The poll can end from inside its own timer callback. The local handle keeps the record for
    // Dispose, while pollTimer_ already reads as stopped.
    TimerRecordPtr timer = std::move(pollTimer_);
    pollTimer_.reset();
    timer->Dispose();
}

}  // namespace pelorim
