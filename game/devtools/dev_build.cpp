#include "game/devtools/dev_build.h"

#include "framework/core/log_util.h"
#include "framework/net/channel.h"

namespace pelorim {

bool IsDevelopmentBuild() {
    return Channel::Current().buildType() == BuildType::Debug;
}

bool AllowDeveloperTool(std::string_view tag, std::string_view what) {
    if (IsDevelopmentBuild()) return true;
    LogUtil::LogWarningFormat("{0}Refused outside a development build: {1}", tag, what);
    return false;
}

}  // namespace pelorim
