#include <gtest/gtest.h>

#include <set>

#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol/proto_redact.h"

namespace pelorim::proto {
namespace {

std::shared_ptr<BaseS2CJsonProto> Receive(const std::string& text) {
    Json envelope = Json::parse(text);
    auto name = ReadTypeName(envelope);
    if (!name) return nullptr;
    for (const auto& cls : S2CProtoClasses())
        if (cls.name == *name) return ParseServerMessage(cls, envelope, text);
    return nullptr;
}

template <class M>
std::shared_ptr<M> ReceiveAs(const std::string& text) {
    auto m = std::dynamic_pointer_cast<M>(Receive(text));
    EXPECT_NE(m, nullptr) << text;
    return m;
}

TEST(ProtocolMessages, FreshClientMessagesSerialiseTheirConstructorRecord) {
    EXPECT_EQ(C2S_add_counter().ToJson().dump(),
              R"({"type":"C2S_add_counter","data":{"name":null,"cnt":1,"type":null}})");
    EXPECT_EQ(C2S_reg_login().ToJson().dump(), R"({"type":"C2S_reg_login","data":null})");
    EXPECT_EQ(C2S_paypaltrial_reduce_time().ToJson().dump(),
              R"({"type":"C2S_paypaltrial_reduce_time","data":{}})");
    EXPECT_EQ(C2S_game_data().ToJson().dump(), R"({"type":"C2S_game_data","data":null})");
    Json login = C2S_reg_login_data{};
    EXPECT_EQ(login["d"], true);
    EXPECT_TRUE(login["info"].is_null());
}

TEST(ProtocolMessages, RecordDefaultsMatchTheProtocol) {
    EXPECT_EQ(Json(C2S_clear_push_data{}).dump(), R"({"types":[]})");
    EXPECT_EQ(Json(C2S_info_data{}).dump(), R"({"fields":[]})");
    EXPECT_TRUE(C2S_lucky_spin_data{}.award);
    EXPECT_EQ(C2S_update_credit_data{}.times, 1);
    EXPECT_EQ(C2S_update_usd_data{}.times, 1);
    EXPECT_EQ(C2S_redeem_history_data{}.type, "PP");
    EXPECT_EQ(C2S_update_spec_coin_data{}.type, "PP");
    EXPECT_EQ(InviteTask{}.count, 1);
    EXPECT_EQ(InviteTask{}.status, "invite");
    EXPECT_EQ(
        Json(Personal{}).dump(),
        R"({"mobile":"","invited":0,"firebase_token":null,"redeem_cnt":0,"sex":"","nick":"","redeem_email":"","email":"","icon":""})");
    EXPECT_EQ(Json(Update{}).dump(),
              R"({"must":false,"ver":"","pg":"","log":"","url":null,"md5":null})");
    EXPECT_TRUE(ModulesConf{}.enable_funs);
    EXPECT_TRUE(TaskCenter{}.orders.empty());
}

TEST(ProtocolMessages, CatalogueHoldsEveryTypeOnceUnderItsOwnName) {
    EXPECT_EQ(C2SProtoClasses().size(), 54u);
    EXPECT_EQ(S2CProtoClasses().size(), 51u);
    std::set<std::string_view> names;
    for (const auto& cls : C2SProtoClasses()) {
        EXPECT_TRUE(cls.name.starts_with("C2S_")) << cls.name;
        EXPECT_TRUE(names.insert(cls.name).second) << cls.name;
    }
    for (const auto& cls : S2CProtoClasses()) {
        EXPECT_TRUE(cls.name.starts_with("S2C_")) << cls.name;
        EXPECT_TRUE(names.insert(cls.name).second) << cls.name;
        EXPECT_EQ(cls.create()->type, cls.name);
    }
    EXPECT_TRUE(C2SProtoClassOf<C2S_info>().IsClassOf(C2S_info()));
    EXPECT_FALSE(C2SProtoClassOf<C2S_info>().IsClassOf(C2S_heartbeat()));
}

TEST(ProtocolMessages, LoginReplyKeepsDefaultsAndRawText) {
    const std::string text =
        R"({"type":"S2C_reg_login","json":"not this","data":{"uid":"u1","now":4102444800,"reg_time":1709622489,)"
        R"("personal":{"nick":"Ann"},"preferences":{"coin":"12"}}})";
    auto m = ReceiveAs<S2C_reg_login>(text);
    ASSERT_TRUE(m && m->data);
    EXPECT_EQ(m->GetJson(), text);
    EXPECT_EQ(m->data->country, "");
    EXPECT_EQ(m->data->ip_country, "");
    EXPECT_EQ(m->data->uid.value_or(""), "u1");
    EXPECT_EQ(m->data->now, 4102444800LL);  // past 2038: needs 64 bits
    ASSERT_TRUE(m->data->personal);
    EXPECT_EQ(m->data->personal->nick, "Ann");
    EXPECT_EQ(m->data->personal->email, "");  // left out by the server, keeps its default
    EXPECT_EQ(m->data->preferences["coin"], "12");
    EXPECT_EQ(m->err, "");
}

TEST(ProtocolMessages, ErrorTextIsEmptyWhenMissingOrNull) {
    struct Case {
        const char* text;
        const char* err;
    } cases[] = {
        {R"({"type":"S2C_redeem_cash","data":{}})", ""},
        {R"({"type":"S2C_redeem_cash","err":null,"data":{}})", ""},
        {R"({"type":"S2C_redeem_cash","err":"","data":{}})", ""},
        {R"({"type":"S2C_redeem_cash","err":"NOT ENOUGH CASH","data":null})", "NOT ENOUGH CASH"},
    };
    for (const auto& c : cases) {
        auto m = ReceiveAs<S2C_redeem_cash>(c.text);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->err, c.err) << c.text;
    }
}

TEST(ProtocolMessages, NestedValuesParse) {
    auto info = ReceiveAs<S2C_info>(
        R"({"type":"S2C_info","data":{"SPEC_COIN_records":{"PP":{"friends":[{"uid":"f","type":2},null]}},)"
        R"("basic":{"IAP_items":[{"id":"vip","start_time":1700000000,"expire_time":4102444800}]},)"
        R"("rank_commision":[{"pending_commission":{"a":3}}]}})");
    ASSERT_TRUE(info && info->data);
    const auto& friends = *info->data->SPEC_COIN_records->PP->friends;
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0]->type, SpecCoinRedeenItemType::preFriend);
    EXPECT_FALSE(friends[1]);
    EXPECT_EQ((*info->data->basic->IAP_items)[0]->expire_time, 4102444800LL);
    EXPECT_EQ((*(*info->data->rank_commision)[0]->pending_commission).at("a"), 3);

    auto sync = ReceiveAs<S2C_timer_sync>(
        R"({"type":"S2C_timer_sync","data":{"timers":[{"id":"a"},null,{"id":"c"}]}})");
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->data->timers->size(), 3u);
    EXPECT_FALSE((*sync->data->timers)[1]);

    auto except = ReceiveAs<S2C_except>(R"({"type":"S2C_except","data":[1,"x"]})");
    ASSERT_TRUE(except);
    EXPECT_EQ(except->data.dump(), R"([1,"x"])");
}

