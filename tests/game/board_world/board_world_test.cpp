// The board world driven as the player drives it: scripted pointer input in screen coordinates,
// raycast through the board camera onto the drag handles, and the engine clock of the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "apps/board_driver/scripted_sources.h"
#include "engine/application.h"
#include "engine/event_system.h"
#include "engine/haptics.h"
#include "framework/components/vibration_setting.h"
#include "framework/core/dispatchers.h"
#include "framework/core/prefs_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/board/prop_model.h"
#include "game/board_world/gp_world.h"
#include "game/board_world/number_roll_tween.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_common.gen.h"
#include "tests/game/board/board_test_util.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

using engine::PointerInput;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Stands in for the player's account: a test flips `on` and then dispatches GiftsSwitchChanged to
// have the world look at it again.
class Gifts final : public BoardPlayer {
  public:
    bool IsGiftsSwitchOn() const override { return on; }
    // The callback is dropped, so a video watched through this player never reports success.
    void WatchVideoSucceed(std::function<void()>) override {}
    bool on = true;
};

// The fixture keeps the five listed game messages in msgs_ in the order they arrive. Create makes
// a world and leaves it shown or hidden according to the save; Play goes on to show it and gives
// it a position. Drag and Tap then work on it through pointer input alone.
class BoardWorldTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::Screen::SetResolution(720, 1280);
        auto model = std::make_shared<PropModel>();
        // The model is registered under its name before Construct and Init run, and both run
        // before a world exists.
        ModuleMgr::Instance()->AddModel(PropModel::Name, model);
        model->Construct();
        model->Init();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        // The id is captured by value, because the listener outlives the loop variable.
        for (uint32_t id : {GameMsg::WorldCreated, GameMsg::EnterGame, GameMsg::EnterLobby,
                            GameMsg::CrushModeOn, GameMsg::CrushModeOff})
            subs_.push_back(GameMsgDispatcher::Instance()->Subscribe(
                id,
                Listener<std::any>(this, [this, id](const std::any&) { msgs_.push_back(id); })));
    }
    void TearDown() override {
        // A test that made no world leaves mgr_ null, hence the check. The world is disposed of
        // before the subscriptions and the framework under it go away.
        if (mgr_) mgr_->DisposeBefore();
        mgr_.reset();
        subs_.clear();
        FrameworkTest::TearDown();
    }
    // The save record has to be in the preferences before this call, since the world decides
    // during its creation whether to enter the game or the lobby.
    GpWorld* Create() {
        GpWorldServices s;
        s.config = BoardConfig::FromDocument(TestTables());
        s.draws = &draws_;
        s.player = &gifts_;
        mgr_ = std::make_unique<GpMgr>(s);
        mgr_->Init();
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchCreateWorld, std::any());
        return mgr_->world;
    }
    // A shown world playing `game`.
    GpWorld* Play(const std::vector<std::string>& rows, const std::vector<std::string>& slots) {
        // Rows are listed from the top down, so the last string is row 0: {"3...."} and four empty
        // rows followed by "3...." both put a 3 on cell (0, 0). A dot is an empty cell, and an
        // empty slot string leaves that slot without a piece. EnterGame goes out before SetData,
        // the same order as when a save is resumed.
        GpWorld* w = Create();
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
        w->playSys.SetData(MakeGame(w->playSys.Config(), rows, slots));
        Frame();
        return w;
    }
    Vector2 Screen(Vector3 world) {
        Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Drags slot `slot` so that its handle ends at `handleEnd`, in a few moves.
    void Drag(GpWorld* w, int slot, Vector3 handleEnd, int pointer = 0) {
        // The piece floats 1.56 above the finger, which is one and a half cells of 1.04, so the
        // finger has to stop that far below the wanted end. For a handle at y = 3 it stops at y =
        // 1.44.
        Vector3 start = w->checkboardEny->GetSlotAnchor(slot);
        Vector3 pointerEnd = handleEnd - Vector3{0, 1.56f, 0};
        PointerInput::Press(Screen(start), pointer);
        Frame();
        // The moves reach 1/4, 2/4, 3/4 and 4/4 of the way, with a frame after each, so the drag
        // is seen as a path and its last move lies exactly on the end point.
        for (int i = 1; i <= 4; ++i) {
            PointerInput::Move(Screen(start + (pointerEnd - start) * (i / 4.0f)), pointer);
            Frame();
        }
        PointerInput::Release(pointer);
        Frame();
    }
    void Tap(Vector3 world) {
        PointerInput::Press(Screen(world));
        Frame();
        PointerInput::Release();
        Frame();
    }
    // The outer index is the column and the inner one the row, counted from the bottom left.
    const Piece& Cell(GpWorld* w, int x, int y) {
        return w->playSys.Data()->pieces[static_cast<size_t>(x)][static_cast<size_t>(y)];
    }
    // This is engine time, which moves only as the test steps frames, so the timings below do not
    // depend on the speed of the machine.
    float Now() { return eng().time().time; }

    // The world's services hold plain pointers to draws_ and gifts_. Both are declared before mgr_
    // because members are destroyed in reverse order, and the manager must go before what it
    // points to.
    board_driver::DriverDraws draws_;
    Gifts gifts_;
    std::unique_ptr<GpMgr> mgr_;
    std::vector<uint32_t> msgs_;
    std::vector<Subscription> subs_;
};

TEST_F(BoardWorldTest, CreatedOnLaunchHiddenWithoutASaveAndMovedByShowAndHide) {
    GpWorld* w = Create();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GpWorld::Me(), w);
    EXPECT_EQ(w->gameObject()->name(), "[GpWorld]");
    // With no save in the preferences the new world goes straight to the lobby.
    EXPECT_EQ(msgs_, (std::vector<uint32_t>{GameMsg::WorldCreated, GameMsg::EnterLobby}));
    // Hiding is done by position: the root waits at (-1000, -1000) and comes to (100, 100) when
    // shown. Code that reads world positions therefore gets different values in the two states.
    EXPECT_EQ(w->root->position(), (Vector3{-1000, -1000, 0}));
    // Taken before the first showing, so a renderer added by any of the three switches that follow
    // would change the count.
    const size_t pooled = w->dicesEny->PooledCount();
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
    EXPECT_EQ(w->root->position(), (Vector3{100, 100, 0}));
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
    EXPECT_EQ(w->checkboardEny->boardObject->transform()->parent(), w->enyRoot) << "not rebuilt";
    EXPECT_EQ(w->dicesEny->PooledCount(), pooled);
}

