/*
 * Finds icon URLs by trying two UI packages in a fixed order, with a default picture for unknown
 * flags.
 */
#include "game/lobby/session_common_icon_url.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/ui_package.h"

namespace pelorim {

std::optional<std::string> CommonIconUrl::GetIconUrl(const std::string& iconName) const {
    for (const char* package : {ModulePackage, CommonPackage}) {
        std::string url = engine::ui::UiPackage::GetItemURL(package, iconName);
        // An empty URL counts as not found, so the next package is tried.
        if (!url.empty()) return url;
    }
    return std::nullopt;
}

std::optional<std::string> CommonIconUrl::GetNationFlagUrl(const std::string& countryCode) const {
    std::string lower = countryCode;
    // "US" becomes "nation_us". The unsigned char parameter matters: std::tolower is undefined for
    // negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (auto url = GetIconUrl("nation_" + lower)) return url;
    // Still none if the default icon is missing too.
    return GetIconUrl("nation_default");
}

}  // namespace pelorim
