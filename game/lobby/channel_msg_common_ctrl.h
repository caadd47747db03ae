// Native events that update the account: a platform sign-in result replaces the profile (keeping
// the phone number the account already had) and is uploaded; a verified phone number is stored and
// uploaded; a rewarded video and a share count towards their tasks. What the native side reports
// is only passed on: the server verifies the sign-in token and the phone number when it gets them,
// and no token or contact detail is written to the log. Main thread only.
#pragma once

#include <any>

#include "framework/ui/base_ctrl.h"

namespace pelorim {

class InfoModel;

class ChannelMsg_CommonCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "ChannelMsg_CommonCtrl";

    void OnUserInfo(const std::any& arg);
    void OnMobileBound(const std::any& arg);
    void OnVideoRewarded(const std::any& arg = {});
    void OnShareSuccess(const std::any& arg = {});
    // C2S_set_personal with the profile fields of the account; false when it did not go out.
    bool UploadPersonal();

  protected:
    void OnInit() override;
    void OnDispose() override { infoModel_ = nullptr; }
    void AddListener() override;

  private:
    InfoModel* infoModel_ = nullptr;
};

}  // namespace pelorim
