#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "server/login_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/file_size_limit.h"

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

TEST(LocalServerAccounts, AFailedSaveKeepsTheAccountsFile) {
    TempDir dir;
    const auto file = dir.path() / "accounts.json";
    server::AccountBook book(file);
    const auto first = book.LogIn({{"crypt_info", {{"aid", "dev-1"}}}});
    ASSERT_TRUE(first.saved);
    auto read = [&] {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string before = read();
    {
        // Room for less than the grown book, as on a full disk.
        FileSizeLimit full(before.size());
        for (int i = 0; i < 20; ++i)
            EXPECT_FALSE(
                book.LogIn({{"crypt_info", {{"aid", "dev-new-" + std::to_string(i)}}}}).saved);
    }
    EXPECT_EQ(read(), before);
    EXPECT_EQ(server::AccountBook(file).Count(), 1u);
    EXPECT_EQ(book.Count(), 21u) << "the accounts of this run stay in memory";
    EXPECT_TRUE(book.LogIn({{"crypt_info", {{"aid", "dev-1"}}}}).saved);
    EXPECT_EQ(server::AccountBook(file).Count(), 21u);
}

}  // namespace
}  // namespace pelorim::test
