// The money half of the save-record manager: the balances the server sends and the change
// requests. The client never changes a balance by itself; it names the configuration cell behind
// the amount and applies what the server sends back.
#include <charconv>
#include <cmath>

#include "framework/core/dispatchers.h"
#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "game/data/preferences_mgr.h"

namespace pelorim {

namespace {
// The amounts are cents of a currency sent as floats.
constexpr float kSpecCoinEchoTolerance = 0.001f;
}  // namespace

json::Json MakeMoneyConfPos(const MoneyConfRow& row, const std::string& tag) {
    return json::Json::array({row.table, row.index, tag});
}

std::string MoneyConfFrom(const MoneyConfRow& row, const std::string& tag) {
    return row.table + "_" + std::to_string(row.index) + "_" + tag;
}

namespace {
// A sent spend (a negative change) goes to the analytics reporter; without one it is logged.
void ReportSpentCredits(const PreferencesMgr::SpentCreditsReporter& reporter,
                        const std::string& from, int32_t change) {
    if (change >= 0) return;
    if (reporter)
        reporter(from, change);
    else
        LogUtil::LogFormat("[PreferencesMgr]Spent credits: {0} | {1}", change, from);
}
}  // namespace

bool PreferencesMgr::IsOnlineForMoney() const {
    // The offline check decides alone with the weak-network switch on (it may bring up the
    // network-error notice); otherwise the connection's own refusal reports false.
    if (WeakNetworkCtrl* weak = WeakNetworkCtrl::Instance(); weak && weak->CheckOffline())
        return false;
    return OnlineState().IsOnline();
}

PendingReply PreferencesMgr::SendUsdChange(float change, const MoneyConfRow& row,
                                           const std::string& tag, const MoneyConfRow& dayLimitRow,
                                           const std::string& dayLimitTag,
                                           const MoneyConfRow* totalLimitRow,
                                           const std::string& totalLimitTag, int32_t times,
                                           ReplyHandlers handlers) {
    if (!IsOnlineForMoney()) return {};
    proto::C2S_update_usd message;
    message.data.emplace();
    auto& data = *message.data;
    data.change = change;
    data.times = times;
    data.from = MoneyConfFrom(row, tag);
    data.conf_pos = MakeConfPos(row, tag).get<decltype(data.conf_pos)>();
    data.day_limit_conf_pos =
        MakeConfPos(dayLimitRow, dayLimitTag).get<decltype(data.day_limit_conf_pos)>();
    if (totalLimitRow)
        data.total_limit_conf_pos =
            MakeConfPos(*totalLimitRow, totalLimitTag).get<decltype(data.total_limit_conf_pos)>();
    return WSNetMgr::Instance()->SendExpecting(
        message, std::string(proto::S2C_update_usd::TypeName), std::move(handlers));
}

PendingReply PreferencesMgr::SendCreditChange(int32_t change, const MoneyConfRow& row,
                                              const std::string& tag, int32_t times,
                                              ReplyHandlers handlers) {
    if (!IsOnlineForMoney()) return {};
    proto::C2S_update_credit message;
    message.data.emplace();
    auto& data = *message.data;
    data.change = change;
    data.times = times;
    data.from = MoneyConfFrom(row, tag);
    data.conf_pos = MakeConfPos(row, tag).get<decltype(data.conf_pos)>();
    PendingReply reply = WSNetMgr::Instance()->SendExpecting(
        message, std::string(proto::S2C_update_credit::TypeName), std::move(handlers));
    if (!reply) return reply;
    ReportSpentCredits(spentCredits_, MoneyConfFrom(row, tag), change);
    return reply;
}

PendingReply PreferencesMgr::SendCreditChange(int32_t change, const MoneyConfRow& row,
                                              int32_t times, ReplyHandlers handlers) {
    return SendCreditChange(change, row.table, times, std::move(handlers));
}

PendingReply PreferencesMgr::SendCreditChange(int32_t change, const std::string& from,
                                              int32_t times, ReplyHandlers handlers) {
    if (!IsOnlineForMoney()) return {};
    proto::C2S_update_credit message;
    message.data.emplace();
    message.data->change = change;
    message.data->times = times;
    message.data->from = from;
    // This form reports no spend event: only the main form knows the configuration position.
    return WSNetMgr::Instance()->SendExpecting(
        message, std::string(proto::S2C_update_credit::TypeName), std::move(handlers));
}

PendingReply PreferencesMgr::SendSpecCoinChange(float change, const MoneyConfRow& row,
                                                const std::string& tag, ReplyHandlers handlers) {
    if (!IsOnlineForMoney()) return {};
    proto::C2S_update_spec_coin message;
    auto& data = *message.data;
    data.type = "PP";
    data.change = change;
    data.from = MoneyConfFrom(row, tag);
    data.conf_pos = MakeConfPos(row, tag).get<decltype(data.conf_pos)>();
    if (!handlers.accepts)
        handlers.accepts = [change](const proto::BaseS2CJsonProto& reply) {
            // An accepted change names its amount; a reply without data names none. A refusal
            // ("err") goes to the oldest spend whatever it carries.
            const auto* update = dynamic_cast<const proto::S2C_update_spec_coin*>(&reply);
            return !update || !update->data ||
                   std::fabs(update->data->change - change) < kSpecCoinEchoTolerance;
        };
    return WSNetMgr::Instance()->SendExpecting(
        message, std::string(proto::S2C_update_spec_coin::TypeName), std::move(handlers));
}

void PreferencesMgr::SetUsd(double value) {
    usd_ = value;
    if (infoModel_) {
        if (!infoModel_->infoData.basic) infoModel_->infoData.basic.emplace();
        infoModel_->infoData.basic->USD = value;
    }
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::CashChanged);
}

