// The player's account information, one S2C_info_data record for the run. The login puts the
// basic and personal sections of its reply into it; the account-info controller merges the other
// sections and every later S2C_info into the same record. No listeners, storage or behaviour.
#pragma once

#include <optional>

#include "framework/net/protocol/proto_records.gen.h"
#include "framework/ui/base_model.h"

namespace pelorim {

class InfoModel final : public BaseModel {
  public:
    static constexpr const char* Name = "InfoModel";

    // Made empty at OnInit; the object stays the same for the run.
    proto::S2C_info_data infoData;

    const std::optional<proto::Basic>& GetBasic() const { return infoData.basic; }
    const std::optional<proto::Invite>& GetInvite() const { return infoData.invite; }
    const std::optional<proto::InviteWakeup>& GetInviteWakeup() const {
        return infoData.invite_wakeup;
    }

  protected:
    void OnInit() override { infoData = proto::S2C_info_data{}; }
    void OnDispose() override {}
};

}  // namespace pelorim
