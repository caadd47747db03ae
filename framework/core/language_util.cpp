#include "framework/core/language_util.h"

#include <algorithm>

#include "framework/core/app_const.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"

namespace pelorim {

namespace {
LanguageUtil::ChannelLanguage& ChannelAnswer() {
    struct Holder {
        LanguageUtil::ChannelLanguage value{};
    };
    return PerEngine<Holder>().value;
}
std::string Underscored(std::string code) {
    std::replace(code.begin(), code.end(), '-', '_');
    return code;
}
bool Has(const std::vector<std::string>& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
std::vector<std::string> SplitAt(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}
}  // namespace

std::optional<std::string> LanguageUtil::MatchLanguage(const std::string& code,
                                                       const std::vector<std::string>& supported) {
    std::string c = Underscored(code);
    for (const std::string& form : {c, "@" + c}) {
        if (Has(supported, form)) {
            LogUtil::LogFormat("[LanguageUtil]GetLanguage Success: {0}", form);
            return form;
        }
    }
    LogUtil::LogFormat("[LanguageUtil]GetLanguage Failed: {0}", c);
    return std::nullopt;
}

std::optional<std::string> LanguageUtil::ShortCode(const std::optional<std::string>& channelLang) {
    if (!channelLang) return std::nullopt;
    std::string c = Underscored(*channelLang);
    if (const size_t cut = c.find('_'); cut != std::string::npos) c.resize(cut);
    return c;
}

std::string LanguageUtil::GetLanguage(const std::vector<std::string>& supported,
                                      const std::optional<std::string>& channelLang) {
    if (channelLang) {
        if (auto m = MatchLanguage(*channelLang, supported)) return *m;
        auto parts = SplitAt(*channelLang, '_');
        if (parts.size() > 2)
            if (auto m = MatchLanguage(parts[0] + "_" + parts[1], supported)) return *m;
        if (auto m = MatchLanguage(*ShortCode(channelLang), supported)) return *m;
    }
    if (auto m = MatchLanguage(AppConst().CurLanguage, supported)) return *m;
    return AppConst().CurLanguage;
}

std::string LanguageUtil::GetLanguage(const std::vector<std::string>& supported) {
    const ChannelLanguage& answer = ChannelAnswer();
    return GetLanguage(supported, answer ? std::optional<std::string>(answer()) : std::nullopt);
}

void LanguageUtil::SetChannelLanguage(ChannelLanguage answer) {
    ChannelAnswer() = std::move(answer);
}

}  // namespace pelorim
