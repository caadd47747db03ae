// Item URLs of the common icons: the common module's package first, then the common package.
#pragma once

#include <optional>
#include <string>

#include "framework/core/mgr.h"

namespace pelorim {

class CommonIconUrl final : public BaseMgr<CommonIconUrl> {
  public:
    static constexpr const char* ModulePackage = "A001_commonModule";
    static constexpr const char* CommonPackage = "A000_common";

    CommonIconUrl() = default;
    // None when neither package has the icon.
    std::optional<std::string> GetIconUrl(const std::string& iconName) const;
    // "nation_" and the code in lower case, else "nation_default".
    std::optional<std::string> GetNationFlagUrl(const std::string& countryCode) const;
};

}  // namespace pelorim
