// Held keys, the keyboard focus and caret of text inputs, and a list's scroll position.
#include <gtest/gtest.h>

#include <memory>

#include "engine/keyboard.h"
#include "engine/ui/ui_stage.h"
#include "engine/ui/ui_widgets.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace engine::ui;
using pelorim::test::EngineTest;

namespace {

class InputState : public EngineTest {};

TEST_F(InputState, AHeldKeyIsDownFromTheNextFrameUntilTheFrameAfterItsRelease) {
    // Hold only queues the key; what IsHeld reports is refreshed by Frame, so a press and a
    // release each show one frame late.
    Keyboard::Hold(HeldKey::Delete);
    EXPECT_FALSE(Keyboard::IsHeld(HeldKey::Delete)) << "not inside the frame it was pressed";
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_TRUE(Keyboard::IsHeld(HeldKey::Delete));
    }
    EXPECT_FALSE(Keyboard::IsHeld(HeldKey::Escape));
    Keyboard::Release(HeldKey::Delete);
    EXPECT_TRUE(Keyboard::IsHeld(HeldKey::Delete)) << "the frame keeps what it read";
    Frame();
    EXPECT_FALSE(Keyboard::IsHeld(HeldKey::Delete));
}

TEST_F(InputState, OneInputHoldsTheFocusAndTheCaretStaysInsideTheText) {
    auto first = std::make_shared<UiTextInput>();
    auto second = std::make_shared<UiTextInput>();
    first->RequestFocus();
    EXPECT_TRUE(first->focused());
    second->RequestFocus();
    EXPECT_FALSE(first->focused());
    EXPECT_TRUE(second->focused());
    // This was the sole owner, so the input is destroyed while it holds the focus, and the stage
    // must then report null.
    second.reset();
    EXPECT_EQ(UiStage::inst().focus(), nullptr) << "a gone input holds no focus";

    first->SetInput("+86 138");
    // Seven characters: "+86", a space and "138".
    EXPECT_EQ(first->caretPosition(), 7) << "typing leaves the caret at the end";
    first->set_caretPosition(3);
    EXPECT_EQ(first->caretPosition(), 3);
    // Assigning the field directly must clamp as well: the caret stood at 3 and the new text has
    // length 2, so it reads 2.
    first->text = "+8";
    EXPECT_EQ(first->caretPosition(), 2) << "a shorter text pulls the caret in";
    // The lower bound is zero, so -4 does not count back from the end.
    first->set_caretPosition(-4);
    EXPECT_EQ(first->caretPosition(), 0);
}

TEST_F(InputState, AListScrollsToNoLessThanItsTop) {
    UiList list;
    EXPECT_FALSE(list.isVirtual());
    list.SetVirtual();
    EXPECT_TRUE(list.isVirtual());
    list.SetScrollPosY(150);
    EXPECT_FLOAT_EQ(list.scrollPosY(), 150);
    // Only the top is a limit here: 150 was kept as given on a list without items, while -20
    // becomes 0.
    list.SetScrollPosY(-20);
    EXPECT_FLOAT_EQ(list.scrollPosY(), 0);
}

}  // namespace