TEST_F(BoardWorldTest, AResumableSaveShowsTheWorldBeforeTheRecordIsAdopted) {
    {
        GpWorldServices s;
        s.config = BoardConfig::FromDocument(TestTables());
        ChessData saved = MakeGame(s.config, {"3...."}, {"12", "4", "56"});
        saved.score = 77;
        PrefsUtil::WriteString(GpPlaySys::PrefsKey, saved.ToJson());
    }
    // The start value -1 would mean that the message never came, and -2 that it came before
    // GpWorld::Me() was set. The expected 0 is the score of a world that exists but has not taken
    // over the record.
    int scoreSeenOnEnter = -1;
    subs_.push_back(GameMsgDispatcher::Instance()->Subscribe(
        GameMsg::EnterGame, Listener<std::any>(this, [&](const std::any&) {
            scoreSeenOnEnter = GpWorld::Me() ? GpWorld::Me()->playSys.GetScore() : -2;
        })));
    // The record is written and the listener subscribed before this, because the world sends
    // EnterGame while it is being created.
    GpWorld* w = Create();
    EXPECT_EQ(msgs_, (std::vector<uint32_t>{GameMsg::WorldCreated, GameMsg::EnterGame}));
    EXPECT_EQ(scoreSeenOnEnter, 0) << "60001 comes before SetData";
    EXPECT_EQ(w->playSys.GetScore(), 77);
    EXPECT_EQ(w->root->position(), (Vector3{100, 100, 0}));
    EXPECT_TRUE(Cell(w, 0, 0).has);
    EXPECT_NE(w->dicesEny->BoardRenderer(0, 0), nullptr);
}

TEST_F(BoardWorldTest, BoundsAreTheFiveCellSquareWithLeftAndBottomEdgesInside) {
    GpWorld* w = Play({}, {"12", "4", "56"});
    CheckboardEny* b = w->checkboardEny.get();
    // Five cells of 1.04 make 5.2 in each direction.
    EXPECT_NEAR(b->boardRight - b->boardLeft, 5.2f, 1e-4);
    EXPECT_NEAR(b->boardTop - b->boardBottom, 5.2f, 1e-4);
    const Vector3 centre = b->centreCell->position();
    EXPECT_NEAR((b->boardLeft + b->boardRight) / 2, centre.x, 1e-4);
    // The board and the slots lie inside the design screen.
    engine::Camera* cam = engine::Camera::main();
    for (Vector3 p :
         {Vector3{b->boardLeft, b->boardBottom, 0}, Vector3{b->boardRight, b->boardTop, 0},
          b->GetSlotAnchor(0), b->GetSlotAnchor(2)}) {
        // Viewport coordinates run from 0 to 1 across the screen, so a value outside that range is
        // a point the player cannot see or touch.
        Vector3 v = cam->WorldToViewportPoint(p);
        EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) << p.x << "," << p.y;
    }
    // The square is half open: a point on the left or bottom edge belongs to the board, one on the
    // right or top edge does not. The last case traces the division: 1.05 / 1.04 is just over 1
    // and 2.09 / 1.04 just over 2, which gives column 1, row 2.
    struct Case {
        float x, y;
        bool on;
        int col, row;
    } cases[] = {{b->boardLeft, b->boardBottom, true, 0, 0},
                 {b->boardRight, b->boardBottom + 1, false, 0, 0},
                 {b->boardLeft + 1, b->boardTop, false, 0, 0},
                 {b->boardRight - 0.001f, b->boardTop - 0.001f, true, 4, 4},
                 {b->boardLeft - 0.001f, b->boardBottom + 1, false, 0, 0},
                 {b->boardLeft + 1.05f, b->boardBottom + 2.09f, true, 1, 2}};
    for (const Case& c : cases) {
        auto cell = w->dicesEny->WorldToCell({c.x, c.y, 0});
        // A fatal check, since the cell is dereferenced right after it when one is expected.
        ASSERT_EQ(cell.has_value(), c.on) << c.x << "," << c.y;
        if (c.on) {
            EXPECT_EQ(*cell, (std::array<int32_t, 2>{c.col, c.row}));
        }
    }
    // Dice stand on their cells' centres.
    for (int x : {0, 4})
        for (int y : {0, 4}) {
            auto cell = w->dicesEny->WorldToCell(b->CellWorldPosition(x, y));
            ASSERT_TRUE(cell);
            EXPECT_EQ(*cell, (std::array<int32_t, 2>{x, y}));
        }
}

TEST_F(BoardWorldTest, ADragOfAHorizontalPairDropsItOnTwoNeighbouringCells) {
    GpWorld* w = Play({}, {"36", "4", "5"});
    CheckboardEny* b = w->checkboardEny.get();
    // Die 0 is 0.52 left of the handle while dragged.
    Drag(w, 0, b->CellWorldPosition(1, 2) + Vector3{0.52f, 0, 0});
    // The handle ends on the border between columns 1 and 2. Die 0 stands 0.52 to its left and die
    // 1 the same distance to its right, half a cell each, so both come down on cell centres.
    EXPECT_EQ(Cell(w, 1, 2), (Piece{true, DiceType::dice_3}));
    EXPECT_EQ(Cell(w, 2, 2), (Piece{true, DiceType::dice_6}));
    EXPECT_NE(w->dicesEny->BoardRenderer(1, 2), nullptr);
    EXPECT_FALSE(w->dicesEny->isDragging);
}

