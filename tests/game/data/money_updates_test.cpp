/*
 * Runs the three balances, cash, diamonds and special coin, through prefs_ in both directions.
 * Server messages are handed straight to its handlers, while requests go out over the session and
 * are read back as the server received them. The fixture notes each balance announcement in
 * models_, so a test can check the new value together with what was announced and in which order.
 * Tests of incoming messages load the login record themselves and stay offline; tests that expect
 * a request to arrive must log in first.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/ui/module_mgr.h"
#include "tests/game/data/game_data_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;

class MoneyUpdatesTest : public GameDataSessionTest {
  protected:
    void SetUp() override {
        GameDataSessionTest::SetUp();
        // Each listener captures its own id by value, because the payload does not say which
        // message brought it.
        for (uint32_t id :
             {ModelMsg::CashChanged, ModelMsg::DiamondsChanged, ModelMsg::SpecCoinChanged})
            ModelMsgDispatcher::Instance()->AddListener(
                id,
                Listener<std::any>(this, [this, id](const std::any&) { models_.push_back(id); }));
    }

    InfoModel& Info() {
        // The base SetUp has to have registered the model, since the cast result is dereferenced
        // at once.
        return *dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
    }

    // Announced ids in order of arrival. Tests clear it between steps so that each comparison
    // covers one step.
    std::vector<uint32_t> models_;
};

TEST_F(MoneyUpdatesTest, ACreditRiseAddsToTheAccumulatedCreditAndAFallDoesNot) {
    prefs_->LoadFromLogin();
    prefs_->SetCredit(100);
    EXPECT_EQ(prefs_->GetAccCredit(), 100) << "from 0";
    // Only the rise is added: 100 to 130 adds 30 and gives 130. The fall back to 100 further down
    // adds nothing.
    prefs_->SetCredit(130);
    EXPECT_EQ(prefs_->GetAccCredit(), 130);
    prefs_->SetCredit(100);
    EXPECT_EQ(prefs_->GetAccCredit(), 130);
    prefs_->SetCredit(100);
    EXPECT_EQ(prefs_->GetCredit(), 100);
    // Four sets give four announcements, the last one for 100 over 100. The exact count also shows
    // that loading the login record announces no diamonds.
    EXPECT_EQ(models_, std::vector<uint32_t>(4, ModelMsg::DiamondsChanged))
        << "announced also when nothing changed";
    prefs_->FlushAll();
    EXPECT_EQ(prefs_->UploadData().at("acc_credit"), 130);
}

TEST_F(MoneyUpdatesTest, AnAccountInfoChangesOnlyTheBalancesItCarries) {
    prefs_->LoadFromLogin();
    prefs_->SetCredit(50);
    models_.clear();
    // Only USD is in the basic section, so only cash is announced and the 50 diamonds stay. Taking
    // the missing credit as 0 would wipe the balance.
    prefs_->OnInfo(ServerMessage(
        Json{{"type", "S2C_info"}, {"err", ""}, {"data", {{"basic", {{"USD", 7.25}}}}}}));
    EXPECT_EQ(prefs_->GetUsd(), 7.25);
    EXPECT_EQ(Info().infoData.basic->USD, 7.25);
    EXPECT_EQ(prefs_->GetCredit(), 50) << "the typed record reads 0, but the key is absent";
    EXPECT_EQ(models_, (std::vector<uint32_t>{ModelMsg::CashChanged}));

    models_.clear();
    // With both keys present, cash is announced before diamonds.
    prefs_->OnInfo(ServerMessage(Json{
        {"type", "S2C_info"}, {"err", ""}, {"data", {{"basic", {{"USD", 1.0}, {"credit", 80}}}}}}));
    EXPECT_EQ(prefs_->GetCredit(), 80);
    EXPECT_EQ(models_, (std::vector<uint32_t>{ModelMsg::CashChanged, ModelMsg::DiamondsChanged}));

    models_.clear();
    // Three messages that must change nothing: an info with an error, a cash update with an error,
    // and a valid info without a basic section.
    prefs_->OnInfo(ServerMessage(
        Json{{"type", "S2C_info"}, {"err", "busy"}, {"data", {{"basic", {{"USD", 99.0}}}}}}));
    prefs_->OnUpdateUsd(
        ServerMessage(Json{{"type", "S2C_update_usd"}, {"err", "no"}, {"data", {{"usd", 3.0}}}}));
    prefs_->OnInfo(
        ServerMessage(Json{{"type", "S2C_info"}, {"err", ""}, {"data", Json::object()}}));
    EXPECT_EQ(prefs_->GetUsd(), 1.0) << "a message with an error changes nothing";
    EXPECT_TRUE(models_.empty());
}

TEST_F(MoneyUpdatesTest, TheUpdateMessagesApplyTheirBalance) {
    prefs_->LoadFromLogin();
    prefs_->OnUpdateUsd(
        ServerMessage(Json{{"type", "S2C_update_usd"}, {"err", ""}, {"data", {{"usd", 4.5}}}}));
    prefs_->OnUpdateCredit(ServerMessage(
        Json{{"type", "S2C_update_credit"}, {"err", ""}, {"data", {{"credit", 20}}}}));
    prefs_->OnUpdateSpecCoin(ServerMessage(
        Json{{"type", "S2C_update_spec_coin"}, {"err", ""}, {"data", {{"spec_coin", 2.5}}}}));
    EXPECT_EQ(prefs_->GetUsd(), 4.5);
    EXPECT_EQ(prefs_->GetCredit(), 20);
    // Both optionals are dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(Info().infoData.basic && Info().infoData.basic->SPEC_COIN);
    EXPECT_EQ(Info().infoData.basic->SPEC_COIN->PP, 2.5f);
    EXPECT_EQ(models_, (std::vector<uint32_t>{ModelMsg::CashChanged, ModelMsg::DiamondsChanged,
                                              ModelMsg::SpecCoinChanged}));
}

TEST_F(MoneyUpdatesTest, OfflineEveryRequestIsRefusedAndNothingIsKeptForLater) {
    const MoneyConfRow paid{"Paid", 3};
    EXPECT_FALSE(prefs_->SendCreditChange(-5, paid, "diamondsCost"));
    EXPECT_FALSE(prefs_->SendUsdChange(1.5f, paid, "a", paid, "b", nullptr, ""));
    EXPECT_FALSE(prefs_->SendSpecCoinChange(1.0f, paid, "c"));
    EXPECT_FALSE(prefs_->SendCreditChange(3, "shop", 1));
    // Logging in after the refusals gives any request that had been held back the chance to go
    // out, which the zero counts then rule out.
    LogIn();
    StepSeconds(0.5f);
    EXPECT_EQ(ReceivedOf("C2S_update_credit"), 0u);
    EXPECT_EQ(ReceivedOf("C2S_update_usd"), 0u);
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 0u);
}

TEST_F(MoneyUpdatesTest, TheRequestsNameTheConfigurationCellBehindTheAmount) {
    LogIn();
    std::vector<std::pair<std::string, int32_t>> spends;
    // The reporter writes into spends by reference, and the requests below are what trigger it.
    prefs_->SetSpentCreditsReporter(
        [&](const std::string& from, int32_t change) { spends.emplace_back(from, change); });
    const MoneyConfRow paid{"Paid", 3};
    const MoneyConfRow fast{"FastCard", 12};
    const MoneyConfRow max{"RewardsMax", 0};
    ASSERT_TRUE(prefs_->SendCreditChange(-5, paid, "diamondsCost"));
    ASSERT_TRUE(prefs_->SendCreditChange(8, paid, ""));
    ASSERT_TRUE(prefs_->SendUsdChange(0.5f, fast, "CardValue", max, "dayMax", nullptr, ""));
    ASSERT_TRUE(
        prefs_->SendUsdChange(0.5f, fast, "CardValue", max, "dayMax", &max, "allCashRewardsMax"));
    ASSERT_TRUE(prefs_->SendSpecCoinChange(2.0f, fast, "CardValue"));
    // Requests arrive only while the session is pumped. Asserting the counts also keeps the
    // indexing below within range.
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_update_spec_coin") == 1; }));
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_update_usd") == 2; }));
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_update_credit") == 2; }));

    const auto credit = ReceivedData("C2S_update_credit");
    // The from text joins table, row id and column with underscores: Paid, 3 and diamondsCost give
    // Paid_3_diamondsCost. The same cell is repeated in parts as conf_pos.
    EXPECT_EQ(credit[0], (Json{{"change", -5},
                               {"times", 1},
                               {"from", "Paid_3_diamondsCost"},
                               {"conf_pos", {"Paid", 3, "diamondsCost"}}}));
    EXPECT_EQ(credit[1].at("from"), "Paid_3_") << "an empty tag leaves the trailing _";
    EXPECT_EQ(spends, (std::vector<std::pair<std::string, int32_t>>{{"Paid_3_diamondsCost", -5}}))
        << "only a spend is reported";

    const auto usd = ReceivedData("C2S_update_usd");
    EXPECT_EQ(usd[0].at("change"), 0.5);
    EXPECT_EQ(usd[0].at("from"), "FastCard_12_CardValue");
    EXPECT_EQ(usd[0].at("conf_pos"), (Json{"FastCard", 12, "CardValue"}));
    EXPECT_EQ(usd[0].at("day_limit_conf_pos"), (Json{"RewardsMax", 0, "dayMax"}));
    // A null limit row is sent as an explicit null; at() would throw if the key were left out.
    EXPECT_TRUE(usd[0].at("total_limit_conf_pos").is_null());
    EXPECT_EQ(usd[1].at("total_limit_conf_pos"), (Json{"RewardsMax", 0, "allCashRewardsMax"}));

    EXPECT_EQ(ReceivedData("C2S_update_spec_coin")[0],
              (Json{{"type", "PP"},
                    {"change", 2.0},
                    {"from", "FastCard_12_CardValue"},
                    {"detail", nullptr},
                    {"conf_pos", {"FastCard", 12, "CardValue"}}}));
    // Requests of -5 and +8 were sent, yet the balance is still 0: it moves only when the server's
    // answer is applied.
    EXPECT_EQ(prefs_->GetCredit(), 0) << "the client never changes a balance by itself";
}

}  // namespace
}  // namespace pelorim::test
