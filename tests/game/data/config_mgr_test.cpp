// The two load passes of the configuration tables: where each reads from, what each announces,
// and how failures end a pass.
#include "game/data/config_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "framework/core/prefs_util.h"
#include "framework/core/stored_keys.h"
#include "framework/net/channel.h"
#include "framework/net/net_state.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/res/asset_loader.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/base_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/json_config_parser.h"
#include "tests/game/data/config_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {
namespace {

namespace fs = std::filesystem;

// A model whose read-data hook notes that it ran (and what the tables held then), or throws.
class ProbeModel : public BaseModel {
  public:
    // Points at the fixture's event list, so the hook's entry falls in order among the dispatched
    // messages. It must be set before the hook runs without fail.
    std::vector<std::string>* events = nullptr;
    // Stays -1 until the hook has run, which differs from 0, a run that found an empty table.
    int32_t diceSeen = -1;
    bool fail = false;

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void OnReadData() override {
        // Throws before anything is noted, so a failed hook leaves neither an event nor a count.
        if (fail) throw std::runtime_error("probe failed");
        diceSeen = DiceVOModel::Instance()->Count();
        events->push_back("ReadData");
    }
};

// Adds a probe module to the table fixture. A test registers the tables, arranges documents and
// version settings, runs one or both passes, and reads the outcome from events, the log and the
// row counts. The Dice count tells which document was read: 6 rows in the shipped one, 1 in the
// prepared copies, 0 when nothing was loaded.
class ConfigPassTest : public ConfigTablesTest {
  protected:
    // Call it after FreshEngine, not before, since the probe is registered with the module manager
    // in use at that moment.
    std::shared_ptr<ProbeModel> AddProbe() {
        auto probe = std::make_shared<ProbeModel>();
        probe->events = &events;
        ModuleMgr::Instance()->AddModel("ProbeModel", probe);
        return probe;
    }
};

TEST_F(ConfigPassTest, LocalPassReadsTheShippedLanguageDocumentAndAnnouncesItsEnd) {
    RegisterAll();
    Mgr().Init();

    EXPECT_TRUE(Mgr().IsLocalPassStarted());
    // By default Init runs the local pass alone; the client pass has its own call.
    EXPECT_FALSE(Mgr().IsClientPassStarted());
    EXPECT_GT(LanguageVOModel::Instance()->Count(), 0);
    EXPECT_EQ(DiceVOModel::Instance()->Count(), 0);  // the client tables wait for login
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed"}));
    EXPECT_TRUE(log_.Contains("[ConfigMgr]Local Config Total Count:1"));
    EXPECT_TRUE(log_.Contains(
        "[VOModel]Parse: Language - _Excel/通用配置表/D_多语言表_L(动态多语言).xlsx"));
    EXPECT_TRUE(
        log_.Contains("[JsonConfigParser]LocalConfigJson AssetPath: Data/Config/Local_Config"));
    EXPECT_TRUE(log_.Contains("[JsonConfigParser]LocalConfigJson Raw Count: 1"));
    EXPECT_LT(log_.IndexOf("[JsonConfigParser]LocalConfigJson Raw Count: 1"),
              log_.IndexOf("[ConfigMgr]Local Config Parse End"));
    // Read in place through the resource facade's shared loader.
    EXPECT_EQ(ResMgr::GetAssetLoader()->loadedPaths(), std::vector<std::string>{kLocalAsset});
}

TEST_F(ConfigPassTest, ClientPassReadsTheShippedDocumentWhenTheSettingsAreTheBuiltInOnes) {
    RegisterAll();
    RunBothPasses();

    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ClientConfigParsed"}));
    // The 28 registered tables less Language, which belongs to the local pass.
    EXPECT_EQ(Mgr().ClientList().size(), 27u);
    EXPECT_EQ(Mgr().ClientParsedCount(), 27);
    // The loaded version is the built-in one with a W in front, and that match selects the shipped
    // document.
    EXPECT_TRUE(log_.Contains(
        "[ConfigMgr]ClientConfigInternalVersion: 20210219180455 | ClientConfigServerVersion: "
        "W20210219180455"));
    EXPECT_TRUE(log_.Contains("[ConfigMgr]Client Config Total Count:27"));
    EXPECT_TRUE(log_.Contains(
        "[JsonConfigParser]ClientConfigJson AssetPath: Data/Config/Client_20210219180455"));
    EXPECT_TRUE(log_.Contains("[JsonConfigParser]ClientConfigJson Raw Count: 27"));
    EXPECT_TRUE(log_.Contains("[ConfigMgr]Client Config Parse End"));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(ConfigPassTest, ClientPassReadsTheServerCopyByItsHashAndNotTheShippedDocument) {
    RegisterAll();
    // The copy is encrypted with its own hash as key, and its file name is that hash with a W in
    // front.
    const std::string path = WriteServerCopy("9f86d081884c7d65", ClientDocWithOneDice(1.0f));
    SetShippedText(kClientAsset, "not the document");  // reading it would fail the pass
    UseServerVersion("9f86d081884c7d65");
    RunBothPasses();

    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ClientConfigParsed"}));
    EXPECT_EQ(DiceVOModel::Instance()->Count(), 1);
    EXPECT_TRUE(log_.Contains("[JsonConfigParser]ClientConfigJson AssetPath: " + path));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(ConfigPassTest, MissingServerCopyReadsNothingUnlessRollbackIsAllowed) {
    for (bool rollback : {false, true}) {
        SCOPED_TRACE(rollback ? "rollback on" : "rollback off");
        // Everything a case needs is set after this call, because it replaces the engine, empties
        // the data folder and clears the events and the log.
        FreshEngine();
        AddProbe();
        RegisterAll();
        AppConst().IsAllowRollbackConfig = rollback;
        // No copy was written for this hash, so the file it names does not exist.
        UseServerVersion("9f86d081884c7d65");
        RunBothPasses();

        if (rollback) {
            EXPECT_TRUE(log_.Contains("[JsonConfigParser]Read Rollback Config"));
            EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ReadData",
                                                        "ClientConfigParsed"}));
            // Six rows: the rollback falls back to the shipped document.
            EXPECT_EQ(DiceVOModel::Instance()->Count(), 6);
        } else {
            EXPECT_EQ(log_.Count("[JsonConfigParser]Error: No Read Any Config!"), 1u);
            // Reported once for the pass; the pass still ends, without the modules' ReadData.
            EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ConfigParseError"}));
            EXPECT_EQ(WSNetMgr::Instance()->State(), NetState::ConfigParseError);
            // The count covers tables the pass has gone through, not tables filled: it reaches 27
            // although Dice is empty.
            EXPECT_EQ(Mgr().ClientParsedCount(), 27);
            EXPECT_TRUE(log_.Contains("[ConfigMgr]Client Config Parse End"));
            EXPECT_EQ(DiceVOModel::Instance()->Count(), 0);
        }
    }
}

