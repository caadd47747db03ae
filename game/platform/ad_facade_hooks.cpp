/*
 * Hands ChannelMgr a callback that looks the table up whenever it runs, so Install itself reads no
 * texts and captures nothing.
 */
#include "game/platform/ad_facade_hooks.h"

#include "framework/net/channel_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

void AdFacadeHooks::Install() {
    ChannelMgr::Instance()->SetShareTextSource([] {
        const AppCommonVOStatic* table = AppCommonVOStatic::Instance();
        return ShareTexts{table->ShareContentWhiteList, table->ShareContentBlackList,
                          table->ShareContentPayPalTrial};
    });
}

}  // namespace pelorim