TEST(ProtocolMessages, ReplyDataIsReadIntoTheConstructorRecord) {
    auto m = ReceiveAs<S2C_redeem_history>(R"({"type":"S2C_redeem_history"})");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->data.has_value());  // made by the constructor, kept when "data" is absent
    auto n = ReceiveAs<S2C_redeem_history>(R"({"type":"S2C_redeem_history","data":null})");
    EXPECT_FALSE(n->data.has_value());
    auto nulls =
        ReceiveAs<S2C_gift_country>(R"({"type":"S2C_gift_country","data":{"countries":null}})");
    EXPECT_FALSE(nulls->data->countries.has_value());
}

TEST(ProtocolMessages, ValuesOfTheWrongKindAreRefused) {
    for (const char* text : {
             R"({"type":"S2C_heartbeat","data":[1]})",
             R"({"type":"S2C_heartbeat","data":{"time":"soon"}})",
             R"({"type":"S2C_info","data":{"basic":7}})",
             R"({"type":"S2C_heartbeat","err":5})",
         })
        EXPECT_ANY_THROW(Receive(text)) << text;
    EXPECT_ANY_THROW((void)ReadTypeName(Json::parse("[]")));
    EXPECT_FALSE(ReadTypeName(Json::parse(R"({"type":3})")));
}

