// The game-over sequence on the test clock, with a world that records what it is asked to do.
#include <algorithm>
#include <cstdio>

#include "apps/board_driver/scripted_sources.h"
#include "framework/core/dispatchers.h"
#include "framework/core/prefs_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/board/gp_play_sys.h"
#include "game/board/prop_model.h"
#include "game/data/preferences_mgr.h"
#include "tests/game/board/board_test_util.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

// Every call the rules make on the world, in order, with the engine time.
class TimelineView final : public GpBoardView {
  public:
    // Keeps a reference to the caller's list, so that list has to be constructed before the view
    // and outlive it.
    explicit TimelineView(std::vector<std::string>& timeline) : timeline_(timeline) {}
    void ShowOfferedPieces(const ChessData&) override {}
    void ShowOfferedPiece(int32_t, const std::vector<Piece>&, int32_t, int32_t) override {}
    // Notes the number of dice drawn, so the emptied board appears as "board 0".
    void DrawBoard(const std::vector<std::vector<Piece>>& pieces) override {
        int dice = 0;
        for (const auto& column : pieces)
            for (const Piece& p : column) dice += p.has ? 1 : 0;
        Note("board " + std::to_string(dice));
    }
    void DrawDie(int32_t, int32_t, DiceType) override {}
    // Rotation, fly-back and merge callbacks run at once, which leaves the game-over animation as
    // the one step that waits.
    void RequestRotate(int32_t, int32_t, int32_t, Done done) override { done(); }
    void DiceBack(int32_t, int32_t, int32_t, Done done) override { done(); }
    void PlayMergeAnim(const DiceMergeData&, Done done) override { done(); }
    // Holds the callback instead of running it, so the test decides when the animation ends.
    void GameOver(const std::vector<PieceData>& dice, Done done) override {
        Note("animation " + std::to_string(dice.size()));
        gameOverDone = std::move(done);
    }
    void NoReward() override {}
    void DicesCrush(int32_t, int32_t) override {}
    void ShowPropButtons(const PropButtons&) override {}
    void PlayGameAudio(const std::string&) override {}
    void PlayOnceEffect(const std::string&) override {}

    void Note(const std::string& what) { timeline_.push_back(what); }
    Done gameOverDone;

  private:
    std::vector<std::string>& timeline_;
};

class Gifts final : public BoardPlayer {
  public:
    bool IsGiftsSwitchOn() const override { return true; }
    void WatchVideoSucceed(std::function<void()>) override {}
};

class GameOverTest : public FrameworkTest {
  protected:
    // The prop model is registered and initialised before the rules start, and the listeners are
    // attached before Begin so that no message is missed.
    void SetUp() override {
        FrameworkTest::SetUp();
        auto model = std::make_shared<PropModel>();
        ModuleMgr::Instance()->AddModel(PropModel::Name, model);
        model->Construct();
        model->Init();
        auto note = [this](const char* name) {
            return Listener<std::any>(this, [this, name](const std::any& v) {
                // A line reads like "60006 @4.10 41/41". The pointer form of any_cast gives null
                // for another payload, so the scores appear only with GameOverData.
                std::string line = std::string(name) + " @" + Time();
                if (auto* over = std::any_cast<GameOverData>(&v))
                    line += " " + std::to_string(over->nowScore) + "/" +
                            std::to_string(over->highScore);
                timeline_.push_back(line);
            });
        };
        auto* ui = UICtrlMsgDispatcher::Instance();
        subs_.push_back(ui->Subscribe(UICtrlMsg::GameOverStart, note("60016")));
        subs_.push_back(ui->Subscribe(UICtrlMsg::GameOverShow, note("60017")));
        subs_.push_back(ui->Subscribe(UICtrlMsg::OpenGameOverUI, note("60006")));
        rules_.Init(&view_, BoardConfig::FromDocument(TestTables()), &draws_, &gifts_);
        rules_.Begin();
    }
    // Takes things down in reverse: first the rules, then the listeners, and the framework they
    // run on last.
    void TearDown() override {
        rules_.Dispose();
        subs_.clear();
        FrameworkTest::TearDown();
    }
    std::string Time() {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", eng().time().time);
        return buf;
    }
    // A game whose last hole the next placement (slot 0 at (1,0)) fills.
    void PlayToTheEnd(int score) {
        // The only hole is (1,0). Filling it with a 3 clears nothing and leaves two two-dice
        // pieces that cannot fit.
        ChessData game = MakeGame(rules_.Config(), {"12121", "21212", "12121", "21212", "1.121"},
                                  {"3", "34", "56"});
        game.score = score;
        rules_.SetData(game);
        // Drops whatever loading the game noted, so that positions in the timeline count from the
        // final placement.
        timeline_.clear();
        rules_.PushPiece(0, {PieceData{1, 0, DiceType::dice_3}});
    }

