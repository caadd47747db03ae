/*
 * Checks which addresses count as web pages, first by running the predicate alone over a table,
 * then by opening pages on a channel. An accepted address ends up in the app's list of opened
 * URLs, while a refused one leaves only a log line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/net/channel.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

TEST(ChannelWebAddress, OnlyHttpAndHttpsAddressesWithAHostPass) {
    // The scheme matches in any letter case, an empty host fails, and a space or newline fails
    // even after a valid scheme and host.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.test/page?x=1", true},
        {"HTTP://example.test", true},
        {"http://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"market://details?id=x", false},
        {"https://a.test/ b", false},
        {"https://a.test/\nb", false},
        {"", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(BaseChannel::IsWebAddress(url), ok) << url;
}

class ChannelOpenWebPage : public test::FrameworkTest {};

TEST_F(ChannelOpenWebPage, OpensAWebAddressAndRefusesAnyOther) {
    BaseChannel channel;
    channel.openWebPage("https://example.test/help");
    channel.openWebPage("file:///etc/passwd");
    const std::vector<std::string> opened = {"https://example.test/help"};
    EXPECT_EQ(eng().app().openedUrls, opened);
    EXPECT_TRUE(log_.Contains("[BaseChannel]跳转网页 url:https://example.test/help"));
    EXPECT_TRUE(log_.ContainsSubstring("openWebPage refused"));
}

}  // namespace
}  // namespace pelorim
