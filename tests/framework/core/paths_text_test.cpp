/*
 * Exercises the file and text helpers: where assets and bundles are looked up, how folders are
 * emptied, how a language is chosen, and how ini and list files are parsed. Tests that touch
 * folders, settings or the log run on the framework fixture, which supplies a temporary directory,
 * a captured log and a restartable engine. The pure ini parsing tests need none of that and are
 * plain tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/core/app_const.h"
#include "framework/core/ini_file.h"
#include "framework/core/language_util.h"
#include "framework/core/list_file_reader.h"
#include "framework/core/path_util.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

class Paths : public FrameworkTest {};

// The asset root depends on both the read-in-place flag and the platform. On "Webgl" without
// reading in place there is no root at all, and the bundle folder is then only the relative part.
TEST_F(Paths, AssetRootAndBundleFolders) {
    EXPECT_EQ(PathUtil::GetAssetRoot(), PathUtil::GetStreamingAssetsPath())
        << "read in place as shipped";
    EXPECT_EQ(PathUtil::GetBundleSubDir(), "www/Windows/");
    AppConst().IsReadInPlace = false;
    EXPECT_EQ(PathUtil::GetAssetRoot(), PathUtil::GetPersistentPath());
    EXPECT_EQ(PathUtil::GetBundleDir(), PathUtil::GetPersistentPath() + "www/Windows/");
    config_.platform = "Webgl";
    RestartEngine();
    // Cleared again after the restart, so the expectation doesn't depend on whether the flag
    // outlives the engine.
    AppConst().IsReadInPlace = false;
    EXPECT_EQ(PathUtil::GetAssetRoot(), std::nullopt);
    EXPECT_EQ(PathUtil::GetBundleDir(), "www/Webgl/");
}

TEST_F(Paths, ClearAndDeleteContents) {
    std::string dir = (dir_.path() / "work").string();
    PathUtil::CreateDirectory(dir + "/sub/deeper");
    // The temporary stream is closed at the end of the statement, so no open handle stands in the
    // way of the deletion below.
    std::ofstream(dir + "/file.txt") << "x";
    std::ofstream(dir + "/sub/inner.txt") << "y";
    FileUtil::DeleteDirectoryContents(dir);
    // is_empty throws for a path that doesn't exist, so this also shows that the folder itself was
    // kept.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::ofstream(dir + "/again.txt") << "z";
    PathUtil::ClearDirectory(dir);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_THROW(FileUtil::DeleteDirectoryContents(dir + "/missing"),
                 std::filesystem::filesystem_error);
}

class Language : public FrameworkTest {};

TEST_F(Language, PicksTheFirstMatchingCandidate) {
    struct Case {
        const char* device;
        std::vector<std::string> supported;
        const char* want;
    };
    // The candidates go from specific to general. A hyphen in the device code matches an
    // underscore, a supported name may carry a leading "@" that is returned with it, and trailing
    // parts are dropped one at a time. "fr_FR" matches nothing and yields "en" even though only
    // "de" is supported.
    const Case cases[] = {
        {"pt-BR", {"pt_BR", "en"}, "pt_BR"},
        {"pt-BR", {"@pt_BR"}, "@pt_BR"},
        {"zh_Hans_CN", {"zh_Hans", "zh"}, "zh_Hans"},
        {"en_US", {"en"}, "en"},
        {"fr_FR", {"de"}, "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageUtil::GetLanguage(c.supported, c.device), c.want) << c.device;
}

// A three-part code is tried whole, as two parts, as one part and finally as "en", which makes
// four lines. "en_US" has no separate two-part step, so it logs three: the whole code, its
// language, and the fallback.
TEST_F(Language, WithNothingSupportedEachTriedStepLogsAFailure) {
    EXPECT_EQ(LanguageUtil::GetLanguage({"de"}, std::string("zh_Hans_CN")), "en");
    EXPECT_TRUE(log_.Contains("[LanguageUtil]GetLanguage Failed: zh_Hans_CN"));
    EXPECT_TRUE(log_.Contains("[LanguageUtil]GetLanguage Failed: zh_Hans"));
    EXPECT_TRUE(log_.Contains("[LanguageUtil]GetLanguage Failed: zh"));
    EXPECT_TRUE(log_.Contains("[LanguageUtil]GetLanguage Failed: en"));
    EXPECT_EQ(log_.lines().size(), 4u);
    log_.Clear();
    LanguageUtil::GetLanguage({"de"}, std::string("en_US"));
    EXPECT_EQ(log_.lines().size(), 3u) << "a two-part code skips the second step";
}

TEST(IniText, ParsesEntriesSectionsAndComments) {
    IniFile single("a=1");
    EXPECT_EQ(single.GetValue("a"), "1");
    // Only the first equals sign splits a line, so the value of key is "a=b". Spaces around the
    // sign are dropped and don't return in ToText.
    IniFile ini("key = a=b\n# note\nx=1\ny=2\n[S]\nz = 3\n");
    EXPECT_EQ(ini.GetValue("key"), "a=b");
    EXPECT_EQ(ini.GetEntry("x")->Comment, "# note");
    EXPECT_EQ(ini.GetEntry("y")->Comment, "# note") << "the comment stays pending";
    EXPECT_EQ(ini.GetValue("S", "z"), "3");
    EXPECT_TRUE(ini.HasKey("S", "z"));
    // The one-argument form looks only at entries outside a named section, so z under [S] is not
    // seen.
    EXPECT_FALSE(ini.HasKey("z"));
    // As the comment stays pending past the section header too, the output repeats it above y and
    // z; the text written is not identical to the text read.
    EXPECT_EQ(ini.ToText(), "key=a=b\n# note\nx=1\n# note\ny=2\n[S]\n# note\nz=3\n");
}

TEST(IniText, ALineWithoutEqualsFailsWithItsNumber) {
    try {
        // Lines are counted from 1, so the third line is the one named in the message.
        IniFile ini("a=1\nb=2\nbroken\n");
        FAIL();
    } catch (const IniFileError& e) {
        EXPECT_STREQ(e.what(),
                     "initialize is error : 3 行填写错误, 注释使用 # ; //  数据格式为 key=value, "
                     "不支持回车");
    }
}

TEST(IniText, SetValueKeepsWhatIsNotGiven) {
    IniFile ini;
    ini.SetValue("S", "k", "v", "; c");
    // nullopt means "leave as it is" for the value and the comment separately; an empty string
    // would be a value of its own.
    ini.SetValue("S", "k", std::nullopt, std::nullopt);
    EXPECT_EQ(ini.GetValue("S", "k"), "v");
    EXPECT_EQ(ini.GetEntry("S", "k")->Comment, "; c");
    ini.RemoveKey("S", "k");
    EXPECT_FALSE(ini.HasKey("S", "k"));
    ini.RemoveSection("S");
    EXPECT_EQ(ini.GetSection("S"), nullptr);
}

class TextFiles : public FrameworkTest {};

TEST_F(TextFiles, LoadFileOfAMissingPathCreatesAnEmptyFile) {
    auto file = dir_.path() / "new.ini";
    // The argument is a filesystem path, which selects loading from disk; a string, as in the
    // tests above, is parsed as the ini text itself.
    IniFile ini(file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(ini.Sections().empty());
}

TEST_F(TextFiles, ListReaderSplitsValuesAndRefusesRepeatedKeys) {
    auto file = dir_.path() / "list.txt";
    // The first part of a line is the key and the remaining parts are its values; lines are
    // trimmed first. "plain" is thus a key with an empty list, which differs from an unknown key,
    // whose result is null.
    std::ofstream(file) << "k=a=b\n  plain \n";
    ListFileReader list(file);
    EXPECT_EQ(*list.GetValues("k"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(list.GetValues("plain")->empty());
    EXPECT_EQ(list.GetLines(), (std::vector<std::string>{"k=a=b", "plain"}));
    EXPECT_EQ(list.GetValues("nope"), nullptr);

    auto twice = dir_.path() / "twice.txt";
    // Both blank lines give the same empty key, and the second counts as a repeat.
    std::ofstream(twice) << "\n\n";
    // Braces are needed: with parentheses the statement would declare a variable called twice
    // instead of constructing a reader from the path.
    EXPECT_THROW(ListFileReader{twice}, std::runtime_error);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1u);
    EXPECT_THROW(ListFileReader{dir_.path() / "missing.txt"}, std::runtime_error);
}

}  // namespace
