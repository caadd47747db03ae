// The models and controllers of a logged-in session, registered together wherever one is needed
// (the desktop host, the session tests). The reconnect and the offline mode can be left out.
#pragma once

namespace pelorim {

class ModuleMgr;

struct LoginModules {
    bool reconnect = true;
    bool weakNetwork = false;

    void Register(ModuleMgr& mm) const;
};

}  // namespace pelorim
