/*
 * Looks up texts by key in a Language table that has one column per language, with the
 * multi-language switch off and on. The fixture ships three rows that differ in which columns hold
 * text, and each test starts the controller only after setting the app constants it depends on.
 * The tests then follow a lookup through the current language, the default language, the caller's
 * fallback and the key.
 */
#include "game/shell/language_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/app_const.h"
#include "tests/game/data/config_fixture.h"

namespace pelorim {
namespace {

class LanguageCtrlTest : public test::ConfigTablesTest {
  protected:
    void SetUp() override {
        ConfigTablesTest::SetUp();
        json::Json rows = json::Json::array();
        rows.push_back(
            {{"id", 1}, {"key", "hello"}, {"keyDesc", ""}, {"en", "Hello"}, {"fr", "Bonjour"}});
        // Blank in both ways, spaces in one column and an empty string in the other, so neither
        // language can supply a text.
        rows.push_back({{"id", 2}, {"key", "blank"}, {"keyDesc", ""}, {"en", "  "}, {"fr", ""}});
        // Text in fr alone shows that a miss goes to the default language and not to whichever
        // column happens to be filled.
        rows.push_back({{"id", 3}, {"key", "frOnly"}, {"keyDesc", ""}, {"en", ""}, {"fr", "Seul"}});
        SetShipped(test::kLocalAsset, json::Json{{"Language", rows}});
        RegisterAll();
    }
    void TearDown() override {
        // The controller goes before the base fixture it was listening on. One test has already
        // disposed of it by then, so Dispose must bear a second call.
        ctrl_.Dispose();
        ConfigTablesTest::TearDown();
    }
    // The controller listening, then the local pass, which announces its end.
    void Start() {
        ctrl_.Construct();
        ctrl_.Init();
        Mgr().Init();
    }
    LanguageCtrl ctrl_;
};

TEST_F(LanguageCtrlTest, SwitchedOffItUsesTheFixedLanguageAndAnswersTheFallbackUnlooked) {
    Start();
    EXPECT_EQ(LanguageCtrl::Instance(), &ctrl_);
    EXPECT_EQ(ctrl_.CurrentLanguage(), "en");
    EXPECT_FALSE(ctrl_.LanguageList().has_value());
    EXPECT_EQ(ctrl_.Get("hello", "fallback"), "fallback");
    EXPECT_EQ(ctrl_.Get("hello"), "Hello");
    // A blank text falls back to the default language, then to the key.
    EXPECT_EQ(ctrl_.Get("blank"), "blank");
    EXPECT_EQ(ctrl_.Get("frOnly"), "frOnly");
    ctrl_.Dispose();
    EXPECT_EQ(LanguageCtrl::Instance(), nullptr);
}

TEST_F(LanguageCtrlTest, SwitchedOnItOffersTheLanguageColumnsAndPicksTheDevicesOne) {
    AppConst().IsMultiLanguage = true;
    AppConst().CurLanguage = "fr";
    Start();
    ASSERT_TRUE(ctrl_.LanguageList().has_value());
    // Of the row's columns id, key, keyDesc, en and fr, the last two count as languages.
    EXPECT_EQ(*ctrl_.LanguageList(), (std::vector<std::string>{"en", "fr"}));
    EXPECT_EQ(ctrl_.CurrentLanguage(), "fr");
    EXPECT_EQ(ctrl_.Get("hello"), "Bonjour");
    EXPECT_EQ(ctrl_.Get("hello", "fallback"), "Bonjour");
    // Blank in fr and in en as well, so the caller's fallback is used ahead of the key.
    EXPECT_EQ(ctrl_.Get("blank", "fallback"), "fallback");
    ctrl_.SetCurrentLanguage("de");
    // No such column: the default language's text.
    EXPECT_EQ(ctrl_.Get("hello"), "Hello");
    EXPECT_EQ(ctrl_.Get("no such key"), "no such key");
}

}  // namespace
}  // namespace pelorim
