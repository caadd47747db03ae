// Hooks of the lower layers that the game's start-up installs, tested through that start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/money_conf_pos.h"
#include "game/data/preferences_mgr.h"
#include "tests/game/app/game_boot_fixture.h"

namespace pelorim::test {
namespace {

class StartUpWiring : public GameBootTest {};

TEST_F(StartUpWiring, ACreditSpendSendsTheSpentCreditsAppEvent) {
    ASSERT_TRUE(BootToLobby());
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    const MoneyConfRow paid{"Paid", 3};
    ASSERT_TRUE(prefs->SendCreditChange(-5, paid, "diamondsCost"));
    ASSERT_TRUE(prefs->SendCreditChange(8, paid, "diamondsCost"));
    // The overloads without a configuration cell report no spend.
    ASSERT_TRUE(prefs->SendCreditChange(-2, "shop", 1));
    // The desktop channel writes the app events it is handed to the log.
    std::vector<std::string> spends;
    for (const std::string& line : log_.texts())
        if (line.find("key:fb_mobile_spent_credits") != std::string::npos) spends.push_back(line);
    EXPECT_EQ(spends, (std::vector<std::string>{
                          "[BaseChannel]FB统计 key:fb_mobile_spent_credits valueToSum:-5"
                          "parametersJson:{\"fb_content_type\":\"Credit\","
                          "\"fb_content_id\":\"Paid_3_diamondsCost\"}"}));
    EXPECT_FALSE(log_.ContainsSubstring("[PreferencesMgr]Spent credits:"));
}

}  // namespace
}  // namespace pelorim::test
