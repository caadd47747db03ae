// What the ad facade (ChannelMgr, which knows nothing of the game) takes from the game: the share
// texts of the application table. The application's set-up installs them once.
#pragma once

namespace pelorim {

class AdFacadeHooks {
  public:
    // Installs the share-text source: read from the application table at each share.
    static void Install();
};

}  // namespace pelorim