TEST_F(BoardWorldTest, ADropHalfOffTheBoardPlacesNothingAndFliesBackIn006Seconds) {
    GpWorld* w = Play({}, {"36", "4", "5"});
    CheckboardEny* b = w->checkboardEny.get();
    // Die 0 would land on column 4, but die 1 would need column 5. A piece goes down whole or not
    // at all, so the free cell under die 0 stays empty too.
    Drag(w, 0, b->CellWorldPosition(4, 2) + Vector3{0.52f, 0, 0});
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) EXPECT_FALSE(Cell(w, x, y).has);
    // The dice fly back over 0.06 s; then the slot is drawn at rest again.
    Frame(0.03f);
    // The two steps add up to 0.07 s, just past the flight's 0.06 s; the frame after them leaves
    // room for the slot to be redrawn.
    Frame(0.04f);
    Frame();
    auto& rs = w->dicesEny->GetPieceRenderers(0);
    ASSERT_EQ(rs.size(), 2u);
    // The arguments are the slot, the number of dice in the piece and its state, here slot 0 with
    // two dice in state 0.
    auto rest = w->dicesEny->GetSlotPositions(0, 2, 0);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(rs[i]->gameObject()->activeSelf());
        EXPECT_NEAR(rs[i]->transform()->position().x, rest[i].x, 1e-3);
        // Dice are drawn at 0.62 of their size while they rest in a slot, so this also shows that
        // the dragged size was taken back.
        EXPECT_NEAR(rs[i]->transform()->localScale().x, 0.62f, 1e-4);
    }
    // And it can be placed afterwards.
    Drag(w, 0, b->CellWorldPosition(0, 0) + Vector3{0.52f, 0, 0});
    EXPECT_TRUE(Cell(w, 0, 0).has);
}

TEST_F(BoardWorldTest, ADropWhileFlyingBackOrBySecondFingerIsIgnored) {
    GpWorld* w = Play({}, {"36", "4", "5"});
    CheckboardEny* b = w->checkboardEny.get();
    const Vector3 off = b->CellWorldPosition(4, 2) + Vector3{0.52f, 0, 0};
    const Vector3 on = b->CellWorldPosition(0, 0) + Vector3{0.52f, 0, 0};
    // Off the board, then at once a drag of the same slot before the fly-back ends.
    const Vector3 start = b->GetSlotAnchor(0);
    Drag(w, 0, off);
    PointerInput::Press(Screen(start));
    // Steps this short keep the second drag inside the fly-back: press, move and release together
    // take 0.015 s of its 0.06 s. Ordinary frames could let the flight end and the drop count.
    eng().Step(0.005f);
    PointerInput::Move(Screen(on - Vector3{0, 1.56f, 0}));
    eng().Step(0.005f);
    PointerInput::Release();
    eng().Step(0.005f);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) EXPECT_FALSE(Cell(w, x, y).has) << x << "," << y;
    // Ten frames bring the dice home, so the slot can be picked up again below.
    for (int i = 0; i < 10; ++i) Frame();
    // A second finger while the first drags moves nothing and drops nothing.
    PointerInput::Press(Screen(start), 0);
    Frame();
    PointerInput::Move(Screen(start + Vector3{0, 0.5f, 0}), 0);
    Frame();
    PointerInput::Press(Screen(b->GetSlotAnchor(1)), 1);
    Frame();
    PointerInput::Move(Screen(b->CellWorldPosition(2, 2) - Vector3{0, 1.56f, 0}), 1);
    Frame();
    PointerInput::Release(1);
    Frame();
    // The second finger's release must not end the drag that belongs to pointer 0.
    EXPECT_TRUE(w->dicesEny->isDragging);
    PointerInput::Move(Screen(on - Vector3{0, 1.56f, 0}), 0);
    Frame();
    PointerInput::Release(0);
    Frame();
    int placed = 0;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) placed += Cell(w, x, y).has ? 1 : 0;
    // Two is the pair from slot 0. Had the second finger dropped slot 1's single die as well, the
    // count would be 3.
    EXPECT_EQ(placed, 2);
    EXPECT_TRUE(Cell(w, 0, 0).has);
}

TEST_F(BoardWorldTest, ADragDuringATurnIsIgnoredAndThreeTapsQueueThreeTurns) {
    GpWorld* w = Play({}, {"36", "45", "5"});
    CheckboardEny* b = w->checkboardEny.get();
    std::vector<float> turns;
    const float t0 = Now();
    Tap(b->GetSlotAnchor(1));
    EXPECT_TRUE(w->animSys.isRotating);
    Tap(b->GetSlotAnchor(1));
    Tap(b->GetSlotAnchor(1));
    // The first tap starts a turn at once, and the other two wait in the queue behind it.
    EXPECT_EQ(w->animSys.rotateQueue.size(), 2u);
    // A drag while the piece turns does nothing.
    PointerInput::Press(Screen(b->GetSlotAnchor(0)));
    Frame();
    PointerInput::Move(Screen(b->CellWorldPosition(0, 0)));
    Frame();
    EXPECT_FALSE(w->dicesEny->isDragging);
    // The resting scale shows that the piece was not even picked up, beyond the flag being false.
    EXPECT_NEAR(w->dicesEny->GetPieceRenderers(0)[0]->transform()->localScale().x, 0.62f, 1e-4);
    PointerInput::Release();
    Frame();
    // Both conditions are needed, as a turn may have ended while others still wait. The fatal time
    // check ends the loop if the queue does not empty.
    while (w->animSys.isRotating || !w->animSys.rotateQueue.empty()) {
        Frame(0.01f);
        ASSERT_LT(Now() - t0, 2.0f);
    }
    EXPECT_NEAR(Now() - t0, 0.6f, 0.1f) << "three turns of 0.2 s one after another";
    EXPECT_EQ(w->playSys.Data()->nowPieceState[1], 3);
    // Hiding in the middle of a turn snaps the dice and drops the queue.
    Tap(b->GetSlotAnchor(1));
    // One turn is running and one waits when the world is hidden, so both ways of ending are
    // covered. The running turn goes from state 3 round to state 0.
    Tap(b->GetSlotAnchor(1));
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
    EXPECT_FALSE(w->animSys.isRotating);
    EXPECT_TRUE(w->animSys.rotateQueue.empty());
    // The running turn (to state 0) ends and redraws the slot there; the waiting one is dropped.
    auto rest = w->dicesEny->GetSlotPositions(1, 2, 0);
    // The die has moved with the root to (-1000, -1000), while GetSlotPositions still answers for
    // the shown root at (100, 100). Taking the root's position from one and 100 from the other
    // compares both relative to the root.
    const Vector3 die0 =
        w->dicesEny->GetPieceRenderers(1)[0]->transform()->position() - w->root->position();
    EXPECT_NEAR(die0.x, rest[0].x - 100, 1e-3);
    EXPECT_NEAR(die0.y, rest[0].y - 100, 1e-3);
}