TEST_F(ConfigPassTest, AServerHashNamesAFileOnlyWhenItIsUpTo64LettersAndDigits) {
    // Each hash has a readable file where its name points, so only the check can refuse it.
    struct Case {
        std::string hash;
        bool read;
    };
    // 64 characters is the longest hash accepted and 65 the first refused; the others try a path,
    // a dot and no characters.
    const std::vector<Case> cases = {
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"/../../outside", false},
        {"dot.ted", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hash \"" + c.hash + "\"");
        FreshEngine();
        RegisterAll();
        const std::string path = AppPaths().WssConfigDir + "W" + c.hash + ".bytes";
        // The third case gives W/../../outside.bytes. The folder W has to exist for that path to
        // resolve on systems that check each step; otherwise the file would be unreachable and the
        // refusal would prove nothing.
        fs::create_directories(AppPaths().WssConfigDir + "W");
        WriteFile(path, ClientDocWithOneDice(1.0f), c.hash);
        UseServerVersion(c.hash);
        // The client pass is called without Init before it, as it does not need the local pass to
        // have run.
        Mgr().ParseClientConfigs();

        // A refused hash leaves 0 rows, not the shipped 6: refusing the name does not bring in the
        // shipped document.
        EXPECT_EQ(DiceVOModel::Instance()->Count(), c.read ? 1 : 0);
        EXPECT_EQ(log_.Contains("[JsonConfigParser]Error: No Read Any Config!"), !c.read);
    }
}

