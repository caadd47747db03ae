// The table model base: indexing, lookups and their error lines, static settings, the raw rows
// of the language table, and the shipped sample data read through them.
#include "game/data/vo_model.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/game/data/config_fixture.h"

namespace pelorim::test {
namespace {

// The helpers write the asset first, then register the tables, then parse. Parsing reads what is
// shipped at that moment, so a document changed afterwards would not reach the models.
class VOModelTest : public ConfigTablesTest {
  protected:
    // Ships a client document holding only the given tables and runs both passes.
    void LoadClientTables(const json::Json& tables) {
        // The given tables replace their namesakes in the shipped document and the others keep
        // their sample rows. Passing {} therefore loads the sample data as it stands, which is why
        // tests can count on six Dice rows or six Prop rows without listing them.
        json::Json doc = ShippedClientDocument();
        for (auto it = tables.begin(); it != tables.end(); ++it) doc[it.key()] = it.value();
        SetShipped(kClientAsset, doc);
        RegisterAll();
        RunBothPasses();
    }
    // The document holds nothing but Language, and Mgr().Init() alone is enough here because that
    // table belongs to the local pass.
    void LoadLanguage(const json::Json& rows) {
        SetShipped(kLocalAsset, json::Json{{"Language", rows}});
        RegisterAll();
        Mgr().Init();
    }
};

TEST_F(VOModelTest, ALaterDuplicateIdWinsInTheIndexAndBothStayInTheList) {
    LoadClientTables({{"Dice",
                       {{{"id", 1}, {"ProbabilityDice", {1}}},
                        {{"id", 2}, {"ProbabilityDice", {2}}},
                        {{"id", 1}, {"ProbabilityDice", {3}}}}}});
    DiceVOModel& dice = *DiceVOModel::Instance();

    // The ids are 1, 2, 1. The list keeps three rows, while the id index has two entries and its
    // entry for 1 points to position 2, the row with {3}. First and last go by list position, so
    // both ids are 1, yet First() returns the row with {1} and not the one GetVO(1) finds.
    ASSERT_EQ(dice.Count(), 3);
    EXPECT_EQ(dice.GetVOList()[2]->index, 2);
    EXPECT_EQ(dice.GetVO(1)->ProbabilityDice, std::vector<float>{3});
    EXPECT_EQ(dice.GetVO(1)->index, 2);
    EXPECT_EQ(dice.GetIdDict().size(), 2u);
    EXPECT_EQ(dice.GetVO(1)->GetVOModel(), &dice);
    EXPECT_EQ(dice.FirstId(), 1);
    EXPECT_EQ(dice.LastId(), 1);
    EXPECT_EQ(dice.First()->ProbabilityDice, std::vector<float>{1});
}

TEST_F(VOModelTest, MissingRowsGiveNullWithTheTablesErrorLine) {
    LoadClientTables({});
    struct Case {
        bool found;
        std::string line;
    };
    // The lookups run while this vector is being built, so all their error lines are already in
    // the log when the loop below checks them. Each case pairs one kind of lookup with the exact
    // text it must leave, including the table name and the key or index asked for.
    const std::vector<Case> cases = {
        {DiceVOModel::Instance()->GetVO(99) != nullptr,
         "[VOModel]GetVO Error: Dice Without this id: 99"},
        {DiceVOModel::Instance()->GetVOByIndex(6) != nullptr,
         "[VOModel]GetVOByIndex Error: Dice Without this index: 6"},
        {DiceVOModel::Instance()->GetVOByIndex(-1) != nullptr,
         "[VOModel]GetVOByIndex Error: Dice Without this index: -1"},
        {ModuleControlVOModel::Instance()->GetVO(std::string("jetpack")) != nullptr,
         "[VOModel]GetVO Error: ModuleControl Without this key: jetpack"},
        {CommonVOModel::Instance()->GetVOByStaticKey("nothing") != nullptr,
         "[VOModel]GetVOByStaticKey Error: Common Without this staticKey: nothing"},
        {CommonVOModel::Instance()->GetStaticValue("nothing") != nullptr,
         "[VOModel]GetStaticValue Error: Common Without this staticKey: nothing"},
        {LanguageVOModel::Instance()->GetValueByFieldKey("Get", "xx") != nullptr,
         "[VOModel]GetValueByFieldKey Error: Language Without this key: Get fieldKey: xx"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.found) << c.line;
        EXPECT_TRUE(log_.Contains(c.line)) << c.line;
    }
    EXPECT_FALSE(ModuleControlVOModel::Instance()->HasKey("jetpack"));
    EXPECT_TRUE(ModuleControlVOModel::Instance()->HasKey(std::string(ModuleControlVOSKey::eggs)));
    EXPECT_FALSE(DiceVOModel::Instance()->HasIndex(6));
    // The string lookup turns a missing row into an empty text, where GetValueByFieldKey gives
    // null.
    EXPECT_EQ(LanguageVOModel::Instance()->GetStringByFieldKey("nothing", "en"), "");
}

TEST_F(VOModelTest, AnEmptyTableAnswersNoRowWithAnErrorLine) {
    LoadClientTables({{"Dice", json::Json::array()}});
    DiceVOModel& dice = *DiceVOModel::Instance();
    // Clearing drops whatever loading logged, so the count below covers only the calls in this
    // test.
    log_.Clear();

    EXPECT_EQ(dice.Count(), 0);
    EXPECT_EQ(dice.First(), nullptr);
    EXPECT_EQ(dice.Last(), nullptr);
    EXPECT_EQ(dice.FirstId(), 0);
    EXPECT_EQ(dice.LastId(), 0);
    EXPECT_EQ(dice.FirstIndex(), 0);
    // Five calls after Count() ask for a first or last row, and five error lines are expected. The
    // ids and the index fall back to 0, so a caller cannot tell that 0 from a real index 0 without
    // checking Count().
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 5u);
    EXPECT_EQ(dice.GetRandomVO(), nullptr);
    EXPECT_TRUE(log_.Contains("[VOModel]GetVOByIndex Error: Dice Without this index: 0"));
}

TEST_F(VOModelTest, ARandomRowIsAnyRowOfTheTable) {
    LoadClientTables({});
    std::set<int32_t> seen;
    // With six equally likely rows, the chance that 200 draws miss a given one is (5/6)^200, about
    // 1.5e-16, so the test does not fail by bad luck. Each result is dereferenced, which needs a
    // table that is not empty.
    for (int i = 0; i < 200; ++i) seen.insert(DiceVOModel::Instance()->GetRandomVO()->id);
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(VOModelTest, ARowWithoutKeyIsListedAndFoundByIdButNotByKey) {
    LoadClientTables({{"ModuleControl",
                       {{{"id", 1}, {"key", "reward"}, {"isClose", true}, {"useCount", 2}},
                        {{"id", 2}, {"isClose", false}, {"useCount", 3}},
                        {{"id", 3}, {"key", "reward"}, {"useCount", 4}}}}});
    ModuleControlVOModel& mc = *ModuleControlVOModel::Instance();

    // Three rows are listed, but only "reward" is a key, and rows 1 and 3 share it. Row 3 wins
    // with its useCount of 4. Row 1 has isClose true and row 3 leaves it out, so the false below
    // shows that the later row replaces the earlier one and takes nothing over from it.
    EXPECT_EQ(mc.Count(), 3);
    EXPECT_EQ(mc.GetKeyDict().size(), 1u);
    EXPECT_EQ(mc.GetVO(2)->key, std::nullopt);
    EXPECT_EQ(mc.GetVO(std::string("reward"))->useCount, 4);  // the later key wins
    EXPECT_FALSE(mc.GetVO(std::string("reward"))->isClose);   // a missing column keeps its default
}

TEST_F(VOModelTest, AColumnOfTheWrongTypeFailsItsTableOnly) {
    // The column holds a list of floats, so a plain text cannot be converted.
    LoadClientTables({{"Dice", {{{"id", 1}, {"ProbabilityDice", "heavy"}}}}});

    EXPECT_TRUE(
        log_.ContainsSubstring("[JsonConfigParser]ConfigPath: Data/Config/Client_20210219180455 "
                               "ConfigName: Dice Error: "));
    // The failed table ends up with no rows at all, while Prop from the same document still has
    // its six.
    EXPECT_EQ(DiceVOModel::Instance()->Count(), 0);
    EXPECT_EQ(PropVOModel::Instance()->Count(), 6);
    // The order matters: the local pass reports its end first, and the client pass then ends in
    // the error event.
    EXPECT_EQ(events, (std::vector<std::string>{"LocalConfigParsed", "ConfigParseError"}));
}

TEST_F(VOModelTest, StaticSettingsWithoutARowKeepTheirDefaults) {
    // Empty arrays take the place of the shipped rows, so the values read below can only be the
    // defaults held by the static classes.
    LoadClientTables({{"Common", json::Json::array()},
                      {"AppCommon", json::Json::array()},
                      {"ExchangeCommon", json::Json::array()}});
    const CommonVOStatic& common = *CommonVOStatic::Instance();
    EXPECT_EQ(common.dice_w, 66);
    EXPECT_FLOAT_EQ(common.diceNormalScale, 0.62f);
    EXPECT_EQ(common.playDataVer, "20210219");
    EXPECT_EQ(common.AloneAndPairProbability, (std::vector<float>{0.3f, 0.7f}));
    EXPECT_EQ(common.Eliminate, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_TRUE(common.DiamondOpen);
    EXPECT_EQ(common.whitelist, 1);
    const AppCommonVOStatic& app = *AppCommonVOStatic::Instance();
    EXPECT_EQ(app.gpCardExchangeTip, "Play free games go get $$,\nWin $500 Goolgle Gift card!");
    EXPECT_EQ(app.ShareContentBlackList,
              "The Best Mobile Game. Free  Rewards, just on {0}! Then Download and Input My "
              "Referral Code: {1} to Win Cash!");
    EXPECT_FLOAT_EQ(app.InviteRewardPPCash, 2.0f);
    const ExchangeCommonVOStatic& exchange = *ExchangeCommonVOStatic::Instance();
    EXPECT_EQ(exchange.VerifyTime, (std::vector<int32_t>{259200, 259200}));
    EXPECT_EQ(exchange.QueueTime, 1209600);
    EXPECT_EQ(exchange.ProgressRatio, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_TRUE(exchange.IsOpenDay);
    // Falling back to a default is normal and must not log an error, unlike a row whose value
    // cannot be read.
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(VOModelTest, StaticRowsConvertByTheSettingsTypeAndUnparsableNumbersBecomeZero) {
    // The value is taken as JSON, so one helper can build rows with texts, numbers, arrays and
    // null, and the conversion is left to the code under test.
    auto row = [](int id, const char* key, json::Json value) {
        return json::Json{{"id", id}, {"staticKey", key}, {"staticValue", std::move(value)}};
    };
    LoadClientTables(
        {{"Common",
          {row(1, "PopUpCooling", "six"), row(2, "dice_w", "70"), row(3, "diceNormalScale", "0.5"),
           row(4, "OpenSubscriptionPpValue", "x"), row(5, "DiamondOpen", "TRUE"),
           row(6, "playDataVer", 20240101), row(7, "Eliminate", "[1, 2]"),
           row(8, "AloneAndPairProbability", {0.5, 0.5}), row(9, "MergeTimes", nullptr),
           row(10, "ContinuousMergeTimes", "0"), row(11, "PpOpenDiamondProbability", "[oops"),
           row(12, "chess_col", 7)}}});
    const CommonVOStatic& common = *CommonVOStatic::Instance();

    // A row that exists but cannot be parsed still sets the field: "six" gives 0 and an error line
    // that names the setting and the text.
    EXPECT_EQ(common.PopUpCooling, 0);
    EXPECT_TRUE(log_.ContainsSubstring("PopUpCooling is not an int: six"));
    EXPECT_EQ(common.dice_w, 70);
    EXPECT_FLOAT_EQ(common.diceNormalScale, 0.5f);
    EXPECT_FLOAT_EQ(common.OpenSubscriptionPpValue, 0.0f);
    EXPECT_TRUE(log_.ContainsSubstring("OpenSubscriptionPpValue is not a float: x"));
    EXPECT_TRUE(common.DiamondOpen);
    // Conversion follows the type of the setting, not of the JSON value. The number 20240101
    // becomes a text, the text "[1, 2]" becomes a list of two ints, and a real JSON array is
    // accepted as well.
    EXPECT_EQ(common.playDataVer, "20240101");
    EXPECT_EQ(common.Eliminate, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(common.AloneAndPairProbability, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(common.MergeTimes, 4);  // a null value keeps the default, with an error line
    EXPECT_TRUE(log_.ContainsSubstring("MergeTimes has no value"));
    EXPECT_EQ(common.ContinuousMergeTimes, 0);
    // A valid "0" and an unparsable text both end as 0; only the error line tells them apart, so a
    // proper zero must not log one.
    EXPECT_FALSE(log_.ContainsSubstring("ContinuousMergeTimes is not"));
    // A list text that does not parse gives an empty list, with no elements kept from its readable
    // part.
    EXPECT_TRUE(common.PpOpenDiamondProbability.empty());
    EXPECT_EQ(common.chess_col, 7);
    EXPECT_EQ(common.chess_row, 5);  // no row
    EXPECT_EQ(CommonVOModel::Instance()->GetVOByStaticKey("dice_w")->id, 2);
}

TEST_F(VOModelTest, BoolSettingsAreTrueOnlyForTheTrueTexts) {
    struct Case {
        json::Json value;
        bool expected;
    };
    // Three spellings of true, the text "1", the number 1 and a JSON true count as true. The
    // number 2 is false, so the rule is not "any value but zero", and neither is "yes" accepted.
    const std::vector<Case> cases = {{"True", true}, {"true", true}, {"TRUE", true}, {"1", true},
                                     {1, true},      {true, true},   {"yes", false}, {"0", false},
                                     {false, false}, {2, false}};
    for (const Case& c : cases) {
        // The value is printed with a failure, since the expectation itself would show only two
        // bools.
        SCOPED_TRACE(c.value.dump());
        // Each case starts on a fresh engine, so a true loaded in the previous round cannot show
        // through.
        FreshEngine();
        LoadClientTables({{"ExchangeCommon",
                           {{{"id", 1}, {"staticKey", "IsJudgment"}, {"staticValue", c.value}}}}});
        EXPECT_EQ(ExchangeCommonVOStatic::Instance()->IsJudgment, c.expected);
    }
}

TEST_F(VOModelTest, LanguageFieldKeysAreTheFirstWidestRowsMembersInItsOrder) {
    // Rows 2 and 3 both have five members and row 1 has three. Row 2 comes first among the widest,
    // so the field keys follow its order, id, zh, en, key, @in, and not that of row 3.
    LoadLanguage({{{"id", 1}, {"key", "a"}, {"en", "A"}},
                  {{"id", 2}, {"zh", "乙"}, {"en", "B"}, {"key", "b"}, {"@in", "Be"}},
                  {{"id", 3}, {"key", "c"}, {"en", "C"}, {"zh", "丙"}, {"@in", "Ce"}},
                  {{"id", 4}, {"en", "D"}, {"zh", "丁"}, {"@in", "De"}, {"fr", "Dé"}, {"ja", ""}}});
    LanguageVOModel& lang = *LanguageVOModel::Instance();

    // Row 4 has no key: it is skipped, however wide.
    EXPECT_EQ(lang.GetFieldKeys(), (std::vector<std::string>{"id", "zh", "en", "key", "@in"}));
    // The column "@in" cannot be a C++ member name, so its value lands in the member "in"; lookups
    // by field key still use the column name with its sign.
    EXPECT_EQ(lang.GetVO(std::string("b"))->in, "Be");
    EXPECT_EQ(lang.GetStringByFieldKey("b", "@in"), "Be");
    // Row "a" exists without a zh column and no row has the key "d". Both give an empty text, so
    // the caller cannot tell a missing translation from a missing row.
    EXPECT_EQ(lang.GetStringByFieldKey("a", "zh"), "");
    EXPECT_EQ(lang.GetStringByFieldKey("d", "en"), "");
    // A row without a key is left out of the field keys but stays reachable by its id.
    EXPECT_EQ(lang.GetVO(4)->fr, "Dé");
    EXPECT_EQ(std::string(LanguageVOField::in), "@in");
}

TEST_F(VOModelTest, DisposedTableGivesANewEmptyModel) {
    LoadClientTables({});
    DiceVOModel* before = DiceVOModel::Instance();
    // From here on the old pointer is only compared, never dereferenced. Code that holds on to a
    // model across Dispose() would miss the new one.
    before->Dispose();
    DiceVOModel* after = DiceVOModel::Instance();
    EXPECT_NE(after, before);
    // Asking for the instance makes a model but does not parse the table again, so it stays empty
    // and even id 1 is missing.
    EXPECT_EQ(after->Count(), 0);
    EXPECT_EQ(after->GetVO(1), nullptr);
}

// The shipped sample data: every table holds rows, cross references resolve, and the keys the
// code names exist.
TEST_F(VOModelTest, TheShippedSampleDataIsCompleteAndConsistent) {
    // No table is replaced here, so this test reads the shipped documents themselves and fails
    // when an edit of the sample data breaks a reference.
    RegisterAll();
    RunBothPasses();
    // The test stops at the first sign of a parse error, because the checks below dereference rows
    // and would only add noise or crash on a table that failed.
    ASSERT_EQ(log_.CountOfType(engine::LogType::Error), 0u);

    // Going through the list of names means that a newly added table is checked too, as long as
    // its name is in that list.
    for (std::string_view name : ConfigTableNames::Names)
        EXPECT_TRUE(log_.ContainsSubstring("[VOModel]Parse Complete: " + std::string(name) + " - "))
            << name;
    EXPECT_EQ(DiceVOModel::Instance()->LastId(), 6);
    // The faces 1 to 6 must each have a row, since the row is dereferenced without a check, and
    // each needs at least one probability.
    for (int32_t face = 1; face <= 6; ++face)
        EXPECT_FALSE(DiceVOModel::Instance()->GetVO(face)->ProbabilityDice.empty());
    for (const auto& paid : PaidVOModel::Instance()->GetVOList())
        for (int32_t prop : paid->param) EXPECT_TRUE(PropVOModel::Instance()->HasId(prop));
    for (const auto& iap : IAPVOModel::Instance()->GetVOList()) {
        // A shopid of 0 stands for no linked Paid row and is skipped; any other value must
        // resolve.
        if (iap->shopid != 0) {
            EXPECT_TRUE(PaidVOModel::Instance()->HasId(iap->shopid)) << iap->id;
        }
    }
    EXPECT_TRUE(IAPVOModel::Instance()->HasId(ExchangeCommonVOStatic::Instance()->iapExchangeId));
    for (const auto& s : ScheduleVOModel::Instance()->GetVOList())
        for (int32_t id : s->rewardId) EXPECT_TRUE(RewardTypeVOModel::Instance()->HasId(id));
    for (const auto& card : ActivityCardVOModel::Instance()->GetVOList()) {
        for (int32_t id : card->Status) EXPECT_TRUE(CardStatusVOModel::Instance()->HasId(id));
        for (int32_t id : card->MissionIDArray)
            EXPECT_TRUE(ActivityCardMissionVOModel::Instance()->HasId(id));
    }
    // Task names are looked up in the language table by taskKey, so a task without a row there
    // would show an empty name.
    for (const auto& task : TaskVOModel::Instance()->GetVOList())
        EXPECT_TRUE(LanguageVOModel::Instance()->HasKey(task->taskKey)) << task->taskKey;
    // These keys are constants in the code while the rows are data, so the compiler cannot notice
    // when one side is renamed. This check does, and the same goes for the module keys below.
    for (std::string_view key :
         {LanguageVOSKey::Not_enough_diamonds, LanguageVOSKey::ContinuousLogin,
          LanguageVOSKey::Use_Function, LanguageVOSKey::Please_bind_email})
        EXPECT_TRUE(LanguageVOModel::Instance()->HasKey(std::string(key))) << key;
    for (std::string_view key : {ModuleControlVOSKey::reward, ModuleControlVOSKey::eggs,
                                 ModuleControlVOSKey::redEnvelope, ModuleControlVOSKey::doubleCoin,
                                 ModuleControlVOSKey::doubleExp, ModuleControlVOSKey::ppCardFish})
        EXPECT_TRUE(ModuleControlVOModel::Instance()->HasKey(std::string(key))) << key;

    // The language codes follow the shipped table's column order.
    std::vector<std::string> codes = LanguageVOModel::Instance()->GetFieldKeys();
    // The field keys come from the widest keyed row, so this holds only while the sample table has
    // a row that fills every column in the head order.
    EXPECT_EQ(codes, LanguageVOModel::Instance()->HeadFields());
    EXPECT_EQ(LanguageVOModel::Instance()->GetStringByFieldKey("Get", "@in"), "Dapatkan");
}

TEST_F(VOModelTest, TheTablesDeclareTheirPassAndKeys) {
    RegisterAll();
    std::map<ConfigSource, std::vector<std::string>> byPass;
    std::vector<std::string> statics;
    for (std::string_view name : ConfigTableNames::Names) {
        AbstractVOModel* model = Mgr().GetConfig(std::string(name));
        // The pointer is used on the next lines, so a name without a registered table must end the
        // test here.
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->VOName(), name);
        EXPECT_EQ(model->FileName(), "Config");
        // Names are added in the order of ConfigTableNames::Names, so the expected lists below
        // depend on that order. One local, three client and 24 other tables make 28; a new table
        // changes one of these figures.
        byPass[model->IdentifyType()].push_back(model->VOName());
        if (model->HasStaticField()) statics.push_back(model->VOName());
    }
    EXPECT_EQ(byPass[ConfigSource::Local], std::vector<std::string>{"Language"});
    EXPECT_EQ(byPass[ConfigSource::Client],
              (std::vector<std::string>{"ActivityCardMission", "IAP", "ShareConfig"}));
    EXPECT_EQ(byPass[ConfigSource::All].size(), 24u);
    EXPECT_EQ(statics, (std::vector<std::string>{"AppCommon", "Common", "ExchangeCommon"}));
    // The text is compared byte for byte, and the blank before the extension belongs to it.
    EXPECT_EQ(FastCardVOModel::Instance()->DescName(), "_Excel/激励配置表/C_内购Card表_A .xlsx");
    EXPECT_EQ(std::string(FastCardVOField::CardValue), "CardValue");
}

}  // namespace
}  // namespace pelorim::test
