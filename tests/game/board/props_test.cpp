// The props: Universal, Skip and Bomb, their buttons' marks and the video offer.
#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/board/prop_model.h"
#include "game/data/config_mgr.h"
#include "game/data/config_tables.gen.h"
#include "game/data/preferences_mgr.h"
#include "tests/game/board/board_test_util.h"
#include "tests/support/config_documents.h"

namespace pelorim::test {
namespace {

// Plays small fixed games through the driver's text commands and checks each prop's result, its
// remaining count and its button mark. StartWith sets the three counts, scripts the random draws
// and video outcomes, starts the driver and then loads a board holding a single 3 beside a tray of
// 12, 4 and 56. Commands go in through Ok, or through Run where a failure is expected, and return
// a JSON status. Saved reads the serialised game instead of the live record, so a test can tell
// that a change was also stored. Counts and buttons share one order: universal, skip, bomb.
class PropsTest : public DriverTest {
  protected:
    void StartWith(int universal, int skip, int bomb, std::vector<int32_t> draws = {},
                   std::optional<std::vector<bool>> videos = std::nullopt) {
        Options o = TestOptions();
        o.props[0] = universal;
        o.props[1] = skip;
        o.props[2] = bomb;
        o.draws = std::move(draws);
        o.videos = std::move(videos);
        Start(std::move(o));
        // Loaded after Start, which takes the counts and scripts; the die at 0 0 is the bomb's
        // target and 2 2 stays empty for a miss.
        Load(MakeGame(Config(), {"3...."}, {"12", "4", "56"}));
    }
    // The state command returns the save as a string inside its JSON reply, so it is parsed a
    // second time before its fields can be read.
    json::Json Saved() { return json::Json::parse(Ok("state")["state"].get<std::string>()); }
    // The states seen in these tests are 0 for usable, 1 for the stop mark and 2 for the video
    // offer.
    int ButtonState(int prop) {
        return driver_->Rules().Buttons()[static_cast<size_t>(prop)].state;
    }
};

TEST_F(PropsTest, TheLastUniversalMakesOnePieceALoneWildcardAndIsThenBarred) {
    StartWith(1, 0, 0, {1});  // the second of the three non-empty slots
    EXPECT_EQ(ButtonState(0), 0);
    json::Json status = Ok("prop universal");
    EXPECT_EQ(status["result"], "used");
    // The only universal is spent at once, on use and not when the wildcard is placed.
    EXPECT_EQ(status["props"], json::Json::array({0, 0, 0}));
    // Draw 1 picks index 1, the slot holding the single 4; its first die becomes type 10 and its
    // second place stays empty.
    json::Json slot = Ok("record")["record"]["nowPiece"][1];
    EXPECT_EQ(slot[0], json::Json({{"has", true}, {"diceType", 10}}));
    EXPECT_EQ(slot[1]["has"], false);
    EXPECT_EQ(Saved()["nowPiece"][1][0]["diceType"], 10) << "the wildcard is saved";
    EXPECT_EQ(ButtonState(0), 1) << "stop mark while a wildcard is offered";
    EXPECT_EQ(Ok("prop universal")["result"], "ignored");
    // Once the wildcard is placed the button offers the video.
    Ok("push 1 4 4");
    EXPECT_EQ(ButtonState(0), 2);
}

TEST_F(PropsTest, SkipRerollsTheFacesKeepsTheDieCountAndIsSaved) {
    // Slot 0 (two dice) is picked; a die count is drawn and not used; the new faces are 6 and 2.
    StartWith(0, 2, 0, {0, 0, 5, 1});
    // Draw 0 picks slot 0, the next 0 goes to the unused die count, then 5 and 1 become faces 6
    // and 2, since a face is its draw plus one.
    json::Json status = Ok("prop skip");
    EXPECT_EQ(status["result"], "used");
    EXPECT_EQ(status["props"][1], 1);
    json::Json slot = Saved()["nowPiece"][0];
    EXPECT_EQ(slot[0], json::Json({{"has", true}, {"diceType", 6}}));
    EXPECT_EQ(slot[1], json::Json({{"has", true}, {"diceType", 2}}));
    // All four scripted draws are consumed, so the unused die count still takes its turn; dropping
    // that draw would shift the faces that follow.
    EXPECT_EQ(status["draws"], 4);
}

TEST_F(PropsTest, ABombIsSpentOnlyWhenItHitsADie) {
    StartWith(0, 0, 2);
    json::Json status = Ok("prop bomb");
    EXPECT_EQ(status["result"], "crush-mode");
    // Entering crush mode costs nothing: the count stays at 2 here and after the miss, and falls
    // to 1 with the hit.
    EXPECT_EQ(status["props"][2], 2);
    status = Ok("crush 2 2");
    EXPECT_EQ(status["result"], "missed");
    EXPECT_EQ(status["crushMode"], true);
    EXPECT_EQ(status["props"][2], 2);
    // Taken after the miss and before the hit, so the later comparison isolates what the crush
    // adds.
    const int score = status["score"].get<int>();
    status = Ok("crush 0 0");
    EXPECT_EQ(status["result"], "crushed");
    EXPECT_EQ(status["crushMode"], false);
    EXPECT_EQ(status["props"][2], 1);
    EXPECT_EQ(status["score"], score) << "a crush scores nothing";
    EXPECT_EQ(Saved()["pieces"][0][0]["has"], false);
    EXPECT_EQ(Run("crush 0 0")["ok"], false) << "out of crush mode a tap is no bomb";
}

TEST_F(PropsTest, ABombThatCannotBePaidForCrushesNothing) {
    StartWith(0, 0, 0);
    // Calls the rules directly, without entering crush mode first, so the refusal comes from
    // CrushDie itself.
    EXPECT_FALSE(driver_->Rules().CrushDie(0, 0));
    EXPECT_EQ(Ok("record")["record"]["pieces"][0][0]["has"], true);
}

TEST_F(PropsTest, AVideoGrantsThreeOfTheClickedPropOnlyWhenItPaysOut) {
    // The script holds two outcomes: skip's video pays, bomb's does not, and universal's request
    // finds none left. With every count at zero, each click goes to the video offer.
    StartWith(0, 0, 0, {}, std::vector<bool>{true, false});
    json::Json status = Ok("prop skip");
    EXPECT_EQ(status["result"], "video-granted");
    EXPECT_EQ(status["props"], json::Json::array({0, 3, 0}));
    status = Ok("prop bomb");
    EXPECT_EQ(status["result"], "video-failed");
    EXPECT_EQ(status["props"], json::Json::array({0, 3, 0}));
    EXPECT_EQ(ButtonState(2), 2) << "the video mark stays";
    // Run is used because this command is expected to fail; the counts must still come back
    // unchanged.
    status = Run("prop universal");
    EXPECT_EQ(status["ok"], false) << "the videos file ran out";
    EXPECT_EQ(status["props"], json::Json::array({0, 3, 0}));
}

TEST_F(PropsTest, PropsDoNothingOnceTheGameIsOver) {
    StartWith(3, 3, 3);
    // A full board of alternating 1s and 2s leaves no cell for a piece, which ends the game. This
    // load replaces the game but leaves the three counts at 3.
    Load(MakeGame(Config(), {"12121", "21212", "12121", "21212", "12121"}, {"1", "2", "3"}));
    for (const char* prop : {"prop universal", "prop skip", "prop bomb"})
        EXPECT_EQ(Ok(prop)["result"], "ignored") << prop;
    EXPECT_EQ(Ok("record")["props"], json::Json::array({3, 3, 3}));
}

TEST_F(PropsTest, TheModelGivesEveryPropAnEntryWhenTheSceneShows) {
    Start();
    auto* model = dynamic_cast<PropModel*>(ModuleMgr::Instance()->GetModel(PropModel::Name));
    // Emptied first so that the three entries counted below can only come from the scene message.
    PreferencesMgr::Instance()->GetProps().clear();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchShowScene);
    EXPECT_EQ(PreferencesMgr::Instance()->GetProps().size(), 3u);
    // Having an entry is not enough to use a prop.
    EXPECT_FALSE(model->UseProp(PropType::Skip));
}

TEST_F(PropsTest, APropsNameIsTheFirstPropNameRowOfItsType) {
    Start();
    auto* model = dynamic_cast<PropModel*>(ModuleMgr::Instance()->GetModel(PropModel::Name));
    EXPECT_EQ(model->GetPropName(PropType::Bomb), "") << "no table read yet";
    CryptoKeys::Set("DevZysiOuiEea174", "DexIcmeRzhNr3739");
    ConfigDocuments::Ship(driver_->Engine().resources(), json::Json::parse(R"({"PropName": [
        {"id": 1, "PropType": 3, "Name": "Blast"},
        {"id": 2, "PropType": 3, "Name": "Second"},
        {"id": 3, "PropType": 1, "Name": "Joker"}]})"));
    // Names become readable only after the shipped document has gone through registration, Init
    // and parsing, in this order.
    ConfigTableSetup::RegisterTables();
    ConfigMgr::Instance()->Init();
    ConfigMgr::Instance()->ParseClientConfigs();
    // Rows 1 and 2 both have type 3; the earlier row wins.
    EXPECT_EQ(model->GetPropName(PropType::Bomb), "Blast");
    EXPECT_EQ(model->GetPropName(PropType::Universal), "Joker");
    EXPECT_EQ(model->GetPropName(PropType::Skip), "") << "a type without a row";
}

}  // namespace
}  // namespace pelorim::test
