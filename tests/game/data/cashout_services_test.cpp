// What the cash-out takes of the game data: the save-record setters it writes (each stores a new
// value once, announces it typed and plain, and queues it for upload) and the spend request.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>

#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "game/data/preferences_mgr.h"
#include "tests/game/data/game_data_fixture.h"

namespace pelorim::test {
namespace {

// Runs the cash-out's save-record setters through one shared check, and the spend request through
// the local server. ExpectSetterOnce listens on a field's key, calls the setter twice with one
// value and compares the announcements and the upload queues. The setter test logs in first; the
// spend test calls once before the login and once after it.
class CashOutServicesTest : public GameDataSessionTest {
  protected:
    // Runs `set` twice with the same value: the first stores, announces and queues the field;
    // the second does nothing.
    void ExpectSetterOnce(const char* key, const std::function<void()>& set) {
        int plain = 0;
        // The listener writes to the local counter plain, so the subscription is held in a local
        // as well and must not outlive this call.
        auto sub = DataChangeDispatcher::Instance()->Subscribe(
            key, Listener<std::any>(this, [&](const std::any&) { ++plain; }));
        // The two queue lengths are added up, so the check holds whichever list a field goes to:
        // one new entry in total.
        const size_t queued = prefs_->SlowListCount() + prefs_->FastListCount();
        set();
        // The setter announces before it returns, so no pumping is needed between the call and
        // this check.
        EXPECT_EQ(plain, 1) << key;
        EXPECT_EQ(prefs_->SlowListCount() + prefs_->FastListCount(), queued + 1) << key;
        set();
        EXPECT_EQ(plain, 1) << key << ": the same value again announces nothing";
    }
};

TEST_F(CashOutServicesTest, PreferencesMgrSettersOfTheCashOutStoreAnnounceAndQueueOnce) {
    LogIn();
    PreferencesMgr* p = prefs_;
    // The value passed has to differ from the one stored after login, or the first call would
    // count as a repeat and announce nothing. Keep this in mind when adding a setter or changing a
    // default.
    ExpectSetterOnce(PreferencesKeys::isIAPExchangeVIP, [p] { p->SetIsIAPExchangeVIP(true); });
    ExpectSetterOnce(PreferencesKeys::freeBeginTime, [p] { p->SetFreeBeginTime(1700000000); });
    ExpectSetterOnce(PreferencesKeys::isIAPNewCardRecord, [p] { p->SetIsIAPNewCardRecord(true); });
    ExpectSetterOnce(PreferencesKeys::isIAPNewRewardRecord,
                     [p] { p->SetIsIAPNewRewardRecord(true); });
    ExpectSetterOnce(PreferencesKeys::iapAccount, [p] { p->SetIapAccount("a@b.co"); });
    ExpectSetterOnce(PreferencesKeys::iapEmail, [p] { p->SetIapEmail("c@d.co"); });
    ExpectSetterOnce(PreferencesKeys::openMainUICount, [p] { p->SetOpenMainUICount(1); });
    ExpectSetterOnce(PreferencesKeys::newExchangeRecord, [p] { p->SetNewExchangeRecord(true); });
    ExpectSetterOnce(PreferencesKeys::openExchange_largeUICount,
                     [p] { p->SetOpenExchangeLargeUICount(2); });
    ExpectSetterOnce(PreferencesKeys::specCoinRedeemTimes, [p] { p->SetSpecCoinRedeemTimes(3); });
    ExpectSetterOnce(PreferencesKeys::beginTime_day, [p] { p->SetBeginTimeDay(42); });
    // False is the new value for this field and the next one, unlike the other flags here, which
    // are set to true.
    ExpectSetterOnce(PreferencesKeys::isPath_day, [p] { p->SetIsPathDay(false); });
    ExpectSetterOnce(PreferencesKeys::isExchangeEnd_day, [p] { p->SetIsExchangeEndDay(false); });
    ExpectSetterOnce(PreferencesKeys::isCondition_day, [p] { p->SetIsConditionDay(true); });
    ExpectSetterOnce(PreferencesKeys::exchangeValue_day, [p] { p->SetExchangeValueDay(7); });
    ExpectSetterOnce(PreferencesKeys::luckyUser_day, [p] { p->SetLuckyUserDay(1); });
    ExpectSetterOnce(PreferencesKeys::bindAccount_day, [p] { p->SetBindAccountDay("x@y.co"); });
    ExpectSetterOnce(PreferencesKeys::bindEmail_day, [p] { p->SetBindEmailDay("z@y.co"); });
    ExpectSetterOnce(PreferencesKeys::googlePlayCardID, [p] { p->SetGooglePlayCardID(4); });
    ExpectSetterOnce(PreferencesKeys::todayGooglePlayCardRewardCount,
                     [p] { p->SetTodayGooglePlayCardRewardCount(1); });
    ExpectSetterOnce(PreferencesKeys::totalGooglePlayCardReward,
                     [p] { p->SetTotalGooglePlayCardReward(0.5f); });
}

TEST_F(CashOutServicesTest, SendSpecCoinChangeIsFalseOfflineAndSendsTheSourceOnline) {
    const MoneyConfRow fast{"FastCard", 1};
    // Before the login the call reports failure to its caller, who must not take the spend as
    // sent.
    EXPECT_FALSE(prefs_->SendSpecCoinChange(-500.0f, fast, "CardValue"));
    LogIn();
    ASSERT_TRUE(prefs_->SendSpecCoinChange(-500.0f, fast, "CardValue"));
    // A true result means the request was sent, not that it arrived, so the test pumps until the
    // server has received it.
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_update_spec_coin") == 1; }));
    const json::Json data = ReceivedData("C2S_update_spec_coin").at(0);
    EXPECT_EQ(data["change"], -500.0);
    // The source string joins table, row and column with underscores; the row and column come from
    // separate arguments.
    EXPECT_EQ(data["from"], "FastCard_1_CardValue");
    // A list of three values in braces becomes a JSON array. The parentheses around it keep the
    // macro from splitting it at its commas.
    EXPECT_EQ(data["conf_pos"], (json::Json{"FastCard", 1, "CardValue"}));
}

}  // namespace
}  // namespace pelorim::test
