// GameMgr: the game-level entry: starts stage 0 at launch, re-enters it on restart, and wraps
// quit, restart, pause and resume.
//
// Pausing announces AppMsg.GamePaused, pauses every audio source and sets the time scale to 0
// after keeping the one in force; resuming announces AppMsg.GameResumed and puts that scale back.
// A pause while paused and a resume while running are ignored, so a second pause never makes 0
// the scale that the resume restores.
#pragma once

#include "framework/core/mgr.h"

namespace pelorim {

class GameMgr : public BaseMgr<GameMgr> {
  public:
    void InitialMain();
    void EnterMain();
    void Restart();
    void Quit();
    void Pause();
    void Resume();
    bool IsPause() const { return isPause_; }
    void SetIsPause(bool paused) { isPause_ = paused; }
    float SavedTimeScale() const { return savedTimeScale_; }

  private:
    bool isPause_ = false;
    float savedTimeScale_ = 1;
};

}  // namespace pelorim