TEST_F(BoardWorldTest, CrushModeEndsOnADragAndATapOnADieCrushesIt) {
    // The count is stored before the world is made, and two bombs leave enough for crush mode to
    // be entered twice.
    PreferencesMgr::Instance()->GetProps()[PropType::Bomb] = 2;
    PreferencesMgr::Instance()->SaveProps();
    GpWorld* w = Play({".....", ".....", ".....", ".....", "3...."}, {"36", "4", "5"});
    CheckboardEny* b = w->checkboardEny.get();
    w->playSys.RefreshPropCounts();
    w->playSys.OnBombClick();
    ASSERT_TRUE(w->dicesEny->isCrushMode);
    EXPECT_TRUE(b->crushMask->gameObject()->activeSelf());
    // Two things are asked of one gesture: it leaves crush mode, and it is still a full drag that
    // places the pair on (1, 2) and (2, 2).
    Drag(w, 0, b->CellWorldPosition(1, 2) + Vector3{0.52f, 0, 0});
    EXPECT_FALSE(w->dicesEny->isCrushMode);
    EXPECT_TRUE(Cell(w, 1, 2).has) << "the drag still places the piece";
    w->playSys.OnBombClick();
    ASSERT_TRUE(w->dicesEny->isCrushMode);
    PointerInput::Press(Screen(b->CellWorldPosition(0, 0)));
    Frame();
    PointerInput::Release();
    Frame();
    EXPECT_FALSE(Cell(w, 0, 0).has);
    EXPECT_FALSE(w->dicesEny->isCrushMode);
    // An emptied cell has no renderer, so the drawn board agrees with the data checked above.
    EXPECT_EQ(w->dicesEny->BoardRenderer(0, 0), nullptr);
    EXPECT_EQ(w->skeletonEny->effects.size(), 1u) << "the explosion comes from the pool";
}

TEST_F(BoardWorldTest, GameOverRunsOnTheClockAndReusesRenderers) {
    // The last string is row 0, so the only hole is cell (1, 0).
    GpWorld* w = Play({"12121", "21212", "12121", "21212", "1.121"}, {"3", "", ""});
    CheckboardEny* b = w->checkboardEny.get();
    const size_t pooled = w->dicesEny->PooledCount();
    std::vector<PieceData> dice;
    // Nine dice fill row 0 and the first four cells of row 1: i = 7 gives column 2, row 1.
    for (int i = 0; i < 9; ++i) dice.push_back(PieceData{i % 5, i / 5, DiceType::dice_1});
    // A negative value means that the completion has not run. The loop below ends when it does, or
    // after 4 s if it does not.
    float done = -1;
    const float t0 = Now();
    w->animSys.GameOver(dice, [&] { done = Now() - t0; });
    EXPECT_TRUE(b->noSpaceBanner->gameObject()->activeSelf());
    // The text starts 0.12 to the right of its place and has slid in by 1.2 s.
    EXPECT_NEAR(b->noSpaceText->localPosition().x, 0.12f, 1e-4);
    bool textInPlaceAt12 = false, bannerUpAt21 = false, bannerGoneAt23 = false;
    while (done < 0 && Now() - t0 < 4) {
        Frame(0.01f);
        const float t = Now() - t0;
        // Frames are 0.01 s apart and each window is 0.012 s wide, so at least one frame falls
        // into it despite rounding. The banner must still be up at 2.15 s and gone at 2.25 s.
        if (std::fabs(t - 1.21f) < 0.006f)
            textInPlaceAt12 = b->noSpaceText->localPosition().x < 1e-4f;
        if (std::fabs(t - 2.15f) < 0.006f)
            bannerUpAt21 = b->noSpaceBanner->gameObject()->activeSelf();
        if (std::fabs(t - 2.25f) < 0.006f)
            bannerGoneAt23 = !b->noSpaceBanner->gameObject()->activeSelf();
    }
    EXPECT_TRUE(textInPlaceAt12);
    EXPECT_TRUE(bannerUpAt21);
    EXPECT_TRUE(bannerGoneAt23);
    EXPECT_NEAR(done, 2.6f, 0.05f);
    // Time for the copies to go back to the pool, so that the count taken next is the one a second
    // run has to keep.
    for (int i = 0; i < 100; ++i) Frame();
    const size_t afterFirst = w->dicesEny->PooledCount();
    // The sequence makes at least one copy for each of the nine dice.
    EXPECT_GE(afterFirst, pooled + 9);
    // A null completion is accepted. The dice are the same as before, so a larger pool afterwards
    // would mean that copies were not returned.
    w->animSys.GameOver(dice, nullptr);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(w->dicesEny->PooledCount(), afterFirst) << "the second sequence reuses the copies";
    // The new-record praise: a word and the congratulations effect, both gone when done.
    w->animSys.NoReward();
    EXPECT_EQ(b->praiseRoot->childCount(), 1);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(b->praiseRoot->childCount(), 0);
}

