/*
 * Pins the event name tables by size, ends and text, and checks how the two standard events are
 * turned into channel calls. A channel that writes each call as one line of key, optional value
 * and JSON parameters is set first, then the helper's static methods are called and the lines
 * compared.
 */
#include "game/platform/analytics_events.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/net/channel.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim {
namespace {

// Overriding two overloads would hide the others of the same name, so the using declaration keeps
// them callable.
class FBChannel : public test::RecordingChannel {
  public:
    using RecordingChannel::onFBEvent;
    void onFBEvent(const std::string& key, const std::string& params) override {
        calls.push_back(key + " " + params);
    }
    void onFBEvent(const std::string& key, double value, const std::string& params) override {
        // std::to_string writes six decimals, so -5 is recorded as "-5.000000" and 0.1 as
        // "0.100000".
        calls.push_back(key + " " + std::to_string(value) + " " + params);
    }
};

class AnalyticsEventsTest : public test::FrameworkTest {};

TEST_F(AnalyticsEventsTest, TheTablesHoldEveryNameOnceAsSent) {
    EXPECT_EQ(AnalyticsEvents::All.size(), 92u);
    EXPECT_EQ(AppEventNames::All.size(), 77u);
    // A set drops repeats, so 92 distinct entries out of 92 prove that no name occurs twice.
    // Adding a name means raising both numbers.
    EXPECT_EQ(
        std::set<std::string>(AnalyticsEvents::All.begin(), AnalyticsEvents::All.end()).size(),
        92u);
    EXPECT_STREQ(AnalyticsEvents::All.front(), "os_arch");
    EXPECT_STREQ(AnalyticsEvents::All.back(), "IAP_err");
    EXPECT_STREQ(AnalyticsEvents::sbasicInfo_cash_btn_click, "sbasicInfo_cash_btn_click");
    EXPECT_STREQ(AppEventNames::All.front(), "fb_mobile_activate_app");
    EXPECT_STREQ(AppEventNames::All.back(), "fb_product_applink_windows_phone_app_name");
    EXPECT_STREQ(AppEventNames::ParamValueYes, "1");
    EXPECT_STREQ(AppEventNames::ParamValueNo, "0");
}

TEST_F(AnalyticsEventsTest, TheTwoStandardEventsCarryTheirParametersInOrder) {
    auto channel = std::make_shared<FBChannel>();
    // The helper takes no channel argument, so the recording one has to be in place before the
    // first call.
    Channel::Set(channel);
    AppEventHelper::LogSpentCredits(SpendCurrencyType::Coin, "Coin_Null", -5);
    AppEventHelper::LogSpentCredits(SpendCurrencyType::Credit, "DiamondOutput_0", 0.1);
    AppEventHelper::LogLevelAchieved("7");
    // The JSON is compared as text, so the order of the fields is part of the expectation, and the
    // sign of the amount passes through unchanged.
    EXPECT_EQ(
        channel->calls,
        (std::vector<std::string>{
            R"(fb_mobile_spent_credits -5.000000 {"fb_content_type":"Coin","fb_content_id":"Coin_Null"})",
            R"(fb_mobile_spent_credits 0.100000 {"fb_content_type":"Credit","fb_content_id":"DiamondOutput_0"})",
            R"(fb_mobile_level_achieved {"fb_level":"7"})"}));
}

}  // namespace
}  // namespace pelorim
