// The invitation data and texts, read from the account info and the login reply at each call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/singleton.h"
#include "framework/net/protocol/proto_records.gen.h"

namespace pelorim {

class InfoModel;
class LoginModel;

class InviteHelper final : public Singleton<InviteHelper> {
  public:
    InviteHelper() = default;

    void Init();

    std::optional<proto::Personal> Personal() const;
    std::optional<proto::InviteWakeup> InviteWakeup() const;
    // The login reply's `conf` section.
    std::optional<proto::Conf> GetConf() const;
    bool IsInvited() const;
    int32_t GetWakeupCount() const;
    int32_t GetInvitedCredit() const;
    // With the gifts switch on a cash amount, otherwise diamonds.
    double GetInviteReward() const;
    std::string GetInviteRewardText() const;
    std::string GetTotalInviteRewardText() const;
    std::string GetInviteCode() const;
    std::string GetShareLink() const;

  private:
    const proto::Conf* Conf() const;

    InfoModel* infoModel_ = nullptr;
    LoginModel* loginModel_ = nullptr;
};

}  // namespace pelorim
