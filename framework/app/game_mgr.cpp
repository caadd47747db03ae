/*
 * Passes the game-level commands on to the scene manager and the application facade, and holds the
 * pause state. Pause and Resume undo each other step by step: own flag, session flag, message,
 * audio, time scale.
 */
#include "framework/app/game_mgr.h"

#include "framework/app/app_facade.h"
#include "framework/components/audio_mgr.h"
#include "framework/components/time_scale_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/ui/scene_mgr.h"

namespace pelorim {

void GameMgr::InitialMain() {
    LogUtil::Log("[GameMgr]InitialMain");
    SceneMgr::Instance()->InitialMain({});
}

void GameMgr::EnterMain() {
    LogUtil::Log("[GameMgr]EnterMain");
    SceneMgr::Instance()->SwitchScene(0, {});
}

void GameMgr::Restart() {
    LogUtil::Log("[GameMgr]Restart");
    AppFacade::Restart();
}

void GameMgr::Quit() {
    LogUtil::Log("[GameMgr]Quit");
    AppFacade::Quit();
}

void GameMgr::Pause() {
    LogUtil::Log("[GameMgr]Pause");
    if (isPause_) return;
    // Set before the message goes out, so a listener that calls Pause again stops at the check
    // above.
    isPause_ = true;
    OnlineState().IsPause = true;
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::GamePaused);
    if (AudioMgr* audio = AudioMgr::Existing()) audio->PauseAllSource();
    // Read after the GamePaused listeners ran: a game at 1.5 stores 1.5 here, and Resume sets 1.5
    // again.
    savedTimeScale_ = TimeScaleUtil::GetTimeScale();
    TimeScaleUtil::SetTimeScale(0);
}

void GameMgr::Resume() {
    LogUtil::Log("[GameMgr]Resume");
    if (!isPause_) return;
    isPause_ = false;
    OnlineState().IsPause = false;
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::GameResumed);
    if (AudioMgr* audio = AudioMgr::Existing()) audio->UnPauseAllSource();
    TimeScaleUtil::SetTimeScale(savedTimeScale_);
}

}  // namespace pelorim
