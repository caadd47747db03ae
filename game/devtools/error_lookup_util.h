// ErrorLookupUtil: looks an error up, by opening a JSON-viewer page with an object's JSON on the
// clipboard, or by opening web searches for an exception's message. Development builds only.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "framework/core/json_util.h"
#include "game/devtools/debug_util.h"
#include "game/devtools/dev_build.h"

namespace pelorim {

// The sites, per engine (a developer may point them elsewhere). Each search prefix ends with its
// query key and "=".
struct ErrorLookupSettings {
    std::string jsonViewerUrl = "https://jsonviewer.pelorim.invalid/";
    std::string questionSiteSearch = "https://stackoverflow.com/search?q=";
    std::string webSearch = "https://www.google.com/search?q=";
    std::string engineQuestionSearch = "https://answers.engine.pelorim.invalid/search.html?q=";
    std::string chineseWebSearch =
        "https://www.baidu.com/s?ie=utf-8&f=8&rsv_bp=1&ch=&tn=baiduerr&bar=&wd=";

    static ErrorLookupSettings& Current();
};

struct ErrorLookupUtil {
    // Puts the object's compact JSON on the clipboard, then opens the viewer page.
    template <class T>
    static void OpenJsonViewer(const T& value) {
        if (!AllowDeveloperTool("[ErrorLookupUtil]", "OpenJsonViewer")) return;
        DebugUtil::CopyToClipboard(JsonUtil::ToJson(value));
        OpenUrl(ErrorLookupSettings::Current().jsonViewerUrl);
    }
    // Opens the four searches for the exception's message, which is URL-encoded first.
    static void SearchException(const std::exception& e);
    // The four search addresses for a message, in order.
    static std::vector<std::string> SearchUrls(const std::string& message);
    // Percent-encoding of everything but the unreserved characters of a URL.
    static std::string UrlEncode(const std::string& text);

  private:
    static void OpenUrl(const std::string& url);
};

}  // namespace pelorim
