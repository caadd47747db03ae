// The board manager's entry in the manager list: an engine-object manager named "GpMgr" that
// holds the board manager with the game's services (the shared random source, the account's
// gifts switch and the compiled board configuration), starts it at Init and lets it go at
// DisposeBefore.
#pragma once

#include <memory>

#include "framework/core/mgr.h"
#include "game/board/board_draws.h"
#include "game/board/board_player.h"
#include "game/board_world/gp_world.h"

namespace pelorim {

class GpMgrEntry final : public BaseMonoMgr<GpMgrEntry> {
  public:
    // The object goes by the manager's name in the list.
    void Construct() override;
    void Init() override;
    void DisposeBefore() override;
    // Null before Init and after DisposeBefore.
    GpMgr* Board() const { return board_.get(); }

  private:
    RandomBoardDraws draws_;
    PlayerBoardPlayer player_;
    std::unique_ptr<GpMgr> board_;
};

}  // namespace pelorim
