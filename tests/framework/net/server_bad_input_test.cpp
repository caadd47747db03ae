/*
 * Starts a game server on a temporary database, logs two clients in and sends one of them a table
 * of requests whose data has the wrong type, range, nesting or syntax. A heartbeat follows each
 * bad request, so its answer shows that the connection still works and marks where the replies to
 * the bad request end. This relies on replies coming back in the order the requests were sent. The
 * credit balance set before the table and the second, idle connection are checked last, to show
 * that no row changed the account or harmed another client.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/game_server.h"
#include "server/plain_mode.h"
#include "server/purchase_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/server_program.h"

namespace pelorim::test {
namespace {

// A message of the wrong shape for one script, and the "err" its reply carries: the script's own
// where it checks the field itself, "bad request" where the dispatch caught the refused read, ""
// when nothing is answered.
struct Malformed {
    const char* type;
    std::string data;
    std::string err = server::Script::kBadRequest;
};

// The object is one level and each bracket adds another: depth 3 gives {"deep":[[[]]]}, four
// levels. The text is valid JSON at any depth, so only a nesting limit can refuse it.
std::string Nested(int depth) {
    return "{\"deep\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(ServerBadInput, EveryScriptAnswersAMalformedRequestAndTheServerServesOn) {
    TempDir dir;
    auto book = std::make_shared<server::AccountBook>(dir.path() / "pelorim.db");
    server::GameServer server(server::GameServerOptions{});
    server::InstallPlainMode(server, book, json::Json());
    server::PurchaseScript::Install(server, std::make_shared<server::PurchaseLedger>(book),
                                    server::LoginScript::Accept(book));
    server.Start();

    // 18446744073709551615 is the largest unsigned 64-bit number and does not fit a signed one;
    // 1e300 fits a double but neither a float nor any built-in integer type.
    const std::vector<Malformed> table = {
        {"C2S_reg_login", R"({"crypt_info":"dev"})"},
        {"C2S_preferences", Nested(server::Script::kMaxNesting + 1)},
        {"C2S_game_data", R"({"level":)" + Nested(200) + "}"},
        {"C2S_update_credit", R"({"change":18446744073709551615})",
         server::CreditLedger::kBadChange},
        {"C2S_update_spec_coin", R"({"change":1e300})"},
        {"C2S_update_spec_coin", R"({"change":1,"from":7})"},
        {"C2S_redeem_spec_coin", R"({"amount":"5"})"},
        {"C2S_common_raffle_pool_free_ticket", R"({"ad":null})", server::RaffleBook::kNoVideo},
        {"C2S_common_raffle_pool_free_ticket", R"({"ad":"yes"})"},
        {"C2S_common_raffle_pool_buy_ticket", R"({"price_type":1e300})"},
        {"C2S_get_counter", R"({"name":7})"},
        {"C2S_add_counter", R"({"name":"gift","cnt":1.5})", server::CounterBook::kBadRequest},
        {"C2S_gift_list", R"({"country":[]})"},
        {"C2S_get_verify_code", R"({"phone_number":15550001})"},
        {"C2S_verify_code", R"({"phone_number":"+15550001","code":{}})"},
        {"C2S_info", R"({"fields":"invite"})"},
        {"C2S_friends_info", R"({"uids":5})"},
        {"C2S_redeem_cash", R"({"amount":1,"country":false})"},
        {"C2S_credit2USD", R"({"credit":-1e300})", server::RedeemBook::kBadAmount},
        {"C2S_redeem_history", R"({"type":1})"},
        {"C2S_redeem", R"({"id":1e300,"redeem_email":"p@example.com"})",
         server::PayoutBook::kBadRequest},
        {"C2S_redeem_invite", R"({"id":7,"redeem_email":false})", server::PayoutBook::kBadRequest},
        {"C2S_invited", R"({"code":123456})", server::InviteBook::kBadCode},
        {"C2S_iap_verify_token", R"({"purchaseData":5})"},
        {"C2S_consume_IAP_item", R"({"order_id":"o","count":"2"})"},
        {"C2S_heartbeat", "not json at all", ""},
    };

    // A failed ASSERT_EQ returns from the lambda only, so the test would go on after it.
    auto logIn = [](SyncClient& client, const std::string& device) {
        client.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", device}}}}}});
        const json::Json reply = client.Read();
        ASSERT_EQ(reply.at("err"), "");
    };
    SyncClient other(server.WsPort());
    logIn(other, "other");
    SyncClient client(server.WsPort());
    logIn(client, "player");
    client.Send({{"type", "C2S_update_credit"}, {"data", {{"change", 40}}}});
    ASSERT_EQ(client.Read().at("data").at("credit"), 40);

    for (const Malformed& row : table) {
        SCOPED_TRACE(std::string(row.type) + " " + row.data.substr(0, 60));
        // Joined as text, because the last row's data is not JSON and could not pass through
        // json::Json.
        client.SendText(R"({"type":")" + std::string(row.type) + R"(","data":)" + row.data + "}");
        client.Send({{"type", "C2S_heartbeat"}, {"data", json::Json::object()}});
        json::Json reply = client.Read();
        // A row with no expected error must leave the heartbeat's answer as the very next message,
        // so an unexpected reply fails the type check below.
        if (!row.err.empty()) {
            EXPECT_EQ(reply.at("type"), server::Script::ReplyType(row.type));
            EXPECT_EQ(reply.at("err"), row.err);
            reply = client.Read();
        }
        EXPECT_EQ(reply.at("type"), "S2C_heartbeat");
    }
    // A change of 0 reads the balance back without moving it.
    client.Send({{"type", "C2S_update_credit"}, {"data", {{"change", 0}}}});
    EXPECT_EQ(client.Read().at("data").at("credit"), 40) << "no refused request changed it";
    other.Send({{"type", "C2S_heartbeat"}, {"data", json::Json::object()}});
    EXPECT_EQ(other.Read().at("type"), "S2C_heartbeat");
    server.Stop();
}

}  // namespace
}  // namespace pelorim::test