TEST_F(ConfigPassTest, BinaryModeReadsTheCopyNamedAfterItsSettingsFileFromTheObsoleteFolder) {
    struct Case {
        std::string name;
        bool read;
    };
    // Dots, dashes and underscores are accepted in this mode, unlike in a hash, but a name of two
    // dots or an empty one is not.
    const std::vector<Case> cases = {{"game-settings_2.json", true}, {"..", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        FreshEngine();
        // With this endpoint set, the copy is looked for in the obsolete folder under its bare
        // name, without the W.
        FrameworkAppConfig().WsEndpoints = {"ws://127.0.0.1:9/"};
        RegisterAll();
        WriteFile(AppPaths().ObsoleteConfigDir + c.name + ".bytes", ClientDocWithOneDice(1.0f), "");
        AppConst().WssConfigVersionCurrent = c.name;
        AppConst().WssConfigVersionLoaded = c.name;
        Mgr().ParseClientConfigs();

        EXPECT_EQ(DiceVOModel::Instance()->Count(), c.read ? 1 : 0);
        EXPECT_EQ(log_.Contains("[JsonConfigParser]Error: No Read Any Config!"), !c.read);
    }
}

TEST_F(ConfigPassTest, AServerCopyIsDecryptedOnceForTheWholePassWithItsHashAsKey) {
    class CountingChannel : public RecordingChannel {
      public:
        std::vector<std::string> keys;
        std::optional<std::string> decryptedString(std::string_view name, std::string_view text,
                                                   std::string_view key) override {
            // Notes the key and passes the call on, so the pass runs as usual and the list shows
            // how often decryption was asked for.
            keys.emplace_back(key);
            return RecordingChannel::decryptedString(name, text, key);
        }
    };
    RegisterAll();
    WriteServerCopy("abc123", ShippedClientDocument());
    UseServerVersion("abc123");
    auto channel = std::make_shared<CountingChannel>();
    Channel::Set(channel);
    RunBothPasses();

    // One entry for 27 tables: the document is decrypted for the first and kept for the rest. The
    // key is the hash without its W.
    EXPECT_EQ(channel->keys, std::vector<std::string>{"abc123"});
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ClientConfigParsed"}));
    EXPECT_EQ(DiceVOModel::Instance()->Count(), 6);
}

TEST_F(ConfigPassTest, AServerCopyTheChannelCannotDecryptFailsThePassOnce) {
    // A channel that decrypts nothing: the copy is read through it, the shipped one is not.
    class RefusingChannel : public RecordingChannel {
      public:
        std::optional<std::string> decryptedString(std::string_view, std::string_view,
                                                   std::string_view) override {
            // Returns a present but empty string rather than no value, and the reader must treat
            // that as a failure too.
            return std::string();
        }
    };
    RegisterAll();
    const std::string path = WriteServerCopy("abc123", ClientDocWithOneDice(1.0f));
    UseServerVersion("abc123");
    Mgr().Init();
    // Swapped in after the copy is written and the local pass is done, so that it affects the
    // client pass alone.
    Channel::Set(std::make_shared<RefusingChannel>());
    Mgr().ParseClientConfigs();

    EXPECT_TRUE(log_.Contains("[JsonEncryptUtil]ReadFormText decryptedString Fail: " + path));
    EXPECT_TRUE(log_.ContainsSubstring("[JsonConfigParser]ConfigPath: " + path +
                                       " ConfigName: ActivityCardMission Error: "));
    // All 27 tables go without data, yet the error is announced once.
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ConfigParseError"}));
    EXPECT_EQ(Mgr().ClientParsedCount(), 27);
    EXPECT_EQ(DiceVOModel::Instance()->Count(), 0);
}

TEST_F(ConfigPassTest, EarlySwitchReadsThePreferenceNamedCopyInInitElseTheShippedDocument) {
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored hash" : "no stored hash");
        FreshEngine();
        RegisterAll();
        // Must be set before Init, which then runs both passes itself.
        AppConst().IsParseConfigOnInit = true;
        UseServerVersion("ffff");  // ignored by the early pass
        if (stored) {
            WriteServerCopy("abc123", ClientDocWithOneDice(1.0f));
            // The preference holds the bare hash; the pass adds the W, as the logged Wabc123
            // shows.
            PrefsUtil::WriteString(StoredKeys::LoginCtrl_wssServerConfigLocalHash, "abc123");
        }
        Mgr().Init();

        EXPECT_TRUE(Mgr().IsClientPassStarted());
        EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ClientConfigParsed"}));
        // One row comes from the stored copy and six from the shipped document, so ffff was used
        // in neither case.
        EXPECT_EQ(DiceVOModel::Instance()->Count(), stored ? 1 : 6);
        EXPECT_TRUE(
            log_.Contains(std::string("[ConfigMgr]ClientConfigInternalVersion: 20210219180455 | "
                                      "ClientConfigServerVersion: ") +
                          (stored ? "Wabc123" : "")));
    }
}

