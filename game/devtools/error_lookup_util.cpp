#include "game/devtools/error_lookup_util.h"

#include <cctype>

#include "engine/application.h"
#include "framework/core/engine_state.h"

namespace pelorim {

ErrorLookupSettings& ErrorLookupSettings::Current() {
    return PerEngine<ErrorLookupSettings>();
}

std::string ErrorLookupUtil::UrlEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::vector<std::string> ErrorLookupUtil::SearchUrls(const std::string& message) {
    const ErrorLookupSettings& s = ErrorLookupSettings::Current();
    // Encoded, so that the message stays the value of the last key whatever it holds.
    const std::string m = UrlEncode(message);
    return {s.questionSiteSearch + m, s.webSearch + m, s.engineQuestionSearch + m,
            s.chineseWebSearch + m};
}

void ErrorLookupUtil::SearchException(const std::exception& e) {
    if (!AllowDeveloperTool("[ErrorLookupUtil]", "SearchException")) return;
    for (const std::string& url : SearchUrls(e.what())) OpenUrl(url);
}

void ErrorLookupUtil::OpenUrl(const std::string& url) {
    engine::Application::OpenURL(url);
}

}  // namespace pelorim
