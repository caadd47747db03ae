// The server program's diamond conversions against what the client offers: the lot the player
// facade prices from the login's rate, and the worth it shows for it.
#include <gtest/gtest.h>

#include <string>

#include "server/redeem_script.h"
#include "tests/game/data/player_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/server_program.h"

namespace pelorim::test {
namespace {

TEST_F(PlayerDataTest, TheServerProgramConvertsALotOfDiamondsAtTheRateItsLoginAnnounces) {
    TempDir dir;
    ServerProgram server(dir.path());
    ASSERT_NE(server.Port(), 0) << server.Log();
    SyncClient client(server.Port());
    client.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-rate"}}}}}});
    const json::Json accepted = client.Read();
    ASSERT_EQ(accepted.at("err"), "") << accepted.dump();
    // The client's login data, as its login takes it from the reply.
    proto::S2C_reg_login reply;
    reply.ReadEnvelope(accepted);
    ASSERT_TRUE(reply.data);
    Login().loginData = *reply.data;
    const double rate = Facade().GetGiftCreditExchangeRate();
    ASSERT_GT(rate, 0) << accepted.dump();

    int64_t diamonds = 0;
    double cash = 0;
    // Each lot size the client offers, from a balance a little above it.
    for (const int units : {1, 50, 100}) {
        SCOPED_TRACE(units);
        const int64_t target = int64_t(rate) * units + 7;
        client.Send({{"type", "C2S_update_credit"}, {"data", {{"change", target - diamonds}}}});
        ASSERT_EQ(client.Read().at("data").at("credit"), target);
        diamonds = target;
        prefs_->SetCredit(int32_t(diamonds));
        ASSERT_EQ(Facade().GetGiftBatchSize(), units);
        const auto lot = int64_t(Facade().GetGiftExchangeCost());
        const double worth = Facade().GetGiftExchangeCashValue();

        // A part of a lot is refused and keeps the diamonds.
        client.Send({{"type", "C2S_credit2USD"}, {"data", {{"credit", lot + 7}}}});
        const json::Json refused = client.Read();
        EXPECT_EQ(refused.at("err"), server::RedeemBook::kNotWholeUnits);
        EXPECT_DOUBLE_EQ(refused.at("data").at("USD").get<double>(), cash);

        client.Send({{"type", "C2S_credit2USD"}, {"data", {{"credit", lot}}}});
        const json::Json converted = client.Read();
        ASSERT_EQ(converted.at("err"), "") << converted.dump();
        EXPECT_DOUBLE_EQ(converted.at("data").at("USD").get<double>() - cash, worth)
            << "the lot brings the worth the client showed";
        cash = converted.at("data").at("USD").get<double>();
        diamonds -= lot;
    }
    SyncClient again(server.Port());
    again.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-rate"}}}}}});
    const json::Json back = again.Read();
    EXPECT_EQ(back.at("data").at("basic").at("credit"), diamonds) << "each lot spent once";
}

}  // namespace
}  // namespace pelorim::test
