/*
 * Covers the layer that stores typed values in the player preferences and logs what passes through
 * it. Tests write through one side and read through the other: PrefsUtil for the behaviour under
 * test, PlayerPrefs for the raw stored form or for planting values that PrefsUtil would not write.
 * The captured log is shared by all steps of a test, so it is cleared where only later lines
 * should count. Logged text is part of the contract here, including its masking for certain keys.
 */
#include "framework/core/prefs_util.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/prefs.h"
#include "framework/core/stored_keys.h"
#include "tests/support/engine_fixture.h"

namespace pelorim {
namespace {

using engine::PlayerPrefs;

// The defaults differ from the values the tests store, so an object that was not really read back
// would show.
struct Saved {
    int level = 1;
    std::string name = "none";
};
// The fields appear in the JSON in this order, and the expected log text below relies on it.
PELORIM_JSON_RECORD(Saved, level, name)

class PrefsUtilTest : public test::EngineTest {};

// False is stored as 2, which keeps it distinct from the 0 an integer read usually gives for
// nothing stored. The default passed to ReadBool is true throughout, so each false must come from
// the stored number and not from the default.
TEST_F(PrefsUtilTest, BooleansAreStoredAsOneAndTwoAndOnlyOneReadsTrue) {
    PrefsUtil::WriteBool("k", false);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
    EXPECT_FALSE(PrefsUtil::ReadBool("k", true));
    PrefsUtil::WriteBool("k", true);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    for (auto [stored, expected] :
         {std::pair{0, false}, {1, true}, {2, false}, {3, false}, {-1, false}}) {
        PlayerPrefs::SetInt("k", stored);
        EXPECT_EQ(PrefsUtil::ReadBool("k", true), expected) << stored;
    }
}

TEST_F(PrefsUtilTest, WritesAndReadsAreLoggedWithKeyAndValue) {
    PrefsUtil::WriteInt("A_count", 42);
    PrefsUtil::WriteBool("A_isOn", true);
    PrefsUtil::WriteString("A_name", "");
    PrefsUtil::WriteObject("A_saved", Saved{3, "x"});
    EXPECT_EQ(PrefsUtil::ReadInt("A_count", 0), 42);
    EXPECT_FALSE(PrefsUtil::ReadBool("A_missing", false));
    EXPECT_EQ(PrefsUtil::ReadInt("A_missingInt", 7), 7);
    EXPECT_EQ(PrefsUtil::ReadString("A_missingText"), "");
    // The whole list is compared, so order matters and an extra line fails as well. Booleans are
    // logged as a word, not as the stored 1 or 2, and an absent integer logs the default it
    // returned.
    std::vector<std::string> expected = {
        "[PrefsUtil WriteInt]Key: A_count\n42",
        "[PrefsUtil WriteBool]Key: A_isOn\nTrue",
        "[PrefsUtil WriteString]Key: A_name\n",
        "[PrefsUtil WriteObject]Key: A_saved\n{\"level\":3,\"name\":\"x\"}",
        "[PrefsUtil ReadInt]Key: A_count\n42",
        "[PrefsUtil ReadInt]Key: A_missingInt\n7",  // an absent bool logs nothing
        "[PrefsUtil ReadString]Key: A_missingText\n",
    };
    EXPECT_EQ(log_.texts(), expected);
}

TEST_F(PrefsUtilTest, NothingIsLoggedWhileLoggingIsOff) {
    // EnableLog takes the serializer along with the switch, so the current one is kept and handed
    // back when logging is turned on again.
    auto serializer = LogUtil::SerializeFunc();
    LogUtil::EnableLog(false, serializer);
    PrefsUtil::WriteInt("A_count", 1);
    (void)PrefsUtil::ReadObject<Saved>("A_missing");
    LogUtil::EnableLog(true, serializer);
    EXPECT_TRUE(log_.texts().empty());
}

TEST_F(PrefsUtilTest, ObjectsAreCompactJsonAndSurviveARestart) {
    PrefsUtil::WriteObject(StoredKeys::RedDotDispatcher_beforeRedDotRecords,
                           std::vector<uint32_t>{7, 4000000000u});
    // 4000000000 in the record above is beyond the signed 32-bit range, so it would not survive a
    // signed conversion on the way to text or back.
    PrefsUtil::WriteObject(StoredKeys::UserSessionCtrl_events,
                           std::map<std::string, int32_t>{{"a", 2}});
    PrefsUtil::WriteObject(StoredKeys::ModelKey("InfoModel", "1001"), Saved{9, "kept"});
    EXPECT_EQ(PlayerPrefs::GetString("RedDotDispatcher_beforeRedDotRecords"), "[7,4000000000]");
    Frame();
    RestartEngine();
    // The keys are spelled out here, which ties the constants and ModelKey to their stored names:
    // "InfoModel" and "1001" must give "M_InfoModel_1001". A changed name would lose data saved
    // earlier.
    EXPECT_EQ(PrefsUtil::ReadObject<std::vector<uint32_t>>("RedDotDispatcher_beforeRedDotRecords"),
              (std::vector<uint32_t>{7, 4000000000u}));
    auto events = PrefsUtil::ReadObject<std::map<std::string, int32_t>>("UserSessionCtrl_events");
    ASSERT_TRUE(events);
    EXPECT_EQ(events->at("a"), 2);
    auto saved = PrefsUtil::ReadObject<Saved>("M_InfoModel_1001");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->level, 9);
    EXPECT_EQ(saved->name, "kept");
}

// All failures give nullopt, and the log tells them apart: a missing key, an empty text, and text
// that can't be parsed. Only the last kind is logged as an error, and the stored text stays
// untouched.
TEST_F(PrefsUtilTest, AbsentEmptyAndDamagedObjectsReadAsNothing) {
    EXPECT_EQ(PrefsUtil::ReadObject<Saved>("A_absent"), std::nullopt);
    EXPECT_TRUE(log_.Contains("[PrefsUtil ReadObject]Key: A_absent, Not Has Key"));
    PrefsUtil::WriteString("A_empty", "");
    EXPECT_EQ(PrefsUtil::ReadObject<Saved>("A_empty"), std::nullopt);
    EXPECT_TRUE(log_.Contains("[PrefsUtil ReadObject]Key: A_empty, Data Is Null"));

    log_.Clear();
    // Planted through PlayerPrefs, because WriteObject would produce valid JSON. The second text
    // is well-formed but has a string where level needs a number, and it is read once more as an
    // array, which makes three errors in all.
    PlayerPrefs::SetString("A_damaged", "{\"level\":");
    PlayerPrefs::SetString("A_wrongType", "{\"level\":\"high\"}");
    EXPECT_EQ(PrefsUtil::ReadObject<Saved>("A_damaged"), std::nullopt);
    EXPECT_EQ(PrefsUtil::ReadObject<Saved>("A_wrongType"), std::nullopt);
    EXPECT_EQ(PrefsUtil::ReadObject<std::vector<uint32_t>>("A_wrongType"), std::nullopt);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 3u);
    EXPECT_TRUE(log_.ContainsSubstring("[PrefsUtil ReadObject]Key: A_damaged, Parse Error: "));
    EXPECT_EQ(PlayerPrefs::GetString("A_damaged"), "{\"level\":");  // left for inspection
}

