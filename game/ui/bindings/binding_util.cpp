/*
 * Writes the error line for a child of the wrong kind; BindChild calls it when its cast fails,
 * then returns null.
 */
#include "game/ui/bindings/binding_util.h"

#include "framework/core/log_util.h"

namespace pelorim {

void LogWrongChildKind(std::string_view bindingName, int index, std::string_view kindName,
                       const engine::ui::UiComponent& self) {
    LogUtil::LogErrorFormat("[{0}]Child {1} of {2} is not a {3}", bindingName, index, self.name,
                            kindName);
}

}  // namespace pelorim
