// The local game server's redeem counters and gift lists: per account, daily ones from 0 on each
// new UTC day, permanent ones for good, refused before a login; the gift lists per country with
// empty ones kept.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/counter_script.h"

namespace pelorim::server {
namespace {

// Runs the counter scripts in process: a request is dumped to text, handed to a handler with a
// session number, and the first reply is parsed back. Sessions 1 and 2 are logged in and bound to
// separate accounts, so tests use other numbers, such as 7 or 9, for a caller without a login. The
// book reads its time from a member of the fixture, which lets a test cross midnight without
// waiting.
class CounterBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book_ = std::make_shared<AccountBook>();
        for (int session : {1, 2}) {
            const std::string aid = "dev-" + std::to_string(session);
            const AccountBook::Login login =
                book_->LogIn(json::Json::parse(R"({"crypt_info":{"aid":")" + aid + R"("}})"));
            // The counter calls are given only a session number, so without this binding sessions
            // 1 and 2 would be refused as not logged in.
            book_->BindSession(session, login.uid);
        }
        // The lambda captures the fixture and reads now_ at each call, so a later change to now_
        // takes effect in a book that already exists.
        counters_ = std::make_shared<CounterBook>(book_, [this] { return now_; });
    }
    // The first reply of a script's answer, parsed.
    static json::Json Ask(const Handler& handler, int session, const json::Json& request) {
        const std::vector<ServerAction> actions = handler({session, false, request.dump(), ""});
        // A handler that answers nothing yields a null Json here, which keeps front() off an empty
        // vector.
        return actions.empty() ? json::Json() : json::Json::parse(actions.front().json);
    }
    static json::Json Get(const std::string& name, const std::string& type) {
        return {{"type", "C2S_get_counter"}, {"data", {{"name", name}, {"type", type}}}};
    }
    static json::Json Add(const std::string& name, const std::string& type, int cnt) {
        return {{"type", "C2S_add_counter"},
                {"data", {{"name", name}, {"type", type}, {"cnt", cnt}}}};
    }

    std::shared_ptr<AccountBook> book_;
    std::shared_ptr<CounterBook> counters_;
    // 1700000000 % 86400 is 80000, so the day starts at 1699920000 and the clock at 1699923600.
    int64_t now_ = 1700000000 - 1700000000 % 86400 + 3600;  // 01:00 UTC
};

TEST_F(CounterBookTest, CountsPerAccountAndStartsDailyOnesAgainEachDay) {
    const Handler get = CounterScript::GetCounter(counters_);
    const Handler add = CounterScript::AddCounter(counters_);
    EXPECT_TRUE(add({1, false, Add("PayPalCard_Daily1", "daily", 2).dump(), ""}).empty())
        << "an add is not answered";
    Ask(add, 1, Add("PayPalCard_Global1", "permanent", 3));
    // Together with the add of 2 above this makes 3, so adds accumulate within a day.
    Ask(add, 1, Add("PayPalCard_Daily1", "daily", 1));
    const json::Json reply = Ask(get, 1, Get("PayPalCard_Daily1", "daily"));
    EXPECT_EQ(reply, json::Json({{"type", "S2C_get_counter"},
                                 {"err", ""},
                                 {"data", {{"name", "PayPalCard_Daily1"}, {"cnt", 3}}}}));
    EXPECT_EQ(Ask(get, 2, Get("PayPalCard_Daily1", "daily"))["data"]["cnt"], 0)
        << "another account";
    // Adds 82800 seconds, giving 1700006400, an exact multiple of 86400: the daily count must drop
    // at the first second of the new day.
    now_ += 86400 - 3600;  // 00:00 of the next day
    EXPECT_EQ(Ask(get, 1, Get("PayPalCard_Daily1", "daily"))["data"]["cnt"], 0);
    EXPECT_EQ(Ask(get, 1, Get("PayPalCard_Global1", "permanent"))["data"]["cnt"], 3);
}

TEST_F(CounterBookTest, RefusesRequestsBeforeALoginAndBadOnes) {
    const Handler get = CounterScript::GetCounter(counters_);
    EXPECT_EQ(Ask(get, 7, Get("Diamond_Daily1", "daily"))["err"], CounterBook::kNotLoggedIn);
    EXPECT_EQ(Ask(get, 1, Get("", "daily"))["err"], CounterBook::kBadRequest);
    // The count is text here, and it is refused, not converted to 2.
    EXPECT_EQ(counters_->Add(1, {{"name", "Diamond_Daily1"}, {"cnt", "2"}}).err,
              CounterBook::kBadRequest);
    // The largest 32-bit signed count is accepted from zero; one more would pass the limit, so the
    // next add is refused.
    EXPECT_EQ(counters_->Add(1, {{"name", "Diamond_Daily1"}, {"cnt", 2147483647}}).err, "");
    EXPECT_EQ(counters_->Add(1, {{"name", "Diamond_Daily1"}, {"cnt", 1}}).err,
              CounterBook::kBadRequest)
        << "no overflow";
    EXPECT_EQ(counters_->Add(7, {{"name", "Diamond_Daily1"}, {"cnt", 1}}).err,
              CounterBook::kNotLoggedIn);
}

TEST_F(CounterBookTest, GiftListsArePerCountryWithEmptyOnesKept) {
    const json::Json us = json::Json::array({{{"provider", "Amazon"},
                                              {"gifts",
                                               {{{"id", 1},
                                                 {"currency", "USD"},
                                                 {"type", "card"},
                                                 {"credit", 100},
                                                 {"amount", 1.0},
                                                 {"expire", 30}}}}}});
    counters_->SetGiftList("US", us);
    counters_->SetGiftList("BR", json::Json::array());
    const Handler list = CounterScript::GiftList(counters_);
    auto ask = [&](int session, const std::string& country) {
        return Ask(list, session, {{"type", "C2S_gift_list"}, {"data", {{"country", country}}}});
    };
    EXPECT_EQ(ask(1, "US")["data"]["gift_list"], us);
    EXPECT_EQ(ask(1, "BR")["data"]["gift_list"], json::Json::array());
    // FR was never given a list, yet it gets the same empty array as BR.
    EXPECT_EQ(ask(1, "FR")["data"]["gift_list"], json::Json::array());
    EXPECT_EQ(ask(1, "BR")["err"], "");
    EXPECT_EQ(ask(9, "US")["err"], CounterBook::kNotLoggedIn);
}

}  // namespace
}  // namespace pelorim::server