TEST_F(BoardWorldTest, HidingTheWorldStopsTheTrackedEffects) {
    GpWorld* w = Play({"3....", "3...."}, {"3", "45", "5"});
    bool flownIn = false;
    // Three kinds of effect are started side by side, a fly-in, a die shake and an explosion,
    // because hiding must stop each of them through its own list.
    w->animSys.FlyDiceToNowDice(1, {Piece{true, DiceType::dice_4}, Piece{true, DiceType::dice_5}},
                                2, 0, [&] { flownIn = true; });
    w->animSys.DiceShake(w->dicesEny->BoardRenderer(0, 1));
    w->animSys.DicesBomb({w->dicesEny->BoardRenderer(0, 0)}, true);
    for (int i = 0; i < 20; ++i) Frame();  // the board shake has begun
    ASSERT_EQ(w->animSys.bombSkeletons.size(), 1u);
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
    EXPECT_TRUE(w->animSys.bombSkeletons.empty());
    EXPECT_TRUE(w->animSys.effectTweens.empty());
    EXPECT_TRUE(w->animSys.flyInDice.empty());
    // 120 frames are twice what the fly-in is given to land further down, so a completion that
    // survived the hiding would have run by now.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_FALSE(flownIn) << "a stopped fly-in does not complete";
    // Shown again, a fly-in lands and hands its completion back.
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
    w->animSys.FlyDiceToNowDice(1, {Piece{true, DiceType::dice_4}, Piece{true, DiceType::dice_5}},
                                2, 0, [&] { flownIn = true; });
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(flownIn);
}

TEST_F(BoardWorldTest, TheDieShakeVibratesOnlyWithThePlayersVibrationSwitchOn) {
    GpWorld* w = Play({"3....", "3...."}, {"3", "45", "5"});
    // Every vibration the device was asked for, of any kind.
    auto vibrations = [&] {
        return eng().app().vibrations + static_cast<int>(engine::Haptics::Played().size());
    };
    // The silent round comes first. Each round shakes a different die, row 0 with the switch off
    // and row 1 with it on, and the 40 frames at its end keep the shakes apart.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        VibrationSetting::SetEnabled(on);
        const int before = vibrations();
        w->animSys.DiceShake(w->dicesEny->BoardRenderer(0, on ? 1 : 0));
        EXPECT_EQ(vibrations(), before + (on ? 1 : 0));
        for (int i = 0; i < 40; ++i) Frame();
    }
    // A fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::Haptics::Played().empty());
    EXPECT_TRUE(engine::Haptics::Played().back().isDefaultVibration);
}

