/*
 * Checks that the generated message tables hold the numbers and names the rest of the program is
 * written against. One helper, instantiated per table, verifies size, base and unbroken numbering;
 * the tests after it pin individual constants and the uniqueness of names. The two kinds of check
 * complement each other: the helper catches a gap in a table, while the pinned values catch two
 * entries trading places, which would leave the numbering unbroken.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/core/msg_ids.gen.h"

using namespace pelorim;

namespace {

// Works on the table alone, through Ids, IdBase and IdCounter. The entry at index i must carry i +
// 1, so with a base of 0 the first id is 1 and the last equals the counter, for example 58 for
// AppMsg.
template <class Table>
void ExpectCountsFromOne(size_t count) {
    // A failed ASSERT leaves only this helper, so the caller still goes on to the next table.
    ASSERT_EQ(Table::Ids.size(), count);
    EXPECT_EQ(Table::IdBase, 0u);
    EXPECT_EQ(Table::IdCounter, count);
    for (size_t i = 0; i < Table::Ids.size(); ++i)
        EXPECT_EQ(Table::Ids[i].value, i + 1) << Table::Ids[i].name;
}

TEST(MessageIds, TablesCountFromOneInDeclarationOrder) {
    ExpectCountsFromOne<AppMsg>(58);
    ExpectCountsFromOne<ChannelRawMsg>(26);
    ExpectCountsFromOne<MainThreadMsg>(2);
    EXPECT_STREQ(AppMsg::TableName, "AppMsg");
    EXPECT_STREQ(ChannelRawMsg::TableName, "ChannelRawMsg");
    EXPECT_STREQ(MainThreadMsg::TableName, "MainThreadMsg");
}

TEST(MessageIds, AppMsgValuesAreTheListedOnes) {
    struct Want {
        uint32_t id, value;
    };
    // Ids left out of this list, such as 5, 6, 24 to 30 and 45 to 52, are covered only by the
    // numbering check, not by name.
    const Want wants[] = {
        {AppMsg::StartUpAppProcess, 1},
        {AppMsg::ApplicationQuit, 2},
        {AppMsg::ApplicationFocus, 3},
        {AppMsg::ApplicationPause, 4},
        {AppMsg::AssetsInitDone, 7},
        {AppMsg::PermanentAssetsInitDone, 8},
        {AppMsg::LocalConfigParsed, 9},
        {AppMsg::ClientConfigParsed, 10},
        {AppMsg::ConfigParseError, 11},
        {AppMsg::StartUpDone, 12},
        {AppMsg::ShowLoadingUI, 13},
        {AppMsg::HideLoadingUI, 14},
        {AppMsg::SetLoadingText, 15},
        {AppMsg::SetLoadingProgress, 16},
        {AppMsg::LoadingProgressComplete, 17},
        {AppMsg::ShowGameLoadingUIFor, 18},
        {AppMsg::ShowGameLoadingUI, 19},
        {AppMsg::HideGameLoadingUI, 20},
        {AppMsg::ShowTips, 21},
        {AppMsg::ShowMessageBox, 22},
        {AppMsg::ShowChannelToast, 23},
        {AppMsg::ConnectLoginNoNetwork, 31},
        {AppMsg::NetConnecting, 32},
        {AppMsg::NetConnected, 33},
        {AppMsg::NetInterrupted, 34},
        {AppMsg::NetClosed, 35},
        {AppMsg::NetException, 36},
        {AppMsg::NetUnavailable, 37},
        {AppMsg::PreferencesParseError, 38},
        {AppMsg::NetStateChanged, 39},
        {AppMsg::GameSettingsRequest, 40},
        {AppMsg::UIOpened, 41},
        {AppMsg::UIClosed, 42},
        {AppMsg::UIDisplayed, 43},
        {AppMsg::UIHidden, 44},
        {AppMsg::ClickAppHome, 53},
        {AppMsg::ClickAppEscape, 54},
        {AppMsg::StageSwitched, 55},
        {AppMsg::TimeScaleChanged, 56},
        {AppMsg::WorldRaycastChanged, 57},
        {AppMsg::Reserved58, 58},
    };
    for (const Want& w : wants) EXPECT_EQ(w.id, w.value);
}

TEST(MessageIds, ChannelAndMainThreadValuesAreTheListedOnes) {
    EXPECT_EQ(ChannelRawMsg::ReportError, 1u);
    EXPECT_EQ(ChannelRawMsg::ShareSuccess, 5u);
    EXPECT_EQ(ChannelRawMsg::NetworkConnected, 6u);
    EXPECT_EQ(ChannelRawMsg::NetworkDisconnected, 7u);
    EXPECT_EQ(ChannelRawMsg::SendAdwords, 8u);
    EXPECT_EQ(ChannelRawMsg::OnInterstitialAdClose, 14u);
    EXPECT_EQ(ChannelRawMsg::OnVideoAdFaiToLoaded, 17u);
    EXPECT_EQ(ChannelRawMsg::OnVideoAdRewarded, 20u);
    EXPECT_EQ(ChannelRawMsg::OnBillingPurchasesResult, 24u);
    EXPECT_EQ(ChannelRawMsg::OnBillingIapPurchased, 26u);
    EXPECT_EQ(MainThreadMsg::ApplicationFocus, 1u);
    EXPECT_EQ(MainThreadMsg::ApplicationPause, 2u);
}

TEST(MessageIds, NamesAreUniqueWithinATable) {
    std::set<std::string> names;
    // insert() reports false in second for a name already in the set, so the later of two equal
    // names is the one printed.
    for (const auto& e : AppMsg::Ids) EXPECT_TRUE(names.insert(e.name).second) << e.name;
}

}  // namespace
