// Who reaches an account on the local server, what it keeps of accounts nobody uses, and what a
// request's keys may cost: on the server program where a client sees it, on the account book and
// the request parser where the bound is structural.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/game_server.h"
#include "server/game_server_request.h"
#include "server/login_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/server_program.h"

namespace pelorim::test {
namespace {

json::Json Login(const std::string& aid, const json::Json& uid = nullptr) {
    return {{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", aid}, {"uid", uid}}}}}};
}

json::Json Diamonds(const json::Json& accepted) {
    const json::Json& data = accepted.at("data");
    return data.contains("basic") ? data.at("basic").value("credit", json::Json(0)) : json::Json(0);
}

TEST(LocalServerAccounts, AUidNamedFromAnotherDeviceGetsAnAccountOfItsOwn) {
    TempDir dir;
    ServerProgram server(dir.path());
    ASSERT_NE(server.Port(), 0) << server.Log();
    std::string uid;
    {
        SyncClient player(server.Port());
        player.Send(Login("dev-player"));
        const json::Json accepted = player.Read();
        ASSERT_EQ(accepted.at("err"), "");
        uid = accepted.at("data").at("uid");
        player.Send({{"type", "C2S_update_credit"}, {"data", {{"change", 700}}}});
        ASSERT_EQ(player.Read().at("data").at("credit"), 700);
    }
    // Uids are handed out in order: any client can name one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SyncClient other(server.Port());
        other.Send(Login("dev-other", uid));
        const json::Json reply = other.Read();
        ASSERT_EQ(reply.at("err"), "");
        EXPECT_NE(reply.at("data").at("uid"), uid) << "attempt " << attempt;
        EXPECT_EQ(Diamonds(reply), 0) << "attempt " << attempt;
        other.Send({{"type", "C2S_update_credit"}, {"data", {{"change", -1}}}});
        EXPECT_NE(other.Read().value("err", ""), "") << "nothing to spend";
    }
    SyncClient back(server.Port());
    back.Send(Login("dev-player", uid));
    const json::Json again = back.Read();
    ASSERT_EQ(again.at("err"), "");
    EXPECT_EQ(again.at("data").at("uid"), uid);
    EXPECT_EQ(again.at("data").at("login_cnt"), 2);
    EXPECT_EQ(Diamonds(again), 700);
}

// The envelope and "data" are two levels of the request's 64; the login reply holds the record
// one level deeper than the upload did.
TEST(LocalServerAccounts, ARecordStoredAtTheDepthLimitComesBackAsStored) {
    TempDir dir;
    ServerProgram server(dir.path());
    ASSERT_NE(server.Port(), 0) << server.Log();
    auto nested = [](int depth) {
        json::Json value = "innermost";
        for (int i = 0; i < depth; ++i) value = json::Json::array({value});
        return json::Json{{"deep", value}, {"level", 3}};
    };
    const json::Json deepest = nested(server::Script::kMaxNesting - 2);
    {
        SyncClient player(server.Port());
        player.Send(Login("dev-deep"));
        ASSERT_EQ(player.Read().at("err"), "");
        player.Send(
            {{"type", "C2S_preferences"}, {"data", nested(server::Script::kMaxNesting - 1)}});
        EXPECT_EQ(player.Read().at("err"), server::Script::kBadRequest) << "one level too deep";
        player.Send({{"type", "C2S_preferences"}, {"data", deepest}});
        player.Send({{"type", "C2S_heartbeat"}, {"data", json::Json::object()}});
        ASSERT_EQ(player.Read().at("type"), "S2C_heartbeat") << "the deepest is stored";
    }
    for (int login = 0; login < 2; ++login) {
        SyncClient back(server.Port());
        back.Send(Login("dev-deep"));
        const json::Json reply = back.Read();
        ASSERT_EQ(reply.at("err"), "");
        EXPECT_EQ(reply.at("data").at("preferences"), deepest) << "login " << login;
    }
}

// A book on a database, and connections logging in to it as the login script does.
struct BookOnFile {
    TempDir dir;
    std::shared_ptr<server::AccountBook> book =
        std::make_shared<server::AccountBook>(dir.path() / "pelorim.db");

    std::string LogIn(int session, const json::Json& crypt) {
        const auto login = book->BeginLogIn({{"crypt_info", crypt}}, session);
        EXPECT_TRUE(book->WaitDurable(login.ticket));
        return login.uid;
    }
};

TEST(LocalServerAccounts, AccountsNoConnectionUsesHoldNoRecordsInMemory) {
    BookOnFile f;
    // About 200 KB, as a game's record of many levels.
    json::Json large = json::Json::object();
    for (int i = 0; i < 800; ++i) large["level_" + std::to_string(i)] = std::string(240, 'x');
    std::vector<std::string> uids;
    for (int i = 1; i <= 30; ++i) {
        uids.push_back(f.LogIn(i, {{"aid", "visitor-" + std::to_string(i)}}));
        auto ticket = f.book->BeginMergeRecord(i, "preferences", large);
        ASSERT_TRUE(ticket);
        if (i % 10 == 0) {
            // One still connected holds its own record, and only that.
            EXPECT_EQ(f.book->AccountsInMemory(), 1u);
            EXPECT_GE(f.book->RecordBytesInMemory(), large.dump().size());
            EXPECT_LT(f.book->RecordBytesInMemory(), 2 * large.dump().size());
        }
        f.book->EndSession(i);
        ASSERT_TRUE(f.book->WaitDurable(*ticket));
    }
    EXPECT_EQ(f.book->AccountsInMemory(), 0u);
    EXPECT_EQ(f.book->RecordBytesInMemory(), 0u);
    EXPECT_EQ(f.book->Count(), uids.size());
    // Kept in the database: read as it is, and back with the next login.
    EXPECT_EQ(f.book->Record(uids[3], "preferences"), large);
    EXPECT_EQ(f.LogIn(99, {{"aid", "visitor-4"}}), uids[3]);
    EXPECT_EQ(f.book->Record(uids[3], "preferences"), large);
    auto ticket = f.book->BeginMergeRecord(99, "preferences", {{"level_0", "changed"}});
    ASSERT_TRUE(ticket);
    f.book->EndSession(99);
    ASSERT_TRUE(f.book->WaitDurable(*ticket));
    EXPECT_EQ(f.book->AccountsInMemory(), 0u);
    EXPECT_EQ(f.book->Record(uids[3], "preferences").at("level_0"), "changed");
    EXPECT_EQ(f.book->Record(uids[3], "preferences").size(), large.size());
}

TEST(LocalServerAccounts, ADeviceIdsBoundToOneAccountAreCapped) {
    BookOnFile f;
    constexpr size_t kCap = server::AccountBook::kMaxDevicesPerAccount;
    const std::string uid = f.LogIn(1, {{"aid", "phone"}});
    // The phone's other ids join its account with each login, up to the cap ("aid" is one).
    for (size_t i = 0; i < kCap + 3; ++i)
        EXPECT_EQ(f.LogIn(1, {{"aid", "phone"}, {"umid", "m" + std::to_string(i)}, {"uid", uid}}),
                  uid);
    EXPECT_EQ(f.LogIn(2, {{"umid", "m" + std::to_string(kCap - 2)}}), uid) << "the last one bound";
    const std::string over = f.LogIn(3, {{"umid", "m" + std::to_string(kCap - 1)}});
    EXPECT_NE(over, uid)
        << "past the cap an id leads nowhere, so its login is an account of its own";
    // A bound id never moves to another account, whatever uid its login names.
    EXPECT_EQ(f.LogIn(4, {{"umid", "m0"}, {"uid", over}}), uid);
    EXPECT_EQ(f.LogIn(5, {{"umid", "m" + std::to_string(kCap - 1)}, {"uid", uid}}), over);
    // Once the book is reopened, only the database says where an id leads.
    f.book.reset();
    f.book = std::make_shared<server::AccountBook>(f.dir.path() / "pelorim.db");
    EXPECT_EQ(f.LogIn(6, {{"umid", "m3"}}), uid);
    EXPECT_EQ(f.LogIn(7, {{"umid", "m" + std::to_string(kCap - 1)}}), over);
    EXPECT_NE(f.LogIn(8, {{"umid", "m" + std::to_string(kCap)}}), uid);
}

// 8,000 keys of one field, stored; the book reopened as at the server's start.
TEST(LocalServerAccounts, AStoredWideRecordIsReadWhenItsAccountLogsInInLinearTime) {
    BookOnFile f;
    json::Json wide = json::Json::object();
    for (int i = 0; i < 8000; ++i) wide["k" + std::to_string(i)] = i;
    const std::string uid = f.LogIn(1, {{"aid", "wide"}});
    ASSERT_TRUE(f.book->MergeRecord(1, "game_data", {{"field", wide}}));
    f.book.reset();
    const server::ParseTotals before = server::ParsedSoFar();
    f.book = std::make_shared<server::AccountBook>(f.dir.path() / "pelorim.db");
    EXPECT_EQ(f.book->AccountsInMemory(), 0u) << "nothing read at start";
    EXPECT_EQ(f.LogIn(2, {{"aid", "wide"}}), uid);
    EXPECT_EQ(f.book->Record(uid, "game_data").at("field"), wide);
    const server::ParseTotals after = server::ParsedSoFar();
    const uint64_t keys = after.keys - before.keys, probes = after.keyProbes - before.keyProbes;
    EXPECT_GE(keys, 8000u) << "the record went through the linear parse";
    EXPECT_LE(probes, 8 * keys) << "a few probes a key";
}

// `count` keys of ten characters whose standard-library hash ends in the same 12 bits: the mask
// of every table the parser's index grows through for 2,000 keys.
std::vector<std::string> CollidingKeys(size_t count) {
    std::vector<std::string> keys;
    char key[16];
    for (unsigned long long n = 0; keys.size() < count; ++n) {
        std::snprintf(key, sizeof key, "x%09llu", n);
        if ((std::hash<std::string_view>()(key) & 0xfff) == 0) keys.push_back(key);
    }
    return keys;
}

std::string ObjectOf(const std::vector<std::string>& keys) {
    std::string text = "{";
    for (const std::string& key : keys) text += (text.size() > 1 ? ",\"" : "\"") + key + "\":0";
    return text + "}";
}

TEST(ServerRequestParse, KeysChosenToCollideCostAFewProbesEach) {
    const std::vector<std::string> keys = CollidingKeys(2000);
    std::vector<std::string> plain;
    for (size_t i = 0; i < keys.size(); ++i) plain.push_back("k" + std::to_string(i));
    const std::vector<std::string>* sets[] = {&keys, &plain};
    for (const std::vector<std::string>* set : sets) {
        const std::string text =
            R"({"type":"C2S_preferences","data":{"a":{"b":)" + ObjectOf(*set) + "}}}";
        const server::RequestText parsed = server::ParseRequest(text, server::Script::kMaxNesting);
        ASSERT_EQ(parsed.refusal, nullptr);
        EXPECT_EQ(parsed.value.at("data").at("a").at("b").size(), set->size());
        EXPECT_EQ(parsed.keys, set->size() + 4);
        EXPECT_LE(parsed.keyProbes, 8 * parsed.keys) << (set == &keys ? "colliding" : "plain");
    }
}

TEST(ServerRequestParse, AnObjectOverTheKeysBoundIsRefusedAtAnyDepthWithItsTypeKept) {
    std::vector<std::string> keys;
    for (size_t i = 0; i <= server::kMaxKeysPerObject; ++i) keys.push_back("k" + std::to_string(i));
    const std::string over = ObjectOf(keys);
    keys.pop_back();
    const std::string fits = ObjectOf(keys);
    auto at = [](const std::string& object, int depth) {
        std::string text = object;
        for (int i = 0; i < depth; ++i) text = R"({"v":[)" + text + "]}";
        return R"({"type":"C2S_game_data","data":)" + text + R"(,"tail":1})";
    };
    for (int depth : {0, 1, 20}) {
        SCOPED_TRACE(depth);
        const server::RequestText accepted = server::ParseRequest(at(fits, depth), 64);
        EXPECT_EQ(accepted.refusal, nullptr);
        const server::RequestText refused = server::ParseRequest(at(over, depth), 64);
        EXPECT_STREQ(refused.refusal, server::kTooManyKeys);
        EXPECT_EQ(refused.value.at("type"), "C2S_game_data");
        EXPECT_EQ(refused.value.at("tail"), 1);
        EXPECT_LE(refused.keys, server::kMaxKeysPerObject + 3 + 2 * depth);
    }
    // What the server answers: "bad request", and the connection goes on.
    server::ReceivedMessage m;
    m.type = "C2S_game_data";
    m.json = at(over, 1);
    bool called = false;
    const auto actions = server::Script::Handle(
        [&](const server::ReceivedMessage&) {
            called = true;
            return std::vector<server::ServerAction>{};
        },
        m);
    EXPECT_FALSE(called);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(json::Json::parse(actions[0].json).at("err"), server::Script::kBadRequest);
}

}  // namespace
}  // namespace pelorim::test