TEST_F(BoardWorldTest, FlyIconOfThreeCallsBackAt16Seconds) {
    GpWorld* w = Play({}, {"3", "4", "5"});
    float called = -1;
    int calls = 0;
    const float t0 = Now();
    FlyIconData req;
    req.startPos = {100, 100, 0};
    req.endPos = {101, 104, 0};
    req.kind = static_cast<int32_t>(FlyIconKind::ppCard);
    req.value = 1;
    // The time and the number of calls are both kept, to tell one call for the whole group from
    // one call per icon.
    req.onComplete = [&] {
        called = Now() - t0;
        ++calls;
    };
    eng().routines().Start(w, w->flyIconSys.FlyIcon(req, 3));
    // The copy carries the same callback. A request for no icons that completed would raise the
    // count to 2.
    FlyIconData none = req;
    eng().routines().Start(w, w->flyIconSys.FlyIcon(none, 0));
    // The 300 steps cover 3 s, well past the 1.6 s at which the group is done, so a late second
    // call would be counted.
    for (int i = 0; i < 300; ++i) Frame(0.01f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(called, 1.6f, 0.03f);
}

TEST_F(BoardWorldTest, CardObjectsTextsAndPropPicturesComeFromTheirShippedTemplates) {
    GpWorld* w = Play({}, {"3", "4", "5"});
    engine::GameObject* card = w->flyIconSys.CreateCard();
    ASSERT_NE(card, nullptr);
    EXPECT_NE(w->flyIconSys.CreateCard(), card) << "a new card each time";
    engine::MeshRenderer* text = w->flyIconSys.TakeCardText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->sortingOrder, 201);
    EXPECT_EQ(text->transform()->parent(), w->checkboardEny->iconRoot);
    EXPECT_NE(w->flyIconSys.TakeCardText(), text) << "the first is in use";
    // Being inactive is what marks a text as free: whoever took one gives it back by switching it
    // off.
    text->gameObject()->SetActive(false);
    EXPECT_EQ(w->flyIconSys.TakeCardText(), text) << "a free one is reused";
    // Three were taken by now, but the third was the first one again, so only two exist.
    EXPECT_EQ(w->flyIconSys.CardTexts().size(), 2u);
    PropUI& universal = w->checkboardEny->propButtons[0];
    std::shared_ptr<engine::Sprite> picture = universal.GetPropSprite(1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(universal.GetPropSprite(1), picture) << "kept once loaded";
    // An index without a picture gives null, so a caller has to check before it draws.
    EXPECT_EQ(universal.GetPropSprite(9), nullptr);
}

TEST_F(BoardWorldTest, NumberRollStyleOneIsSlowThenFastThenRests) {
    double shown = -1;
    float completed = -1;
    const float t0 = Now();
    // The final argument, 1, picks the style. The setter receives the start value inside the
    // constructor, so the display is right before Play is called.
    NumberRollTween roll(
        0, 1000, [&](CurrencyKind, double v, const std::any&) { shown = v; }, CurrencyKind::Coin,
        std::any(), [&] { completed = Now() - t0; }, 1);
    EXPECT_EQ(shown, 0);
    Frame(0.1f);
    EXPECT_EQ(shown, 0) << "created paused";
    roll.Play();
    const float started = Now();
    double at1 = -1, at15 = -1;
    while (Now() - started < 2.5f) {
        Frame(0.01f);
        const float t = Now() - started;
        if (std::fabs(t - 1.0f) < 0.006f) at1 = shown;
        if (std::fabs(t - 1.51f) < 0.006f) at15 = shown;
    }
    // Style 1 covers a fifth of the way, 0 to 200, in the first second and the other 800 in the
    // next half second. It then stands on 1000 until it completes at 2 s.
    EXPECT_NEAR(at1, 200, 25);
    EXPECT_NEAR(at15, 1000, 1);
    // `completed` is counted from t0 and the roll from Play, so the time spent paused is taken
    // off.
    EXPECT_NEAR(completed - (started - t0), 2.0f, 0.05f);
    roll.Stop();
    EXPECT_TRUE(roll.isFinished());
    int count = 0;
    // A roll without a setter is allowed.
    NumberRollTween never(
        5, 9, nullptr, CurrencyKind::Coin, std::any(), [&] { ++count; }, 0);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(count, 0) << "never played, never completes";
    // Stop completes a roll that was never played, and a second Stop does nothing more, so the
    // completion runs once in total.
    never.Stop();
    never.Stop();
    EXPECT_EQ(count, 1);
}

TEST_F(BoardWorldTest, AGiftStepKeepsItsValuesWhenItsRecordIsReused) {
    GpWorld* w = Create();
    GiftPkgDataPtr queued = GiftPkgDataPool::Get();
    queued->isZero = true;
    queued->progress = 0.5f;
    queued->giftType = GiftType::Diamond;
    w->playSys.MutableGiftQueue().push_back(queued);
    // The step is handed out by value and its record goes back to the pool, which is why the next
    // Get can return the same object.
    std::optional<GiftPkgData> step = w->TakeGiftStep();
    ASSERT_TRUE(step);
    // A placement during the bar's animation takes the same record and writes its own step.
    GiftPkgDataPtr reused = GiftPkgDataPool::Get();
    // The whole test rests on this: if the pool gave another record, the unchanged values below
    // would prove nothing.
    ASSERT_EQ(reused.get(), queued.get());
    reused->progress = 0.9f;
    reused->giftType = GiftType::Prop;
    EXPECT_EQ(step->progress, 0.5f);
    EXPECT_EQ(step->giftType, GiftType::Diamond);
    EXPECT_TRUE(step->isZero);
    // The only queued step has been taken, and an empty queue gives an empty optional.
    EXPECT_FALSE(w->TakeGiftStep());
}

TEST_F(BoardWorldTest, PropPicturesFollowTheGiftsSwitchAndStatesShowOneMark) {
    GpWorld* w = Play({}, {"3", "4", "5"});
    PropUI& universal = w->checkboardEny->propButtons[0];
    EXPECT_EQ(universal.PictureRenderer()->sprite->name, "props0_0");
    gifts_.on = false;
    // The world reads the switch again when this message comes.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged, std::any());
    EXPECT_EQ(universal.PictureRenderer()->sprite->name, "props0_1");
    universal.SetState(1);
    EXPECT_TRUE(universal.StopRender()->gameObject()->activeSelf());
    universal.SetState(7);
    EXPECT_EQ(universal.State(), 1) << "an unknown state changes nothing";
    // The Universal pictures change with the switch, while the Skip row keeps its 0 picture with
    // gifts off. In every row the big picture's final number is one above the small one's:
    // props0_1 goes with propBig_0_2.
    struct Case {
        PropType type;
        bool gifts;
        const char *small, *big;
    } cases[] = {{PropType::Universal, true, "props0_0", "propBig_0_1"},
                 {PropType::Universal, false, "props0_1", "propBig_0_2"},
                 {PropType::Skip, false, "props1_0", "propBig_1_1"},
                 {PropType::Bomb, true, "props2_0", "propBig_2_1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(PropIcons::GetSmallPropSprite(c.type, c.gifts)->name, c.small);
        EXPECT_EQ(PropIcons::GetPropSprite(c.type, c.gifts)->name, c.big);
    }
    // A type outside the known ones gives null instead of a default picture.
    EXPECT_EQ(PropIcons::GetSmallPropSprite(static_cast<PropType>(9), true), nullptr);
}

TEST_F(BoardWorldTest, TheCommonTablesVariantsChooseTheDiceAndThePropPictures) {
    // The variant is the table's whitelist with the gifts switch on, its blacklist with it off;
    // here both are swapped, so the switch's pictures swap too.
    CommonVOStatic::Instance()->whitelist = 0;
    // With gifts on, the whitelist's 0 gives dice_3 and props0_1; with gifts off, the blacklist's
    // 1 gives dice_3_2x and props0_0. Both are set before Play, so the first drawing uses them
    // already.
    CommonVOStatic::Instance()->blacklist = 1;
    GpWorld* w = Play({"....3"}, {"3", "4", "5"});
    PropUI& universal = w->checkboardEny->propButtons[0];
    EXPECT_EQ(universal.PictureRenderer()->sprite->name, "props0_1");
    EXPECT_EQ(w->dicesEny->BoardRenderer(4, 0)->sprite->name, "dice_3");
    EXPECT_EQ(PropIcons::GetSmallPropSprite(PropType::Universal, true)->name, "props0_1");
    EXPECT_EQ(PropIcons::GetPropSprite(PropType::Universal, true)->name, "propBig_0_2");
    gifts_.on = false;
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged, std::any());
    EXPECT_EQ(universal.PictureRenderer()->sprite->name, "props0_0");
    // A die drawn after the switch has changed shows which template is now chosen.
    w->dicesEny->DrawDie(1, 1, DiceType::dice_3);
    EXPECT_EQ(w->dicesEny->BoardRenderer(1, 1)->sprite->name, "dice_3_2x");
    EXPECT_EQ(PropIcons::GetSmallPropSprite(PropType::Universal, false)->name, "props0_0");
}

TEST_F(BoardWorldTest, TheDieSizesAndTheRestingScaleComeFromTheCommonTable) {
    CommonVOStatic* common = CommonVOStatic::Instance();
    // Width and height differ on purpose, so that a calculation using one for the other shows up.
    // These values must be in the table before the world lays out its board.
    common->dice_w = 50;
    common->dice_h = 40;
    common->dice2x_w = 100;
    common->dice2x_h = 80;
    common->diceNormalScale = 0.5f;
    GpWorld* w = Play({"3...."}, {"36", "4", "5"});
    CheckboardEny* b = w->checkboardEny.get();
    // A 100 by 80 die gives a cell of 1.0 by 0.8 units, and five of them make 5.0 by 4.0.
    EXPECT_NEAR(b->boardRight - b->boardLeft, 5.0f, 1e-4);
    EXPECT_NEAR(b->boardTop - b->boardBottom, 4.0f, 1e-4);
    const Vector3 step = b->CellWorldPosition(1, 1) - b->CellWorldPosition(0, 0);
    EXPECT_NEAR(step.x, 1.0f, 1e-4);
    EXPECT_NEAR(step.y, 0.8f, 1e-4);
    const auto& small = b->GetSmallSlotPositions()[0];
    // Positions 0 and 2 lie left and right of each other, 1 and 3 above and below. The resting
    // distances are half the big ones on both axes.
    EXPECT_NEAR(small[2].x - small[0].x, 0.5f, 1e-4);
    EXPECT_NEAR(small[1].y - small[3].y, 0.4f, 1e-4);
    const auto& big = b->GetBigSlotPositions()[0];
    EXPECT_NEAR(big[2].x - big[0].x, 1.0f, 1e-4);
    EXPECT_NEAR(big[1].y - big[3].y, 0.8f, 1e-4);
    for (engine::SpriteRenderer* r : w->dicesEny->GetPieceRenderers(0))
        EXPECT_EQ(r->transform()->localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    // 4.5 / 1.0 gives column 4 and 3.5 / 0.8 = 4.375 gives row 4. Dividing the height by the width
    // would give row 3.
    auto cell = w->dicesEny->WorldToCell({b->boardLeft + 4.5f, b->boardBottom + 3.5f, 0});
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(*cell, (std::array<int32_t, 2>{4, 4}));
    // 5.0 is exactly the right edge, which is outside, as with the default sizes.
    EXPECT_FALSE(w->dicesEny->WorldToCell({b->boardLeft + 5.0f, b->boardBottom, 0}));
    // The dragged piece floats one and a half cells (1.2 units) above the finger; the helper
    // puts the finger 1.56 below the end it is given.
    Drag(w, 0, b->CellWorldPosition(2, 2) + Vector3{0.5f, 1.56f - 1.2f, 0});
    EXPECT_TRUE(Cell(w, 2, 2).has);
    EXPECT_TRUE(Cell(w, 3, 2).has);
}

TEST_F(BoardWorldTest, ABombTapOnAnEmptyCellSpendsNothingAndKeepsCrushMode) {
    PreferencesMgr::Instance()->GetProps()[PropType::Bomb] = 2;
    PreferencesMgr::Instance()->SaveProps();
    GpWorld* w = Play({".....", ".....", ".....", ".....", "3...."}, {"36", "4", "5"});
    CheckboardEny* b = w->checkboardEny.get();
    w->playSys.OnBombClick();
    ASSERT_TRUE(w->dicesEny->isCrushMode);
    // Earlier messages are dropped, so that anything heard after this comes from the taps.
    msgs_.clear();
    // The board's only die is on (0, 0). The taps go to the centre, the far corner and the cell
    // right beside the die.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{4, 4}, std::pair{1, 0}}) {
        Tap(b->CellWorldPosition(x, y));
        EXPECT_TRUE(w->dicesEny->isCrushMode) << x << "," << y;
    }
    EXPECT_TRUE(b->crushMask->gameObject()->activeSelf());
    EXPECT_TRUE(msgs_.empty()) << "no crush-mode message";
    // The bomb is paid for when a die is crushed and not when crush mode is entered: still 2 here,
    // then 1 after the tap on the die.
    EXPECT_EQ(PreferencesMgr::Instance()->GetProps()[PropType::Bomb], 2);
    Tap(b->CellWorldPosition(0, 0));
    EXPECT_FALSE(Cell(w, 0, 0).has);
    EXPECT_FALSE(w->dicesEny->isCrushMode);
    EXPECT_EQ(PreferencesMgr::Instance()->GetProps()[PropType::Bomb], 1);
    // A tap off the board, on the exit area, leaves crush mode without spending.
    w->playSys.OnBombClick();
    ASSERT_TRUE(w->dicesEny->isCrushMode);
    Tap(b->boardBg->position() + Vector3{0, 4.5f, 0});
    EXPECT_FALSE(w->dicesEny->isCrushMode);
    EXPECT_EQ(PreferencesMgr::Instance()->GetProps()[PropType::Bomb], 1);
}

TEST_F(BoardWorldTest, ThePraiseWordRisesAndFadesToClearWhite) {
    GpWorld* w = Play({}, {"3", "4", "5"});
    w->NoReward();
    Transform* praise = w->checkboardEny->praiseRoot;
    ASSERT_EQ(praise->childCount(), 1);
    auto* word = praise->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->color, engine::Color::white());
    // It grows for 0.3 s and rests for 0.3 s, then rises 1.4 units as it fades over 1 s.
    for (int i = 0; i < 45; ++i) Frame(0.01f);
    const Vector3 start = word->transform()->position();
    EXPECT_EQ(word->color, engine::Color::white());
    // This brings the time to 1.10 s, about halfway through the rise from 0.6 s to 1.6 s.
    for (int i = 0; i < 65; ++i) Frame(0.01f);
    // The share of the rise already done is measured from the word itself, and the alpha must be
    // one minus it. That ties the fade to the movement whatever curve they follow; the bounds only
    // make sure that the word is on its way.
    const float v = (word->transform()->position().y - start.y) / 1.4f;
    EXPECT_GT(v, 0.1f);
    EXPECT_LT(v, 0.9f);
    // Only the alpha may change. A fade to transparent black would darken the word as it goes.
    EXPECT_EQ(word->color.r, 1.0f);
    EXPECT_EQ(word->color.g, 1.0f);
    EXPECT_EQ(word->color.b, 1.0f);
    EXPECT_NEAR(word->color.a, 1.0f - v, 1e-3);
    // 1.80 s in all, past the end at 1.6 s.
    for (int i = 0; i < 70; ++i) Frame(0.01f);
    EXPECT_EQ(praise->childCount(), 0) << "the word is destroyed at the end";
}

