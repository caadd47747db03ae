// What the cash-out takes of the server connection: its message records, their wire form, and a
// send that reports its refusal.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol_setup.h"
#include "framework/net/ws_net_mgr.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

// Looks each record type up by name in the generated lists. Both directions go into one set, so a
// name passes wherever it is listed; the C2S_ or S2C_ prefix is not checked against the list it
// came from.
TEST(CashOutServices, EveryMessageRecordOfTheCashOutIsInTheCatalogue) {
    std::set<std::string> types;
    for (const auto& cls : proto::C2SProtoClasses()) types.insert(std::string(cls.name));
    for (const auto& cls : proto::S2CProtoClasses()) types.insert(std::string(cls.name));
    for (const char* type : {"C2S_add_counter",
                             "C2S_credit2USD",
                             "S2C_credit2USD",
                             "C2S_get_counter",
                             "S2C_get_counter",
                             "C2S_gift_list",
                             "S2C_gift_list",
                             "C2S_info",
                             "S2C_info",
                             "C2S_redeem",
                             "S2C_redeem",
                             "C2S_redeem_cash",
                             "S2C_redeem_cash",
                             "C2S_redeem_history",
                             "S2C_redeem_history",
                             "C2S_redeem_invite",
                             "C2S_redeem_spec_coin",
                             "S2C_redeem_spec_coin",
                             "C2S_update_spec_coin",
                             "S2C_update_spec_coin",
                             "S2C_invited",
                             "C2S_invited",
                             "C2S_friends_info",
                             "S2C_friends_info",
                             "C2S_paypaltrial_reduce_time",
                             "S2C_paypaltrial_reduce_time",
                             "C2S_common_raffle_extra_info",
                             "S2C_common_raffle_extra_info",
                             "C2S_common_raffle_history",
                             "S2C_common_raffle_history",
                             "C2S_common_raffle_pool_buy_ticket",
                             "S2C_common_raffle_pool_buy_ticket",
                             "C2S_common_raffle_pool_free_ticket",
                             "S2C_common_raffle_pool_free_ticket",
                             "C2S_get_common_raffle_reward",
                             "S2C_get_common_raffle_reward",
                             "C2S_get_verify_code",
                             "S2C_get_verify_code",
                             "C2S_verify_code",
                             "S2C_verify_code",
                             "C2S_reg_login"})
        EXPECT_TRUE(types.count(type)) << type;
}

// Compares the complete text sent, so a renamed, missing, extra or reordered field fails the test.
// Receiving is checked through an envelope parsed from text.
TEST(CashOutServices, RedeemAndSpendRecordsHaveTheirWireFields) {
    proto::C2S_redeem_spec_coin redeem;
    // A new request already owns its data part, so it can be filled in straight away.
    auto& data = *redeem.data;
    data.amount = 5;
    data.redeem_email = "a@b.co";
    // An empty string is still written as "mobile":"" and not left out.
    data.mobile = "";
    data.type = "PP";
    data.country = "US";
    data.redeem_type = "PP_IAP";
    data.item_id = 2;
    data.limit_cnt = 999999;
    // The amount is a floating-point field, so 5 is written as 5.0, while item_id and limit_cnt
    // stay whole numbers.
    EXPECT_EQ(redeem.ToJson().dump(),
              R"({"type":"C2S_redeem_spec_coin","data":{"amount":5.0,"redeem_email":"a@b.co",)"
              R"("mobile":"","type":"PP","country":"US","redeem_type":"PP_IAP","item_id":2,)"
              R"("limit_cnt":999999}})");
    // Nothing is set here: the fields must be present even in an untouched record.
    const json::Json spend = proto::C2S_update_spec_coin().ToJson();
    for (const char* field : {"type", "change", "from", "conf_pos"})
        EXPECT_TRUE(spend["data"].contains(field)) << field;

    proto::S2C_update_spec_coin reply;
    reply.ReadEnvelope(json::Json::parse(
        R"({"type":"S2C_update_spec_coin","err":"","data":{"type":"PP","change":0.5,)"
        R"("spec_coin":12.25,"switch_open":true}})"));
    // Must hold before the lines below dereference data.
    ASSERT_TRUE(reply.data);
    EXPECT_FLOAT_EQ(reply.data->change, 0.5f);
    EXPECT_FLOAT_EQ(reply.data->spec_coin, 12.25f);
    EXPECT_TRUE(reply.data->switch_open);
    // The err field sits beside data in the envelope, not inside it, and an empty text is read as
    // empty.
    EXPECT_TRUE(reply.err.empty());
}

class CashOutSendTest : public test::FrameworkTest {};

// Init and the protocol setup both run, but no connection is opened, so Send has nowhere to
// deliver the record. It must return false, since a caller that ignored the drop would wait for a
// reply that cannot come.
TEST_F(CashOutSendTest, WSNetMgrSendReportsARefusedSend) {
    WSNetMgr* mgr = WSNetMgr::Instance();
    mgr->Init();
    ProtocolSetup::Setup();
    proto::C2S_redeem_spec_coin redeem;
    // A recognisable value, searched for in the log afterwards.
    redeem.data->redeem_email = "player@example.com";
    EXPECT_FALSE(mgr->Send(redeem)) << "no socket: the caller learns of the drop";
    // A refused send may be logged, but the player's address from the record must not appear in
    // the log.
    EXPECT_FALSE(log_.ContainsSubstring("player@example.com"));
}

}  // namespace
}  // namespace pelorim