TEST_F(ConfigPassTest, TablesMissingFromTheDocumentAreReportedOnceAndThePassStillEnds) {
    RegisterAll();
    auto probe = AddProbe();
    json::Json doc = ShippedClientDocument();
    // Two ways to fail: Dice is absent, while Prop is present but has the wrong type.
    doc.erase("Dice");
    doc["Prop"] = "not a list";
    doc["Extra"] = json::Json::array();  // unknown members are ignored but counted
    SetShipped(kClientAsset, doc);
    RunBothPasses();

    EXPECT_TRUE(
        log_.ContainsSubstring("[JsonConfigParser]ConfigPath: Data/Config/Client_20210219180455 "
                               "ConfigName: Dice Error: "));
    EXPECT_TRUE(
        log_.ContainsSubstring("[JsonConfigParser]ConfigPath: Data/Config/Client_20210219180455 "
                               "ConfigName: Prop Error: "));
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ConfigParseError"}));
    EXPECT_EQ(Mgr().ClientParsedCount(), 27);
    // Still 27, as one member was removed and one unknown member added.
    EXPECT_TRUE(log_.Contains("[JsonConfigParser]ClientConfigJson Raw Count: 27"));
    EXPECT_TRUE(log_.Contains("[ConfigMgr]Client Config Parse End"));
    EXPECT_EQ(probe->diceSeen, -1);  // no module read incomplete tables
    // The tables that are in order are loaded all the same; a bad one does not stop those around
    // it.
    EXPECT_EQ(PaidVOModel::Instance()->Count(), 6);
    EXPECT_EQ(DiceVOModel::Instance()->Count(), 0);
}

TEST_F(ConfigPassTest, AnUnreadableDocumentFailsEveryTableOfItsPassWithOneReport) {
    RegisterAll();
    SetShippedText(kLocalAsset, "@@@");
    // This document decrypts and parses but is an array, so it fails on its shape, whereas the
    // local one above cannot even be decrypted.
    SetShippedText(kClientAsset, Seal(json::Json::array({1, 2})));
    RunBothPasses();

    EXPECT_TRUE(log_.ContainsSubstring(
        "[JsonConfigParser]ConfigPath: Data/Config/Local_Config ConfigName: Language Error: "));
    EXPECT_TRUE(log_.ContainsSubstring(
        "[JsonConfigParser]ConfigPath: Data/Config/Client_20210219180455 ConfigName: "
        "ActivityCardMission Error: the document is not a JSON object"));
    // One report per pass, whatever the number of tables.
    EXPECT_EQ(events, (std::vector<std::string>{"ConfigParseError", "ConfigParseError"}));
    EXPECT_TRUE(log_.Contains("[JsonConfigParser]ClientConfigJson Raw Count: 0"));
    // A failed table still counts as gone through, and that lets the pass reach its end.
    EXPECT_EQ(Mgr().LocalParsedCount(), 1);
    EXPECT_EQ(Mgr().ClientParsedCount(), 27);
}

TEST_F(ConfigPassTest, AMissingShippedDocumentIsAParseErrorOfItsPass) {
    RegisterAll();
    // The shipped asset's name is built from ConfigVersion, while the versions compared to choose
    // the source stay as they were, so the pass still goes for a shipped document.
    AppConst().ConfigVersion = "19990101000000";  // no document ships under this version
    RunBothPasses();

    EXPECT_TRUE(
        log_.Contains("[JsonConfigParser]ConfigPath: Data/Config/Client_19990101000000 ConfigName: "
                      "ActivityCardMission Error: no such asset"));
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ConfigParseError"}));
    EXPECT_EQ(Mgr().ClientParsedCount(), 27);
}

