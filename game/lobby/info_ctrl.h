// The account information of the server in one place: every login reply and every S2C_info
// reply, whoever asked for it, is merged into InfoModel section by section, before the asking
// feature's own listener runs. For the account basics a field is copied only when the raw reply
// names it, so a number the server left out is never taken as zero. After a merge the controller
// announces what changed and ends with CtrlMsg::InfoMerged. It also records the invitation state
// of an S2C_invited reply and uploads the push token when start-up ends. Main thread only.
#pragma once

#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

class InfoModel;
class LoginModel;

class InfoCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "InfoCtrl";

    // The controller between its Init and its Dispose; null otherwise.
    static InfoCtrl* Instance();

    // Merges the account sections of a login reply (installed as the login's merge at Init).
    void MergeLoginInfo(const proto::S2C_reg_login& reply);
    void OnInfo(const NetMessage& message);
    void OnInvited(const NetMessage& message);
    // Sends the channel's push token (also an empty one) with C2S_set_personal.
    void UploadPushToken();

    InfoModel* infoModel() const { return infoModel_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddNetListener() override;

  private:
    // The basics of a reply: the decoded record and the raw object that says which keys came.
    void MergeBasic(const proto::Basic& basic, const json::Json& rawBasic, bool announceSpecCoin);

    InfoModel* infoModel_ = nullptr;
    LoginModel* loginModel_ = nullptr;
};

}  // namespace pelorim