    std::vector<std::string> timeline_;
    // Must stay declared after timeline_, since members are built in declaration order and the
    // view is given a reference to it.
    TimelineView view_{timeline_};
    board_driver::DriverDraws draws_;
    Gifts gifts_;
    GpPlaySys rules_;
    std::vector<Subscription> subs_;
};

TEST_F(GameOverTest, StartedFinishedAndShownInOrderOnTheClock) {
    PreferencesMgr::Instance()->SetHighScore(30);
    PlayToTheEnd(40);
    EXPECT_TRUE(rules_.IsGameOver());
    // Three seconds pass without the callback being run, and the sequence must not move on by
    // itself.
    for (int i = 0; i < 60; ++i) Frame(0.05f);  // the animation takes as long as it takes
    ASSERT_TRUE(view_.gameOverDone);
    view_.Note("done @" + Time());
    // The callback is moved out before the call, so the view no longer holds it while the rules
    // react.
    auto done = std::move(view_.gameOverDone);
    done();
    // No frame runs between the callback and this reading, so it marks the start of the wait.
    const float end = eng().time().time;
    auto shown = [&] {
        return std::find_if(timeline_.begin(), timeline_.end(), [](const std::string& s) {
                   return s.rfind("60017", 0) == 0;
               }) != timeline_.end();
    };
    while (eng().time().time < end + 1.05f) Frame(0.05f);
    // The two checks bracket the delay: at about 1.05 s nothing may be shown yet, and by about 1.2
    // s it must be.
    EXPECT_FALSE(shown()) << "the finish waits 1.1 s after the animation";
    while (eng().time().time < end + 1.2f) Frame(0.05f);
    ASSERT_TRUE(shown());

    // Position of the first line starting with the prefix, or -1 if there is none.
    auto at = [&](const std::string& prefix) {
        auto it = std::find_if(timeline_.begin(), timeline_.end(),
                               [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        return it == timeline_.end() ? -1 : static_cast<int>(it - timeline_.begin());
    };
    // Started, the emptied board, the animation of all 25 dice, its end, then finished and shown.
    EXPECT_EQ(at("60016"), 0);
    // Together with the 0 above, this chain also catches an absent step: its -1 cannot be greater
    // than the position before it.
    EXPECT_LT(at("60016"), at("board 0"));
    EXPECT_LT(at("board 0"), at("animation 25"));
    EXPECT_LT(at("animation 25"), at("done"));
    EXPECT_LT(at("done"), at("60017"));
    EXPECT_LT(at("60017"), at("60006"));
    const std::string dialog = timeline_[static_cast<size_t>(at("60006"))];
    // Searching from index 7 skips the space after the message number and finds the one after the
    // time. The score is 40 plus 1 for the die, which beats the stored best of 30.
    EXPECT_EQ(dialog.substr(dialog.find(' ', 7)), " 41/41") << "the score, and the best with it";
    EXPECT_FALSE(PrefsUtil::HasKey(GpPlaySys::PrefsKey));
    EXPECT_TRUE(rules_.IsGameOver()) << "until the next start";
}

TEST_F(GameOverTest, ARestartDuringTheSequenceKeepsTheNewGame) {
    // The first round restarts while the animation is running, the second during the wait after
    // it.
    for (bool duringWait : {false, true}) {
        PlayToTheEnd(10);
        // Taken before the restart, so the old game's callback can still be run afterwards.
        auto done = std::move(view_.gameOverDone);
        if (duringWait) {
            done();
            // Well inside the 1.1 s wait, so the finish is scheduled but not yet due.
            Frame(0.5f);
        }
        rules_.StartGame();
        ASSERT_FALSE(rules_.IsGameOver());
        // A late callback from the old game must not finish the new one.
        if (!duringWait) done();  // the old animation ends after the restart
        // Three seconds, longer than the wait, so a leftover finish would have fired by now.
        for (int i = 0; i < 60; ++i) Frame(0.05f);
        EXPECT_EQ(std::count_if(timeline_.begin(), timeline_.end(),
                                [](const std::string& s) { return s.rfind("60017", 0) == 0; }),
                  0)
            << duringWait;
        // A finish removes this key, so its presence shows that the old sequence did not reach the
        // new game's save.
        EXPECT_TRUE(PrefsUtil::HasKey(GpPlaySys::PrefsKey)) << "the new game stays saved";
        EXPECT_EQ(rules_.Data()->NowPieceCnt(0) > 0, true);
    }
}

}  // namespace
}  // namespace pelorim::test
