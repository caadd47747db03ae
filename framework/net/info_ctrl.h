// The account-info controller's merge of a login reply into InfoModel: the extra account
// sections the login asked for (the reply's basic and personal sections are already in place).
#pragma once

#include "framework/net/protocol/proto_messages.gen.h"

namespace pelorim {

class InfoModel;

class InfoCtrl {
  public:
    static void MergeLoginInfo(InfoModel& model, const proto::S2C_reg_login& reply);
};

}  // namespace pelorim