TEST_F(BoardWorldTest, ASaveOfAnotherDataVersionLeavesTheWorldHiddenAndTheTextAsItIs) {
    ChessData old = MakeGame(BoardConfig::FromDocument(TestTables()), {"3...."}, {"1", "2", "3"});
    // The record is a valid game in every other way, so the version alone decides that it is not
    // resumed.
    old.dataVer = "20200101";
    PrefsUtil::WriteString(GpPlaySys::PrefsKey, old.ToJson());
    GpWorld* w = Create();
    EXPECT_EQ(msgs_, (std::vector<uint32_t>{GameMsg::WorldCreated, GameMsg::EnterLobby}));
    EXPECT_EQ(w->root->position(), (Vector3{-1000, -1000, 0}));
    EXPECT_FALSE(w->playSys.Data().has_value()) << "the board is not redrawn";
    // The text must be exactly what was written: not taking the record over does not mean deleting
    // or replacing it.
    EXPECT_EQ(PrefsUtil::ReadString(GpPlaySys::PrefsKey), old.ToJson());
}

TEST_F(BoardWorldTest, TheWorldsTemplatesComeThroughItsLoaderAndTheSharedCache) {
    GpWorld* w = Play({"33..."}, {"3", "4", "5"});
    ResMgr* res = ResMgr::Instance();
    EXPECT_TRUE(res->HasDynamicAsset("Prefab/checkerboard"));
    EXPECT_TRUE(res->HasDynamicAsset("Atlas/dice/dice_3_2x"));
    // A reference to the loader's own list, so the count after the cards are made sees the later
    // loads too.
    const auto& paths = w->loader.loadedPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "Atlas/dice/dice_3_2x"), 1)
        << "the die template is loaded once for all the dice";
    ASSERT_NE(w->flyIconSys.CreateCard(), nullptr);
    ASSERT_NE(w->flyIconSys.CreateCard(), nullptr);
    // Two cards were made from one load of the template.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "Atlas/PPCard/ppCard"), 1);
    // What the shared cache holds serves every dynamic loader: a path that failed to load in
    // this stage (the cache keeps its empty entry) gives no object until the stage switch.
    res->AddDynamicAsset("Prefab/ppCardText", engine::Asset());
    EXPECT_EQ(w->flyIconSys.TakeCardText(), nullptr);
    res->ClearDynamicAssets();
    EXPECT_NE(w->flyIconSys.TakeCardText(), nullptr);
}

