/*
 * Tests a component that turns its object by half-turns with rests between them, and the base
 * class of item views. The spinner test moves frame time on in small steps and reads the angle at
 * chosen moments. The item test uses a view that counts the hooks its base calls.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/ui_widgets.h"
#include "game/shell/base_item_view.h"
#include "game/shell/rotate_anim.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class ShellPieces : public test::FrameworkTest {
  protected:
    // The margin of 1e-4 absorbs the rounding that builds up in t, which could otherwise add a
    // frame. For 1.1 s the loop makes 22 steps.
    void Seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += 0.05f) Frame(0.05f);
    }
    // Folds the angle to about -180 to 180, so 270 reads as -90. The extra half degree leaves a
    // half-turn that came out as 180.01 alone. A half-turn may have either sign, so callers
    // compare its absolute value.
    static float Z(engine::GameObject* obj) {
        float z = obj->transform()->localEulerAngles().z;
        while (z > 180.5f) z -= 360;
        while (z < -180.5f) z += 360;
        return z;
    }
};

TEST_F(ShellPieces, RotateAnimTurnsHalfATurnEveryFiveSeconds) {
    engine::Tweens::Init();
    auto* obj = engine::GameObject::Create("spinner");
    obj->AddComponent<RotateAnim>();
    Seconds(4.9f);
    EXPECT_NEAR(Z(obj), 0, 0.01f);
    Seconds(1.1f);  // 6 s: half-way through the first turn
    // The turn goes towards negative angles and runs from 5 s to 7 s.
    EXPECT_LT(Z(obj), -1.0f);
    EXPECT_GT(Z(obj), -179.0f);
    Seconds(1.1f);  // 7.1 s: the first turn is over
    EXPECT_NEAR(std::abs(Z(obj)), 180, 0.01f);
    Seconds(2.8f);  // 9.9 s: still standing
    EXPECT_NEAR(std::abs(Z(obj)), 180, 0.01f);
    // The second turn starts at 10 s, five seconds after the first one started, not after it
    // ended.
    Seconds(1.1f);  // 11 s: the next half-turn is on its way
    EXPECT_GT(std::abs(Z(obj)), 1.0f);
    EXPECT_LT(std::abs(Z(obj)), 179.0f);
}

class CountingItem final : public BaseItemView<engine::ui::UiButton> {
  public:
    explicit CountingItem(engine::ui::UiObject* component) : BaseItemView(component) {
        // Called from the derived constructor because virtual calls made while the base is being
        // built would not reach the overrides below. The members already have their initial values
        // here, so the hooks' results are kept.
        Construct();
    }
    void BindComponent() override { bound = component != nullptr; }
    void AddListeners() override { ++listened; }
    void Refresh() override { ++refreshed; }
    bool bound = false;
    int listened = 0;
    int refreshed = 0;
};

TEST_F(ShellPieces, AnItemViewBindsInitsAndRefreshesOnEverySetData) {
    auto button = std::make_shared<engine::ui::UiButton>();
    CountingItem item(button.get());
    EXPECT_TRUE(item.bound);
    EXPECT_EQ(item.listened, 1);
    EXPECT_EQ(item.refreshed, 0);
    item.SetData(std::string("row"));
    // The same value again still refreshes, as the count of 2 shows: new data is not compared with
    // the old.
    item.SetData(std::string("row"));
    EXPECT_EQ(item.refreshed, 2);
    EXPECT_EQ(std::any_cast<std::string>(item.data), "row");

    // A component of another class leaves the typed component null.
    auto text = std::make_shared<engine::ui::UiTextField>();
    CountingItem wrong(text.get());
    EXPECT_EQ(wrong.component, nullptr);
    EXPECT_FALSE(wrong.bound);
}

}  // namespace
}  // namespace pelorim
