/*
 * Tests helpers for touch queries, press animation, drag and drop, item loading, tweens, sounds
 * and coordinate conversion in the UI toolkit. The fixture puts a small panel on the root, and the
 * tests play the user's part by setting touch targets or sending touches and drops through the
 * stage. The stage, the root and the toolkit configuration are reached through global accessors,
 * so the helpers and the tests work on the same instances.
 */
#include "framework/components/ui_util.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/ui/ui_package.h"
#include "engine/ui/ui_stage.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using namespace engine::ui;
using pelorim::test::FrameworkTest;

namespace {

// The panel owns its children, so the raw button and graph pointers are valid as long as `panel_`
// keeps them.
class UIHelpers : public FrameworkTest {
  protected:
    // A view on the root: "panel" holding a "btn" button and a "holder" graph.
    void SetUp() override {
        FrameworkTest::SetUp();
        panel_ = std::make_shared<UiComponent>();
        panel_->name = "panel";
        auto button = std::make_shared<UiButton>();
        button->name = "btn";
        button_ = button.get();
        panel_->AddChild(button);
        auto graph = std::make_shared<UiGraph>();
        graph->name = "holder";
        graph_ = graph.get();
        panel_->AddChild(graph);
        UiRoot::inst().AddChild(panel_);
    }
    std::shared_ptr<UiComponent> panel_;
    UiButton* button_ = nullptr;
    UiGraph* graph_ = nullptr;
};

// The rows mark the borders between the queries. Touching the bare root counts as being on the UI,
// yet also as free of it. The names passed to IsTouchFreeOfUI are exceptions, so the button blocks
// the empty list but not {"btn"}. A touch on nothing passes the "only on" test too.
TEST_F(UIHelpers, TouchTestsFindTheToolkitObjectUnderTheTouch) {
    UiStage& stage = UiStage::inst();
    auto* hero = engine::GameObject::Create("hero");
    UIUtil::HostObject(graph_, hero);
    struct Case {
        const char* what;
        DisplayObject* target;
        bool onUI, freeOfAll, freeOfBtn, onNamedBtn, onlyOnHero;
    };
    const Case cases[] = {
        {"nothing", nullptr, false, true, true, false, true},
        {"the stage", &stage, false, true, true, false, false},
        {"the bare root", UiRoot::inst().displayObject(), true, true, true, false, false},
        {"the button", button_->displayObject(), true, false, true, true, false},
        {"the hosted object", graph_->nativeObject(), true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.SetTouchTarget(c.target);
        EXPECT_EQ(UIUtil::IsTouchOnUI(), c.onUI);
        EXPECT_EQ(UIUtil::IsTouchFreeOfUI({}), c.freeOfAll);
        EXPECT_EQ(UIUtil::IsTouchFreeOfUI({"btn"}), c.freeOfBtn);
        EXPECT_EQ(UIUtil::IsTouchOnNamed("btn"), c.onNamedBtn);
        EXPECT_EQ(UIUtil::IsTouchOnlyOn({}, nullptr, hero), c.onlyOnHero);
    }
    // Hosting has scaled the object to 100 on each axis.
    EXPECT_EQ(hero->transform()->localScale(), engine::Vector3(100, 100, 100));
}

// The press multiplies the button's own scale by 0.9, so (1, 2) becomes (0.9, 1.8). Uneven values
// would expose a helper that sets or restores one fixed scale for both axes.
TEST_F(UIHelpers, PressScaleShrinksWhilePressedAndRestoresOnReleaseAnywhere) {
    button_->SetScale(1, 2);
    UIUtil::SetClickScaleAnim(button_);
    UiStage& stage = UiStage::inst();
    stage.BeginTouch(3, button_->displayObject());
    EXPECT_FLOAT_EQ(button_->scaleX(), 0.9f);
    EXPECT_FLOAT_EQ(button_->scaleY(), 1.8f);
    stage.EndTouch(3, button_->displayObject());
    EXPECT_FLOAT_EQ(button_->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button_->scaleY(), 2.0f);

    stage.BeginTouch(4, button_->displayObject());
    // The release lands on another object, so the button hears of it only by monitoring the touch.
    // Without that it would stay shrunk. The monitor has to be gone afterwards.
    stage.EndTouch(4, graph_->displayObject());  // the finger slid off the button
    EXPECT_FLOAT_EQ(button_->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button_->scaleY(), 2.0f);
    EXPECT_FALSE(stage.IsTouchMonitoring(button_));
}

// A drop counts only if its data is a DropAction; the plain 42 is ignored. The action receives the
// parameter given to SetDrop, or the target itself if there was none.
TEST_F(UIHelpers, DropsRunOnlyDropActionsWithTheTargetOrTheGivenParameter) {
    std::vector<std::any> got;
    auto action = std::make_shared<DropAction>([&](const std::any& a) { got.push_back(a); });
    UIUtil::SetDrop(panel_.get());
    UIUtil::SetDrop(button_, std::any(std::string("slot-3")));
    UiStage::inst().Drop(panel_.get(), std::any(42));
    EXPECT_TRUE(got.empty());
    UiStage::inst().Drop(panel_.get(), std::any(action));
    UiStage::inst().Drop(button_, std::any(action));
    ASSERT_EQ(got.size(), 2u);
    // any_cast matches the exact type, so the target has to be handed over as a UiComponent
    // pointer.
    EXPECT_EQ(std::any_cast<UiComponent*>(got[0]), panel_.get());
    EXPECT_EQ(std::any_cast<std::string>(got[1]), "slot-3");
}

TEST_F(UIHelpers, LoadItemLeavesTheLoaderAloneForAnUnknownItem) {
    UiPackage* pkg = UiPackage::AddPackage("A000_common", "pk01");
    pkg->AddItem("icon_coin", nullptr, "coin-data");
    auto loader = std::make_shared<UiLoader>();
    EXPECT_EQ(UIUtil::LoadItem(loader.get(), "A000_common", "icon_none"), "");
    EXPECT_EQ(loader->url(), "");
    std::string url = UIUtil::LoadItem(loader.get(), "A000_common", "icon_coin");
    // The URL joins the package id "pk01" and the item's id "0" behind the scheme.
    EXPECT_EQ(url, "ui://pk010");
    EXPECT_EQ(loader->url(), url);
    ASSERT_NE(loader->content(), nullptr);
    EXPECT_EQ(UIUtil::GetUserData(dynamic_cast<UiComponent*>(loader->content())), "coin-data");
}

// The scale drops to 0.9 at once, before a frame has run. With the time scale at 0, the three
// frames of 0.1 s can finish the tween only because it was told to ignore the scale.
TEST_F(UIHelpers, PopInGrowsFromNinetyPercentToFullSizeInAThirdOfASecond) {
    auto tween = UIUtil::PlayPopIn(panel_.get());
    EXPECT_FLOAT_EQ(panel_->scaleX(), 0.9f);
    EXPECT_EQ(tween->ease(), engine::Ease::OutBack);
    UIUtil::SetIgnoreTimeScale(tween, true);
    engine::Time::set_timeScale(0);
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(panel_->scaleX(), 1.0f);
    EXPECT_TRUE(tween->IsComplete());
}

// Each condition is taken away in turn while the play log is counted: first no clip, then a clip
// object without loaded audio, later zero volume and disabled sound. Just the one complete setup
// adds an entry.
TEST_F(UIHelpers, ButtonSoundNeedsALoadedClipAnAudioPlayerAndVolume) {
    auto& config = ToolkitConfig::Get();
    UiStage& stage = UiStage::inst();
    auto plays = [] { return engine::AudioLibrary::Log().size(); };
    UIUtil::PlayButtonSound();
    config.buttonSound = std::make_shared<NAudioClip>();
    stage.EnableSound();
    UIUtil::PlayButtonSound();
    EXPECT_EQ(plays(), 0u);
    config.buttonSound->nativeClip = engine::AudioLibrary::Register("Audio/ui_ButtonDefault");
    config.buttonSoundVolumeScale = 0.5f;
    stage.set_soundVolume(0.8f);
    UIUtil::PlayButtonSound();
    ASSERT_EQ(plays(), 1u);
    // The two volumes are multiplied: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(engine::AudioLibrary::Log()[0].volume, 0.4f);
    stage.set_soundVolume(0);
    UIUtil::PlayButtonSound();
    stage.set_soundVolume(1);
    stage.DisableSound();
    UIUtil::PlayButtonSound();
    EXPECT_EQ(plays(), 1u);
}

// Setting the handler twice keeps only the latest, so a caller can set it again on a reused
// component without piling up calls.
TEST_F(UIHelpers, RemovedFromStageHandlerIsReplacedNotAdded) {
    int first = 0, second = 0;
    auto child = std::make_shared<UiComponent>();
    panel_->AddChild(child);
    UIUtil::SetOnRemovedFromStage(child.get(), [&](EventContext&) { ++first; });
    UIUtil::SetOnRemovedFromStage(child.get(), [&](EventContext&) { ++second; });
    panel_->RemoveChild(child.get());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace

namespace {

// Screen y grows upwards and root y downwards, so y is subtracted from the screen height before
// both axes are divided by the content scale. With a factor of 2, a point 100 pixels below the top
// edge gets y = 50.
TEST_F(UIHelpers, WorldPositionsMapToTheRootWithTheOriginAtTheTopLeft) {
    auto* hero = engine::GameObject::Create("hero");
    hero->transform()->set_position({1, 2, 10});
    EXPECT_EQ(UIUtil::WorldToUIPosition(hero), engine::Vector2(0, 0));  // no main camera
    auto* camObj = engine::GameObject::Create("Main Camera");
    // The camera is found by this tag. It appears after the first call returned (0, 0), so that
    // miss must not be remembered.
    camObj->set_tag("MainCamera");
    auto* camera = camObj->AddComponent<engine::Camera>();
    camera->set_orthographic(true);
    UiRoot::inst().contentScaleFactor = 2;
    engine::Vector3 screen = camera->WorldToScreenPoint({1, 2, 10});
    engine::Vector2 ui = UIUtil::WorldToUIPosition(hero);
    EXPECT_FLOAT_EQ(ui.x, screen.x / 2);
    EXPECT_FLOAT_EQ(ui.y, (static_cast<float>(engine::Screen::height()) - screen.y) / 2);
}

}  // namespace
