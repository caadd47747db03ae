// Choosing the display language from the device's language code.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelorim {

struct LanguageUtil {
    // The supported form of the code ("-" read as "_"; also its "@" form), or nullopt. Logs the
    // success or failure line.
    static std::optional<std::string> MatchLanguage(const std::string& code,
                                                    const std::vector<std::string>& supported);
    // Tries the channel's answer, its first two "_" parts (for three or more), its short code and
    // AppConst().CurLanguage; AppConst().CurLanguage when nothing matches. Never fails.
    static std::string GetLanguage(const std::vector<std::string>& supported,
                                   const std::optional<std::string>& channelLang);
    // With the channel's "lang" answer (none while no channel answers: AppConst().CurLanguage).
    static std::string GetLanguage(const std::vector<std::string>& supported);
    // The channel's "lang" answer, installed where the platform bridge starts.
    using ChannelLanguage = std::function<std::string()>;
    static void SetChannelLanguage(ChannelLanguage answer);
    // The answer with "-" read as "_", cut before its first "_".
    static std::optional<std::string> ShortCode(const std::optional<std::string>& channelLang);
};

}  // namespace pelorim
