#include "game/app/feature_wiring.h"

#include <utility>

#include "game/board_ui/board_ui_common.h"
#include "game/platform/ad_facade_hooks.h"
#include "game/platform/interstitial_ctrl.h"

namespace pelorim {

void FeatureWiring::Install() {
    AdFacadeHooks::Install();

    DialogServices dialogs;
    dialogs.showInterstitial = [] {
        if (InterstitialCtrl* ads = InterstitialCtrl::Instance()) ads->ShowInterstitial(nullptr);
    };
    DialogServices::Install(std::move(dialogs));
}

}  // namespace pelorim