TEST_F(ConfigPassTest, ModulesReadTheirDataBeforeTheClientPassIsAnnounced) {
    RegisterAll();
    auto probe = AddProbe();
    RunBothPasses();

    EXPECT_EQ(events,
              (std::vector<std::string>{"LocalConfigParsed", "ReadData", "ClientConfigParsed"}));
    // The hook saw all six rows, so the tables are filled before modules read them.
    EXPECT_EQ(probe->diceSeen, 6);
}

TEST_F(ConfigPassTest, AnExceptionInAModulesReadDataSurfacesAndDoesNotRerunThePass) {
    RegisterAll();
    // The returned pointer is dropped at once; the module manager's own reference keeps the probe
    // alive.
    AddProbe()->fail = true;
    Mgr().Init();
    // The exception is logged and then passed on to the caller.
    EXPECT_THROW(Mgr().ParseClientConfigs(), std::runtime_error);

    EXPECT_TRUE(log_.Contains("[ConfigMgr]AllModuleReadData Exception: probe failed"));
    EXPECT_FALSE(log_.ContainsSubstring("EngineLoadConfig Exception"));
    // The parse line of a client table appears once, which shows that the pass was not started
    // again after the exception.
    EXPECT_EQ(log_.Count("[VOModel]Parse: Dice - 游戏配置表/跑道配置表/S_骰子表_A.xlsx"), 1u);
    // The client pass is not announced, since the exception leaves it before that point.
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed"}));
}

TEST_F(ConfigPassTest, ARegistryWithoutTablesOfAPassEndsThatPassAtOnce) {
    // Dice is a client table, so the local pass has nothing to parse and must still announce its
    // end, or whoever waits for it would wait forever.
    Mgr().RegisterConfig("Dice", DiceVOModel::Instance());
    Mgr().Init();
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed"}));
    EXPECT_TRUE(log_.Contains("[ConfigMgr]Local Config Total Count:0"));
    EXPECT_TRUE(log_.Contains("[JsonConfigParser]LocalConfigJson AssetPath: "));
    EXPECT_TRUE(log_.Contains("[JsonConfigParser]LocalConfigJson Raw Count: 0"));
    EXPECT_TRUE(log_.Contains("[ConfigMgr]Local Config Parse End"));

    ConfigMgr::Instance()->Dispose();
    // Instance is asked for again after Dispose and gives a manager with an empty registry, so
    // this time the client pass has no tables.
    ConfigMgr::Instance()->ParseClientConfigs();
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ClientConfigParsed"}));
}

TEST_F(ConfigPassTest, TheRegistryKeepsTheFirstModelOfANameInRegistrationOrder) {
    RegisterAll();
    // A second registration under a taken name is ignored: the first model stays and the table
    // count does not grow.
    Mgr().RegisterConfig("Dice", PropVOModel::Instance());
    EXPECT_EQ(Mgr().GetConfig("Dice"), DiceVOModel::Instance());
    ASSERT_EQ(Mgr().ConfigCount(), ConfigTableNames::Names.size());

    Mgr().Init();
    Mgr().ParseClientConfigs();
    std::vector<std::string> order;
    // The client list follows the order of registration, not of the members in the document.
    for (AbstractVOModel* m : Mgr().ClientList()) order.push_back(m->VOName());
    std::vector<std::string> expected;
    for (std::string_view name : ConfigTableNames::Names)
        if (name != "Language") expected.emplace_back(name);
    EXPECT_EQ(order, expected);
}

TEST_F(ConfigPassTest, DisposeForgetsEveryTable) {
    RegisterAll();
    RunBothPasses();
    // Kept for comparing addresses only. It must not be read after Dispose, which lets go of the
    // models.
    DiceVOModel* before = DiceVOModel::Instance();
    Mgr().Dispose();
    EXPECT_EQ(ConfigMgr::Instance()->ConfigCount(), 0u);
    // Asking again creates a new, empty model, so code that keeps a model pointer across Dispose
    // would hold an outdated one.
    EXPECT_NE(DiceVOModel::Instance(), before);
    EXPECT_EQ(DiceVOModel::Instance()->Count(), 0);
}

}  // namespace
}  // namespace pelorim::test
