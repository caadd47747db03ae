#include <gtest/gtest.h>

#include "server/login_script.h"
#include "tests/support/engine_fixture.h"

namespace pelorim::test {
namespace {

TEST(LocalServerAccounts, ComeBackAsTheSamePlayerWithTheirRecordsAcrossServerRestarts) {
    TempDir dir;
    const auto file = dir.path() / "accounts.json";
    const json::Json fresh = {{"crypt_info", {{"aid", "dev-1"}, {"uid", nullptr}}}};
    std::string uid;
    {
        server::AccountBook book(file);
        auto first = book.LogIn(fresh);
        uid = first.uid;
        EXPECT_EQ(first.loginCount, 1);
        EXPECT_NE(book.LogIn({{"crypt_info", {{"aid", "dev-2"}}}}).uid, uid);
        EXPECT_FALSE(book.MergeRecord(7, "preferences", {{"level", 2}})) << "not logged in";
        book.BindSession(7, uid);
        EXPECT_TRUE(book.MergeRecord(7, "preferences", {{"level", 2}, {"exp", 1}}));
        EXPECT_TRUE(book.MergeRecord(7, "preferences", {{"level", 3}}));
        EXPECT_FALSE(book.MergeRecord(7, "preferences", json::Json::array()));
    }
    server::AccountBook again(file);
    EXPECT_EQ(again.Count(), 2u);
    EXPECT_EQ(again.Record(uid, "preferences"), (json::Json{{"level", 3}, {"exp", 1}}));
    EXPECT_TRUE(again.Record(uid, "game_data").is_null());
    auto byUid = again.LogIn({{"crypt_info", {{"aid", "other"}, {"uid", uid}}}});
    EXPECT_EQ(byUid.uid, uid);
    EXPECT_EQ(byUid.loginCount, 2);
    EXPECT_EQ(again.LogIn(fresh).uid, uid);  // by device id
    EXPECT_EQ(again.LogIn({{"crypt_info", {{"uid", "forged"}}}}).uid.rfind("u", 0), 0u);
    EXPECT_EQ(again.Count(), 3u);
}

}  // namespace
}  // namespace pelorim::test
