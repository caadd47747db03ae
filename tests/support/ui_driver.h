// What a test does to a view of the UI toolkit and reads back from it: taps (as the stage
// delivers them), typing into an input, the text of a field, the page of a controller and the
// item count of a list. A missing element fails the test where it is used.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui_object.h"
#include "engine/ui/ui_stage.h"
#include "engine/ui/ui_widgets.h"

namespace pelorim::test {

struct UiDriver {
    static void Click(engine::ui::UiObject* target) {
        ASSERT_NE(target, nullptr);
        engine::ui::UiStage::inst().Tap(target, 0);
    }
    static void Type(engine::ui::UiTextInput* input, const std::string& text) {
        ASSERT_NE(input, nullptr);
        input->SetInput(text);
    }
    static std::string Text(const engine::ui::UiTextField* field) {
        EXPECT_NE(field, nullptr);
        return field ? field->text : std::string("<missing>");
    }
    static int Page(const engine::ui::UiController* controller) {
        EXPECT_NE(controller, nullptr);
        return controller ? controller->selectedIndex() : -1;
    }
    static int Count(const engine::ui::UiList* list) {
        EXPECT_NE(list, nullptr);
        return list ? list->numItems() : -1;
    }
    static bool Visible(const engine::ui::UiObject* target) {
        EXPECT_NE(target, nullptr);
        return target && target->visible();
    }
};

}  // namespace pelorim::test