TEST(ProtocolMessages, HelpersFillTheirRecords) {
    C2S_set_personal personal;
    Personal p;
    p.nick = "Ann";
    p.firebase_token = "tok";
    personal.SetData(p);
    EXPECT_EQ(personal.data->nick.value_or("?"), "Ann");
    EXPECT_EQ(personal.data->email.value_or("?"), "");
    EXPECT_EQ(personal.data->firebase_token.value_or("?"), "tok");

    C2S_ranking_v2 ranking;
    ranking.InitData(true);
    EXPECT_EQ(ranking.DataJson().dump(),
              R"({"name":"max_score","season":null,"personal_only":true,"cnt":0})");
    C2S_verify_token verify;
    verify.InitData();
    EXPECT_TRUE(verify.data.has_value());
    EXPECT_EQ(C2S_info::field_SPEC_COIN_records, "SPEC_COIN_records");
    EXPECT_EQ(C2S_info::field_games, "games");
}

TEST(ProtocolMessages, KeywordNamedFieldsKeepTheirWireName) {
    C2S_reward_control m;
    m.data.emplace();
    m.data->switch_ = 1;
    EXPECT_EQ(m.ToJson().dump(),
              R"({"type":"C2S_reward_control","data":{"switch":1,"game":null}})");
}

TEST(ProtocolRedaction, HidesSensitiveValuesAtAnyDepth) {
    C2S_reg_login login;
    login.data.emplace();
    login.data->crypt_info.emplace();
    login.data->crypt_info->aid = "A-1";
    login.data->crypt_info->uid = "u7";
    login.data->info.emplace();
    login.data->info->imsi = "310150123456789";
    Json j = login.ToJson();
    j["data"]["list"] = Json::array({Json{{"email", "a@b.c"}, {"mobile", nullptr}}});
    Json r = RedactSensitive(j);
    EXPECT_EQ(r["data"]["crypt_info"]["aid"], "***");
    EXPECT_EQ(r["data"]["crypt_info"]["uid"], "u7");
    EXPECT_EQ(r["data"]["info"]["imsi"], "***");
    EXPECT_EQ(r["data"]["list"][0]["email"], "***");
    EXPECT_TRUE(r["data"]["list"][0]["mobile"].is_null());
    EXPECT_EQ(j["data"]["crypt_info"]["aid"], "A-1");  // the original is untouched

    EXPECT_EQ(
        RedactSensitiveText(
            R"({"type":"C2S_verify_token","data":{"purchaseToken":"secret","productId":"p"}})"),
        R"({"type":"C2S_verify_token","data":{"purchaseToken":"***","productId":"p"}})");
    EXPECT_EQ(RedactSensitiveText("{token: secret"), "<not JSON, 14 bytes>");
    // The contact details and codes of the redeem, verification and personal-record messages.
    for (const char* raw :
         {R"({"type":"C2S_redeem","data":{"id":1,"redeem_email":"a@b.c","mobile":"555"}})",
          R"({"type":"C2S_verify_code","data":{"phone_number":"555","code":"1234"}})",
          R"({"type":"C2S_get_verify_code","data":{"phone_number":"555"}})",
          R"({"type":"C2S_set_personal","data":{"nick":"n","mobile":"555","email":"a@b.c"}})"}) {
        const std::string redacted = RedactSensitiveText(raw);
        for (const char* secret : {"a@b.c", "555", "1234"})
            EXPECT_EQ(redacted.find(secret), std::string::npos) << redacted;
    }
}

}  // namespace
}  // namespace pelorim::proto
