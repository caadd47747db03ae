/*
 * Runs the base class's step first in each lifecycle method, then the board's.
 */
#include "game/app/gp_mgr_entry.h"

namespace pelorim {

void GpMgrEntry::Construct() {
    BaseMonoMgr::Construct();
    gameObject()->set_name("GpMgr");
}

void GpMgrEntry::Init() {
    BaseMonoMgr::Init();
    GpWorldServices services;
    // The services point at this entry's own members, which are declared before board_ and
    // therefore outlive it.
    services.draws = &draws_;
    services.player = &player_;
    services.configFromTables = true;
    board_ = std::make_unique<GpMgr>(std::move(services));
    board_->Init();
}

void GpMgrEntry::DisposeBefore() {
    BaseMonoMgr::DisposeBefore();
    if (board_) board_->DisposeBefore();
    board_.reset();
}

}  // namespace pelorim
