// Ties the publisher SDK to the game's life: starts it when the launch stage has switched in,
// asks for unconsumed purchased items after every repeated login, and reports the gifts switch as
// publisher custom events ("gifts_switch", and "gifts_switch_open_duration" while it is on). All
// of it only when the active channel is the publisher's ("Talvero"); with any other channel the
// controller listens to nothing. Main thread only.
#pragma once

#include <any>

#include "framework/ui/base_ctrl.h"

namespace pelorim {

class InfoModel;

class TalveroSDKCtrl final : public BaseCtrl {
  public:
    static constexpr const char* ChannelName = "Talvero";

    static TalveroSDKCtrl* Instance();

    // The account info's gifts switch; false without the model, its data or its basic section.
    bool IsGiftsSwitchOn();
    void SendGiftsSwitchEvents();
    void OnStageSwitched(int32_t stageId);

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    InfoModel* infoModel_ = nullptr;
};

}  // namespace pelorim
