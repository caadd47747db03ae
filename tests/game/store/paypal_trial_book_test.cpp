// The local game server's PayPal trial records and scripts, called as the server calls them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/paypal_trial_script.h"
#include "tests/game/store/trial_fixture.h"

namespace pelorim::server {
namespace {

class PayPalTrialBookTest : public ::testing::Test {
  protected:
    static constexpr int64_t kStart = 1750000000;

    // The scripts find the account through the session number, so session 1 is tied to "player"
    // here. A session that is not bound counts as not logged in.
    void SetUp() override {
        book_->BindSession(1, "player");
        trial_->SetTerms(test::TrialTerms());
    }
    // Builds the message as the server would hand it to a script, with the type both inside the
    // JSON text and beside it.
    static ReceivedMessage Request(const std::string& type, json::Json data, int session = 1) {
        return {session, false, json::Json{{"type", type}, {"data", std::move(data)}}.dump(), type};
    }
    // Keeps the messages a script wants sent and drops its other actions. Text that is not valid
    // JSON throws and fails the test.
    static std::vector<json::Json> Replies(const std::vector<ServerAction>& actions) {
        std::vector<json::Json> out;
        for (const ServerAction& a : actions)
            if (a.kind == ServerAction::Kind::Send) out.push_back(json::Json::parse(a.json));
        return out;
    }
    // Returns the status in the first reply. The handler is built anew each time, so whatever
    // limits it applies must come from the trial book. Using at() makes a missing reply throw
    // instead of reading past the end.
    int32_t Reduce() {
        auto replies = Replies(PayPalTrialScript::ReduceTime(trial_)(
            Request("C2S_paypaltrial_reduce_time", json::Json::object())));
        return replies.at(0)["data"]["status"].get<int32_t>();
    }

    // The book's clock reads this member, so a test moves time by adding seconds to it. The order
    // of declaration matters: book_ has to be built before trial_, whose initializer uses it.
    int64_t now_ = kStart;
    std::shared_ptr<AccountBook> book_ = std::make_shared<AccountBook>();
    std::shared_ptr<PayPalTrialBook> trial_ =
        std::make_shared<PayPalTrialBook>(book_, [this] { return now_; });
};

TEST_F(PayPalTrialBookTest, AVideoShortensTheGoalWithinItsLimits) {
    trial_->SetValidOnlineTime("player", 3600);
    auto replies = Replies(PayPalTrialScript::ReduceTime(trial_)(
        Request("C2S_paypaltrial_reduce_time", json::Json::object())));
    ASSERT_EQ(replies.size(), 2u) << "the status, then the new account state";
    EXPECT_EQ(replies[0]["data"]["status"], 0);
    EXPECT_EQ(replies[1]["type"], "S2C_info");
    // One video is worth half an hour: 3600 + 1800 = 5400 seconds.
    EXPECT_EQ(replies[1]["data"]["paypal_trial"]["valid_online_time"], 5400);
    EXPECT_EQ(replies[1]["data"]["paypal_trial"]["last_ad_time"], kStart);

    EXPECT_EQ(Reduce(), PayPalTrialBook::kRefused) << "the cool-down runs";
    now_ += 120;
    // With the first video this makes five. The clock moves past the cool-down after each one, so
    // the next refusal can come only from the daily limit.
    for (int i = 0; i < 4; ++i, now_ += 120) EXPECT_EQ(Reduce(), 0) << i;
    EXPECT_EQ(Reduce(), PayPalTrialBook::kRefused) << "five videos a day";
    EXPECT_EQ(trial_->TrialOf("player").validOnlineTime, 3600 + 5 * 1800);
    now_ += 86400;
    // This sixth video brings the time to 12600 + 1800 = 14400 seconds, or four hours, which puts
    // the next one at the cut-off.
    EXPECT_EQ(Reduce(), 0) << "a new day counts anew";
    now_ += 120;
    EXPECT_EQ(Reduce(), PayPalTrialBook::kRefused) << "six hours left: cut off";

    // Clearing the online time lifts the cut-off, leaving the taken trial as the one reason to
    // refuse.
    trial_->SetValidOnlineTime("player", 0);
    trial_->SetTaken("player", true);
    EXPECT_EQ(Reduce(), PayPalTrialBook::kRefused) << "the trial was taken";
    trial_->SetTaken("player", false);
    EXPECT_EQ(Reduce(), 0);
    // Two, for the first video of the new day and the one just granted. The refusals between them
    // were not counted.
    EXPECT_EQ(trial_->TrialOf("player").todayAdCount, 2);
}

TEST_F(PayPalTrialBookTest, FriendsDetailsNameOnlyInvitedFriends) {
    trial_->SetFriends("player", {"a", "b"});
    trial_->SetProfile("a", {"Alice", "https://pics.example/a.png"});
    trial_->SetProfile("c", {"Carol", "https://pics.example/c.png"});
    trial_->SetValidOnlineTime("a", 42);
    // The request mixes a stranger who has a profile, a friend with one, a friend without one, and
    // an entry that is not a string. The two friends come back in the order asked, and the bad
    // entry is skipped without an error.
    auto replies = Replies(PayPalTrialScript::FriendsInfo(trial_)(
        Request("C2S_friends_info", {{"uids", {"c", "a", "b", 7}}})));
    ASSERT_EQ(replies.size(), 1u);
    const json::Json& result = replies[0]["data"]["result"];
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], json::Json({{"uid", "a"},
                                     {"valid_online_time", 42},
                                     {"icon", "https://pics.example/a.png"},
                                     {"nick", "Alice"}}));
    EXPECT_EQ(result[1]["uid"], "b");

