// The push requests of the ad facade as the server receives them: the members not set are absent.
#include <gtest/gtest.h>

#include <vector>

#include "framework/net/channel_mgr.h"
#include "game/platform/ad_facade_hooks.h"
#include "tests/game/data/game_data_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {
namespace {

class ChannelPushTest : public GameDataSessionTest {};

TEST_F(ChannelPushTest, OptionalMembersAreWrittenOnlyWhenSet) {
    LogIn();
    ChannelMgr* mgr = ChannelMgr::Instance();
    // The numbers are days, hours, minutes and interval. 1, 2, 3 stands for 86400 + 7200 + 180 =
    // 93780 seconds after midnight.
    mgr->SendPush("daily", "come back", "", 1, 2, 3, 0);
    mgr->SendPush("daily", "come back", "Title", 0, 0, 0, -5);
    mgr->SendPush("daily", "come back", "", 0, 8, 0, 60);
    mgr->SendTestPush("test", "now", "", 0);
    mgr->ClearPush(nullptr);
    const std::vector<std::string> types = {"daily", "weekly"};
    mgr->ClearPush(&types);
    // The clear request is made last, so the test waits for it before reading the pushes made
    // earlier.
    ASSERT_TRUE(Pump([&] { return ReceivedData("C2S_clear_push").size() == 1; }))
        << log_.ContainsSubstring("SendPush");

    std::vector<json::Json> sent = ReceivedData("C2S_push");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].at("type"), "daily");
    EXPECT_EQ(sent[0].at("content"), "come back");
    EXPECT_FALSE(sent[0].contains("title")) << "an empty title";
    EXPECT_FALSE(sent[0].contains("interval")) << "interval 0: no interval and no end";
    EXPECT_FALSE(sent[0].contains("end"));
    EXPECT_EQ(sent[1].at("title"), "Title");
    EXPECT_EQ(sent[1].at("interval"), -5) << "a negative interval is sent, without an end";
    EXPECT_FALSE(sent[1].contains("end"));
    // This push has no day, hour or minute offset, so its start serves as the reference for the
    // other times.
    const int64_t base = sent[1].at("start").get<int64_t>();  // today's midnight
    EXPECT_EQ(sent[0].at("start").get<int64_t>(), base + 86400 + 2 * 3600 + 3 * 60);
    EXPECT_EQ(sent[2].at("interval"), 60);
    // 1296000 seconds are 15 days of 86400. The end counts from midnight, although this push asks
    // for hour 8.
    EXPECT_EQ(sent[2].at("end").get<int64_t>(), base + 1296000);
    EXPECT_EQ(sent[3].at("type"), "test");
    EXPECT_TRUE(sent[3].contains("start")) << "now is not zero";
    for (const char* unset : {"title", "interval", "end"}) EXPECT_FALSE(sent[3].contains(unset));

    std::vector<json::Json> cleared = ReceivedData("C2S_clear_push");
    ASSERT_EQ(cleared.size(), 1u) << "a null list sends nothing";
    EXPECT_EQ(cleared[0].at("types"), json::Json::array({"daily", "weekly"}));
}

// Keeps the JSON handed to share() so that the test can parse it.
class ShareChannel : public RecordingChannel {
  public:
    std::vector<std::string> shared;
    void share(const std::string& json) override { shared.push_back(json); }
};

TEST_F(ChannelPushTest, ASharedCodeUsesTheTablesTextWithTheProductCodeAndTheLinks) {
    auto channel = std::make_shared<ShareChannel>();
    // Share() delivers through the current channel, so the recording one has to be in place before
    // it is called.
    Channel::Set(channel);
    AdFacadeHooks::Install();
    LogIn();
    ChannelMgr::Instance()->Share("AB12", true);
    ASSERT_EQ(channel->shared.size(), 1u);
    const json::Json shared = json::Json::parse(channel->shared[0]);
    const std::string text = shared.at("whatsapp");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this sentence.
    EXPECT_EQ(text.rfind("The Best Mobile Game. Free Cash Rewards, just on pel! Then Download and "
                         "Input My Referral Code: AB12 to Win Cash!",
                         0),
              0u)
        << text;
    // The code appears twice: inside the sentence above and again as the last four characters.
    EXPECT_TRUE(text.ends_with("AB12"));
}

}  // namespace
}  // namespace pelorim::test
