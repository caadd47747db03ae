// The login request and the update prompts of the login reply.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_records.gen.h"

namespace pelorim {

class LoginRequestBuilder {
  public:
    // Fills a new C2S_reg_login data record from the channel's answers, the stored user id and,
    // in text mode, the game-settings hash; `extraNames` (may be null) go after the fixed
    // extra_fields names.
    static void Fill(proto::C2S_reg_login_data& data, const std::vector<std::string>* extraNames);
};

// Opens the update window. The server's update record (its URL and hash included) is only shown
// and handed to the native side by that window; nothing is downloaded or run from it here.
class ApkUpdatePrompt {
  public:
    static void ShowOptional(const proto::Update& update, std::function<void()> onClose);
    static void ShowForced(const proto::Update& update);
    // After the prompt: nothing when online; else the reconnect window, and a new login when the
    // socket is not connected and no login delay runs.
    static void ResumeLogin();
};

}  // namespace pelorim