    // Session 9 was not bound to an account, so the answer carries an error and an empty list,
    // even though "a" is somebody's friend.
    auto stranger = Replies(
        PayPalTrialScript::FriendsInfo(trial_)(Request("C2S_friends_info", {{"uids", {"a"}}}, 9)));
    EXPECT_EQ(stranger[0]["err"], PayPalTrialBook::kNotLoggedIn);
    EXPECT_TRUE(stranger[0]["data"]["result"].empty());
}

TEST_F(PayPalTrialBookTest, TheSectionsJoinAnotherScriptsInfoReply) {
    trial_->SetInviteCode("player", "PEL1");
    trial_->SetFriends("player", {"a"});
    Handler other = Script::Reply({{"gifts", json::Json::array()}});
    // The wrapped script answers for its own section, and the trial's sections are merged into
    // that same message. Two separate replies to one request would leave the second without a
    // request to belong to.
    auto joined = Replies(PayPalTrialScript::Info(
        trial_, other)(Request("C2S_info", {{"fields", {"gifts", "paypal_trial", "invite"}}})));
    ASSERT_EQ(joined.size(), 1u) << "one reply to one request";
    EXPECT_TRUE(joined[0]["data"].contains("gifts"));
    EXPECT_EQ(joined[0]["data"]["paypal_trial"]["valid_online_time"], 0);
    EXPECT_EQ(joined[0]["data"]["invite"]["friends"], json::Json::array({"a"}));
    EXPECT_EQ(joined[0]["data"]["invite"]["code"], "PEL1");

    auto alone = Replies(
        PayPalTrialScript::Info(trial_)(Request("C2S_info", {{"fields", {"paypal_trial"}}})));
    ASSERT_EQ(alone.size(), 1u);
    // Sections that were not asked for are left out, even though this account has an invitation
    // record.
    EXPECT_FALSE(alone[0]["data"].contains("invite"));
    EXPECT_TRUE(
        Replies(PayPalTrialScript::Info(trial_)(Request("C2S_info", {{"fields", {"gifts"}}})))
            .empty())
        << "other sections are another script's";
}

TEST_F(PayPalTrialBookTest, HeartbeatsCountAsOnlineTimeUpToAMinuteEach) {
    Handler count = PayPalTrialScript::CountOnline(trial_, {});
    count(Request("C2S_heartbeat", json::Json::object()));
    now_ += 6;
    count(Request("C2S_heartbeat", json::Json::object()));
    now_ += 3600;
    count(Request("C2S_heartbeat", json::Json::object()));
    // The first heartbeat merely sets the starting point. The second adds its 6 seconds, and the
    // gap of 3600 before the third is cut to the maximum, so time spent away does not count as
    // online.
    EXPECT_EQ(trial_->TrialOf("player").validOnlineTime, 6 + PayPalTrialBook::kMaxHeartbeatGap);
}

}  // namespace
}  // namespace pelorim::server
