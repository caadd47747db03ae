// How a login reply's account sections reach InfoModel. The game's account-info controller
// installs its own merge (it tests the raw reply for the keys it copies and announces what
// changed); the reply's top-level personal section is taken before it runs. Until one is
// installed the login takes the reply's basic and personal sections as they are and the extra
// sections that are present. The installed merge belongs to the engine.
#pragma once

#include <functional>

#include "framework/net/protocol/proto_messages.gen.h"

namespace pelorim {

class InfoModel;

class LoginInfoMerge {
  public:
    using Merge = std::function<void(InfoModel&, const proto::S2C_reg_login&)>;

    // An empty function puts the plain merge back.
    static void Install(Merge merge);
    static void Run(InfoModel& model, const proto::S2C_reg_login& reply);
    // The merge used while none is installed.
    static void Plain(InfoModel& model, const proto::S2C_reg_login& reply);
};

}  // namespace pelorim