void PreferencesMgr::SetCredit(int32_t value) {
    const int64_t rise = int64_t{value} - credit_;
    if (rise >= 1) SetAccCredit(static_cast<int32_t>(mirror_.acc_credit + rise));
    credit_ = value;
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::DiamondsChanged);
}

void PreferencesMgr::OnInfo(const NetMessage& message) {
    auto* info = dynamic_cast<proto::S2C_info*>(message.get());
    if (!info || !info->err.empty() || !info->data || !info->data->basic) return;
    // The raw text decides: an account info without "credit" leaves the credit alone, although
    // its typed record reads 0.
    json::Json raw = json::Json::parse(info->GetJson(), nullptr, false);
    const json::Json* basic = nullptr;
    if (raw.is_object()) {
        auto data = raw.find("data");
        if (data != raw.end() && data->is_object()) {
            auto it = data->find("basic");
            if (it != data->end() && it->is_object()) basic = &*it;
        }
    }
    if (!basic) return;
    if (basic->contains("USD")) SetUsd(info->data->basic->USD);
    if (basic->contains("credit")) SetCredit(info->data->basic->credit);
}

void PreferencesMgr::OnUpdateUsd(const NetMessage& message) {
    auto* update = dynamic_cast<proto::S2C_update_usd*>(message.get());
    if (!update || !update->err.empty() || !update->data) return;
    SetUsd(update->data->usd);
}

void PreferencesMgr::OnUpdateCredit(const NetMessage& message) {
    auto* update = dynamic_cast<proto::S2C_update_credit*>(message.get());
    if (!update || !update->err.empty() || !update->data) return;
    SetCredit(update->data->credit);
}

void PreferencesMgr::OnUpdateSpecCoin(const NetMessage& message) {
    auto* update = dynamic_cast<proto::S2C_update_spec_coin*>(message.get());
    if (!update || !update->err.empty() || !update->data) return;
    // Before the first account info there is no basic section: it is made, so the balance and
    // the displays stay in step.
    if (infoModel_) {
        auto& basic = infoModel_->infoData.basic;
        if (!basic) basic.emplace();
        if (!basic->SPEC_COIN) basic->SPEC_COIN.emplace();
        basic->SPEC_COIN->PP = update->data->spec_coin;
    }
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged);
}

}  // namespace pelorim