// Masking depends on the key and affects the log only; the caller still gets the real value from
// ReadString.
TEST_F(PrefsUtilTest, IdAndTokenValuesAreRedactedInTheLog) {
    std::string secret = "c2QcwkR7ETCaFF==";
    PrefsUtil::WriteString(StoredKeys::LoginCtrl_localUid, secret);
    PrefsUtil::WriteString("Push_deviceToken", secret);
    EXPECT_EQ(PrefsUtil::ReadString("LoginCtrl_localUid"), secret);
    // The array is left unclosed to force a parse error, whose message could quote the input; for
    // such a key the message is masked as well.
    PlayerPrefs::SetString("Auth_tokenList", "[\"" + secret);
    EXPECT_EQ(PrefsUtil::ReadObject<std::vector<std::string>>("Auth_tokenList"), std::nullopt);
    EXPECT_TRUE(log_.Contains("[PrefsUtil WriteString]Key: LoginCtrl_localUid\n***"));
    EXPECT_TRUE(log_.Contains("[PrefsUtil WriteString]Key: Push_deviceToken\n***"));
    EXPECT_TRUE(log_.Contains("[PrefsUtil ReadString]Key: LoginCtrl_localUid\n***"));
    EXPECT_TRUE(log_.Contains("[PrefsUtil ReadObject]Key: Auth_tokenList, Parse Error: ***"));
    for (const auto& line : log_.texts()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // Neither a version name nor a model key ending in a number counts as secret, so their values
    // stay readable in the log.
    EXPECT_FALSE(PrefsUtil::IsSecretKey("LoginCtrl_beforeVerName"));
    EXPECT_FALSE(PrefsUtil::IsSecretKey("M_InfoModel_1001"));
}

TEST_F(PrefsUtilTest, DeleteKeyAndDeleteAll) {
    PrefsUtil::WriteInt("a", 1);
    PrefsUtil::WriteInt("b", 2);
    // Deleting a key that doesn't exist must leave the others alone.
    PrefsUtil::DeleteKey("absent");
    EXPECT_TRUE(PrefsUtil::HasKey("a"));
    PrefsUtil::DeleteKey("a");
    EXPECT_FALSE(PrefsUtil::HasKey("a"));
    EXPECT_TRUE(PrefsUtil::HasKey("b"));
    PrefsUtil::DeleteAll();
    EXPECT_FALSE(PrefsUtil::HasKey("b"));
}

}  // namespace
}  // namespace pelorim
