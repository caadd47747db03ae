// Null-safe setters for a screen's widgets: a component that a package lacks (an older package,
// a view built without it) is skipped instead of dereferenced.
#pragma once

#include <string>

#include "engine/ui/ui_widgets.h"

namespace pelorim {

inline void SetText(engine::ui::UiTextField* field, const std::string& text) {
    if (field) field->text = text;
}

// A button that cannot be used now is drawn grey and takes no touches; both go together.
inline void SetButtonEnabled(engine::ui::UiButton* button, bool enabled) {
    if (!button) return;
    button->set_touchable(enabled);
    button->grayed = !enabled;
}

inline void SetPage(engine::ui::UiController* controller, int page) {
    if (controller) controller->set_selectedIndex(page);
}

}  // namespace pelorim
