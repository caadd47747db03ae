// The ordered list of managers with their life cycle. The game registers its managers in a fixed
// order and calls StartUp once; the application object disposes them at quit and restart.
// Exceptions of a manager's step are not caught: they end the pass and reach the caller.
// The list must not change while StartUp or DisposeAll walks it.
#pragma once

#include <vector>

#include "framework/core/mgr.h"

namespace pelorim {

class GlobalMgr : public Singleton<GlobalMgr> {
  public:
    // Appends the manager unless the list already holds that same object.
    void AddMgr(IMgr* mgr);
    const std::vector<IMgr*>& Managers() const { return managers_; }

    // Logs "[GlobalMgr]StartUp Start"; Init of every manager, then StartUp of every manager, in
    // list order; the module start; AppMsg StartUpDone; logs "[GlobalMgr]StartUp End".
    void StartUp();
    // DisposeBefore of every manager, then Dispose of every manager; destroys "[MonoManager]"
    // with every engine-object manager under it; empties the list.
    void DisposeAll();
    // Forgets the instance and empties the list.
    void Dispose() override;

  private:
    std::vector<IMgr*> managers_;
};

}  // namespace pelorim
