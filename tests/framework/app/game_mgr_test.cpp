/*
 * Checks how GameMgr pauses the game and moves it between stages. Pausing sets the engine's time
 * scale to zero, raises the shared IsPause flag in OnlineState and sends a message; resuming
 * undoes all three, using the scale remembered by the pause. For the stages, GameMgr relies on
 * SceneMgr, where the test registers small counting states before InitialMain is called.
 */
#include "framework/app/game_mgr.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/ui/scene_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

class GamePause : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        for (uint32_t id : {AppMsg::GamePaused, AppMsg::GameResumed})
            AppMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(this, [this, id](std::any) { messages.push_back(id); }));
    }
    std::vector<uint32_t> messages;
};

TEST_F(GamePause, PauseStopsTimeAndResumeRestoresTheScaleInForceBefore) {
    // Half speed instead of the usual 1 shows that Resume brings back the remembered scale and
    // does not simply reset it.
    engine::Time::set_timeScale(0.5f);
    GameMgr* game = GameMgr::Instance();
    game->Pause();
    EXPECT_TRUE(game->IsPause());
    EXPECT_TRUE(OnlineState().IsPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    game->Resume();
    EXPECT_FALSE(game->IsPause());
    EXPECT_FALSE(OnlineState().IsPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(messages, (std::vector<uint32_t>{AppMsg::GamePaused, AppMsg::GameResumed}));
    EXPECT_TRUE(log_.Contains("[GameMgr]Pause"));
    EXPECT_TRUE(log_.Contains("[GameMgr]Resume"));
}

TEST_F(GamePause, ASecondPauseAndAResumeWhileRunningAreIgnored) {
    engine::Time::set_timeScale(0.5f);
    GameMgr* game = GameMgr::Instance();
    // Nothing is paused yet, so this must neither touch the scale nor send GameResumed.
    game->Resume();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    game->Pause();
    // Were this call to remember the scale again, it would store 0, and Resume would leave time
    // standing still.
    game->Pause();
    game->Resume();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(messages, (std::vector<uint32_t>{AppMsg::GamePaused, AppMsg::GameResumed}));
}

// One id serves as both state id and preload id. The null loader means that the stage brings no
// assets of its own, so only the entries count.
class CountingStage : public BaseAppState {
  public:
    explicit CountingStage(int32_t id) : id_(id) {}
    int32_t StateId() const override { return id_; }
    int32_t PreloadId() const override { return id_; }
    AssetLoader* GetAssetLoader() override { return nullptr; }
    void Dispose() override {}
    int enters = 0;

  protected:
    void OnEnter() override { ++enters; }
    void OnExit() override {}
    void OnSwitchSceneComplete(const std::any&) override {}

  private:
    int32_t id_;
};

TEST_F(GamePause, InitialMainEntersStageZeroAndEnterMainSwitchesBackToIt) {
    MakeSingletonRoot();
    auto main = std::make_shared<CountingStage>(0);
    auto lobby = std::make_shared<CountingStage>(1);
    SceneMgr::Instance()->AddScene(main);
    SceneMgr::Instance()->AddScene(lobby);
    GameMgr* game = GameMgr::Instance();
    game->InitialMain();
    EXPECT_TRUE(log_.Contains("[GameMgr]InitialMain"));
    EXPECT_EQ(main->enters, 1);
    // Stage 0 has to be left first, so that EnterMain makes a real switch and the count goes from
    // 1 to 2.
    SceneMgr::Instance()->SwitchScene(1);
    game->EnterMain();
    EXPECT_TRUE(log_.Contains("[GameMgr]EnterMain"));
    EXPECT_EQ(main->enters, 2);
    EXPECT_TRUE(SceneMgr::Instance()->IsCurrentScene(0));
}

}  // namespace
