#include "framework/app/game_mgr.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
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
    game->Resume();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    game->Pause();
    game->Pause();
    game->Resume();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(messages, (std::vector<uint32_t>{AppMsg::GamePaused, AppMsg::GameResumed}));
}

}  // namespace
