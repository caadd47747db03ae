// What the generated binding classes share: taking a child of the component by index as the
// member's kind.
#pragma once

#include <string_view>

#include "engine/ui/ui_object.h"

namespace pelorim {

// Logs that the child at `index` of the binding `bindingName` is not of `kindName`.
void LogWrongChildKind(std::string_view bindingName, int index, std::string_view kindName,
                       const engine::ui::UiComponent& self);

// The child at `index` taken as T. A package whose data does not fit its binding class leaves
// the member null with an error line instead of a member of the wrong kind: an index beyond the
// children is reported by the toolkit's accessor, a child of another kind here.
template <class T>
T* BindChild(const engine::ui::UiComponent& self, int index, std::string_view bindingName,
             std::string_view kindName) {
    engine::ui::UiObject* child = self.ChildAt(index);
    if (!child) return nullptr;
    T* typed = dynamic_cast<T*>(child);
    if (!typed) LogWrongChildKind(bindingName, index, kindName, self);
    return typed;
}

}  // namespace pelorim
