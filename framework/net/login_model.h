// The login reply the program holds after an accepted login, and the small record of the
// optional update prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "framework/net/protocol/proto_records.gen.h"
#include "framework/ui/base_model.h"

namespace pelorim {

class LoginModel final : public BaseModel {
  public:
    static constexpr const char* Name = "LoginModel";

    // The data record of the last accepted reply.
    std::optional<proto::S2C_reg_login_data> loginData;
    // Local Unix seconds when that reply was accepted.
    int32_t loginTime = 0;
    bool isNewUser = false;
    int32_t loginDays = 0;
    int32_t loginCnt = 0;

    // The reply's conf.modules_conf.enable_funs; true while any of them is missing.
    bool IsModulesEnabled() const {
        if (!loginData || !loginData->conf || !loginData->conf->modules_conf) return true;
        return loginData->conf->modules_conf->enable_funs;
    }

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

// What the optional update prompt is opened with.
struct ApkUpdateRequest {
    proto::Update update;
    // Runs when the player dismisses the prompt.
    std::function<void()> onClose;
};

}  // namespace pelorim