// A whole game through the world: drags and taps in screen coordinates, the engine clock, the
// save record and the messages the lobby and the top bar listen to.
TEST_F(BoardWorldTest, AWholeGamePlayedThroughTheWorld) {
    PreferencesMgr::Instance()->GetProps()[PropType::Skip] = 1;
    PreferencesMgr::Instance()->SaveProps();
    std::vector<std::string> heard;
    // The name is captured as a pointer, which holds because string literals live for the whole
    // program.
    auto note = [&](const char* name) {
        return Listener<std::any>(this, [&heard, name](const std::any&) { heard.push_back(name); });
    };
    auto* ui = UICtrlMsgDispatcher::Instance();
    subs_.push_back(GameMsgDispatcher::Instance()->Subscribe(GameMsg::ScoreNotice, note("score")));
    subs_.push_back(ui->Subscribe(UICtrlMsg::RewardProgressChanged, note("reward")));
    subs_.push_back(ui->Subscribe(UICtrlMsg::GameOverStart, note("over-start")));
    subs_.push_back(ui->Subscribe(UICtrlMsg::OpenGameOverUI, note("over-ui")));
    GpWorld* w = Play({".....", ".....", ".....", "55...", "33..."}, {"3", "5", "12"});
    CheckboardEny* b = w->checkboardEny.get();
    w->playSys.RefreshPropCounts();
    const size_t pooled = w->dicesEny->PooledCount();
    // Place: a single die completes three 3s, which clear.
    Drag(w, 0, b->CellWorldPosition(2, 0));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(Cell(w, 0, 0).has);
    EXPECT_FALSE(Cell(w, 1, 0).has);
    const int afterFirst = w->playSys.GetScore();
    EXPECT_GT(afterFirst, 0);
    // A second clear right after: the streak.
    Drag(w, 1, b->CellWorldPosition(2, 1));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(Cell(w, 0, 1).has);
    EXPECT_GT(w->playSys.GetScore() - afterFirst, 0);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "score"), heard.end());
    // A prop: the skip button rerolls the offered faces and spends the prop.
    Tap(b->propButtons[1].PictureRenderer()->transform()->position());
    EXPECT_EQ(PreferencesMgr::Instance()->GetProps()[PropType::Skip], 0);
    EXPECT_EQ(b->propButtons[1].CountText(), "0");
    EXPECT_NE(b->propButtons[1].State(), 0) << "a spent prop shows a mark instead of the count";
    // The running game is saved.
    auto saved = json::Json::parse(PrefsUtil::ReadString(GpPlaySys::PrefsKey));
    EXPECT_EQ(saved["score"].get<int>(), w->playSys.GetScore());
    // Game over: the last hole filled.
    w->playSys.SetData(MakeGame(w->playSys.Config(), {"12121", "21212", "12121", "21212", "1.121"},
                                {"3", "34", "56"}));
    Frame();
    Drag(w, 0, b->CellWorldPosition(1, 0));
    EXPECT_TRUE(w->playSys.IsGameOver());
    // Six seconds at 60 frames a second leave room for the 2.6 s ending and for the dialog
    // message.
    for (int i = 0; i < 6 * 60; ++i) Frame();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "over-start"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "over-ui"), heard.end());
    // The same ending once more needs no new renderer: they all come back from the pools.
    const size_t afterGame = w->dicesEny->PooledCount();
    EXPECT_GT(afterGame, pooled);
    w->playSys.SetData(MakeGame(w->playSys.Config(), {"12121", "21212", "12121", "21212", "1.121"},
                                {"3", "34", "56"}));
    Frame();
    Drag(w, 0, b->CellWorldPosition(1, 0));
    for (int i = 0; i < 6 * 60; ++i) Frame();
    // Unlike the earlier test, which calls the sequence directly, this ending started from a drop,
    // so the renderers used for the placement must come back as well.
    EXPECT_EQ(w->dicesEny->PooledCount(), afterGame);
}

}  // namespace
}  // namespace pelorim::test
