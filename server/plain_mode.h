// The plain mode of the local game server: every script on one account book, wired as the server
// program runs them (logins, heartbeats, records and every ledger). A template over the server, so
// that the program, the tests and the fuzz target install the same handlers on a GameServer or on
// anything else with `On`.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/json_record.h"
#include "server/counter_script.h"
#include "server/credit_script.h"
#include "server/invite_script.h"
#include "server/login_script.h"
#include "server/payout_script.h"
#include "server/paypal_balance_script.h"
#include "server/paypal_trial_script.h"
#include "server/raffle_script.h"
#include "server/redeem_script.h"
#include "server/verify_code_script.h"

namespace pelorim::server {

// What the operator sets of the plain mode.
struct PlainModeSettings {
    // Diamonds per gift unit (one dollar) of a conversion, announced in the login reply as
    // "gifts_credit_exchange_rate"; 0 refuses every conversion.
    int32_t giftsCreditExchangeRate = 1000;
};

// `clientTables` are the shipped client tables (ReadClientTables), which set the first-invitation
// reward, the bind rewards paid once and the fast cards' terms.
template <class Server>
void InstallPlainMode(Server& server, std::shared_ptr<AccountBook> book,
                      const json::Json& clientTables, const PlainModeSettings& settings = {}) {
    LoginScript::InstallPlain(server, book);
    // A closed connection's login is forgotten (a server that reports its closes).
    if constexpr (requires { server.OnClosed([](int) {}); })
        server.OnClosed([book](int session) { book->EndSession(session); });
    // Every ledger below keeps its rows in the same database.
    // The PayPal balances, with the cash-out requests on them: each bind reward paid once, a
    // local fast card's spend its value, a server card's difference owed from its redeem.
    auto balances = std::make_shared<SpecCoinLedger>(book);
    balances->UseClientTables(clientTables);
    SpecCoinScript::Install(server, balances);
    // The diamond balances, phone codes and raffle; the raffle offers no price tiers, as the
    // login reply of this server configures none.
    auto credits = std::make_shared<CreditLedger>(book);
    CreditScript::Install(server, credits);
    auto phones = std::make_shared<PhoneBook>(book);
    VerifyCodeScript::Install(server, phones);
    RaffleScript::Install(server, std::make_shared<RaffleBook>(credits));
    // The redeem counters; no gift lists are set, so every country's is empty.
    CounterScript::Install(server, std::make_shared<CounterBook>(book));
    // The PayPal trial and invitation records, heartbeats counted as online time. No trial terms
    // are set, so the login offers no trial, as shipped.
    auto trial = std::make_shared<PayPalTrialBook>(book);
    PayPalTrialScript::Install(server, trial);
    server.On("C2S_heartbeat", PayPalTrialScript::CountOnline(trial, LoginScript::Heartbeat()));
    // The redeem store's cash and records, on the same diamonds as the spends, converted at the
    // rate the login reply announces; no cash amounts are configured, so every cash redeem is
    // refused. One C2S_info answers both scripts' sections.
    auto redeems = std::make_shared<RedeemBook>(book);
    redeems->UseCreditLedger(credits);
    redeems->SetGiftExchangeRate(settings.giftsCreditExchangeRate);
    RedeemScript::Install(server, redeems, PayPalTrialScript::Info(trial));
    // The gift-card and invitation-reward redeems, each paid once.
    PayoutScript::Install(server, std::make_shared<PayoutBook>(book));
    // Invitations by invite code, and the first-invitation reward the shipped tables set, paid
    // once per invited account.
    auto invites = std::make_shared<InviteBook>(book);
    invites->SetFirstRewardSources(clientTables);
    invites->SetPersonalSource([phones](const std::string& uid) {
        return json::Json{{"mobile", phones->Mobile(uid)}};
    });
    InviteScript::Install(server, invites);
    // The login reply carries each script's account state.
    server.On("C2S_reg_login",
              InviteScript::WithInvite(
                  invites, CreditScript::WithCredit(
                               credits, SpecCoinScript::WithBalance(
                                            balances, RedeemScript::WithExchangeRate(
                                                          redeems, LoginScript::Accept(book))))));
    server.On("C2S_update_spec_coin",
              InviteScript::GuardFirstReward(invites, balances, SpecCoinScript::Update(balances)));
}

}  // namespace pelorim::server
