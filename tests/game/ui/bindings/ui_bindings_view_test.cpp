#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/object.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/frame_objects.h"
#include "framework/ui/base_ui_ctrl.h"
#include "framework/ui/ui_mgr.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/no_view_ctrl.h"

namespace pelorim {
namespace {

// A view of "com_pause" that keeps what its bind step saw of the root.
class PauseView : public BaseUI {
  public:
    explicit PauseView(std::string name) : BaseUI(std::move(name)) {}
    G002_pause::com_pause* bound = nullptr;

  protected:
    void OnConfig(UIConfig& config) override {
        config.PackageName = "G002_pause";
        config.AssetName = "com_pause";
        config.Layer = UILayer::Normal;
    }
    void OnBindView() override { bound = dynamic_cast<G002_pause::com_pause*>(RootComponent()); }
};

class UiBindingsInViews : public test::FrameworkTest {};

// The view's root, opened by the UI manager from the package descriptor, is the binding class,
// and the switch buttons inside it come from the common package.
TEST_F(UiBindingsInViews, AnOpenedViewsRootIsItsBindingClass) {
    MakeSingletonRoot();
    auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
    es->AddComponent<EngineEventSystem>();
    es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
    UIPackageDescriptors::Install(eng().resources());
    UIPackageSetup::BindAll();
    UIMgr* mgr = UIMgr::Instance();
    mgr->RegisterCommonPackages({"A000_common"});
    mgr->Init();
    mgr->StartUp();

    test::NoViewCtrl ctrl;
    auto view = BaseUI::Make<PauseView>(&ctrl, "PauseUI");
    view->Open();
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_NE(view->bound, nullptr);
    EXPECT_NE(dynamic_cast<A000_common::btn_settingMusic*>(view->bound->m_child6), nullptr);
    EXPECT_NE(dynamic_cast<A000_common::btn_settingShake*>(view->bound->m_child7), nullptr);
    EXPECT_NE(view->bound->m_child1, nullptr);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
    view->Close();
    Frame();
}

}  // namespace
}  // namespace pelorim
