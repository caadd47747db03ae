/*
 * Drives views, list items and a stage through the framework base classes and compares the order
 * in which their hooks arrive. Each test double appends a word per hook to a list of strings. For
 * views that list belongs to the controller, so it outlives each view and keeps growing over
 * several opens. The controller makes the view on open and drops its reference on close, so a test
 * that looks at a closed view takes its own shared pointer first. Animations end only when a test
 * calls FinishAnimations on the recording UI manager, which makes the moments before and after an
 * animation separately visible.
 */
#include <gtest/gtest.h>

#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/res/dynamic_asset_loader.h"
#include "framework/ui/base_app_state.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"
#include "framework/ui/base_ui_item.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/recording_ui_mgr.h"

using namespace pelorim;
using engine::ui::UiButton;
using engine::ui::UiComponent;
using pelorim::test::FrameworkTest;
using pelorim::test::RecordingUIMgr;

namespace {

using Steps = std::vector<std::string>;

// A view that writes each hook it reaches; `configure` fills its UIConfig.
class StepView : public BaseUI {
  public:
    StepView(Steps* steps, std::function<void(UIConfig&)> configure)
        : BaseUI("StepView"), steps_(steps), configure_(std::move(configure)) {}

  protected:
    void OnConfig(UIConfig& config) override {
        Push("Config");
        // An empty function is allowed and leaves the config at its defaults.
        if (configure_) configure_(config);
    }
    void OnConstruct() override { Push("Construct"); }
    void OnInit() override { Push("Init"); }
    void OnBindView() override { Push("BindView"); }
    void OnOpenBefore(const std::any&) override { Push("OpenBefore"); }
    void OnOpen(const std::any& arg) override {
        // The cast throws for anything but a std::string, so callers wrap the text explicitly;
        // std::any("hello") would hold a const char* and fail here.
        Push(arg.has_value() ? "Open " + std::any_cast<std::string>(arg) : "Open");
    }
    void OnOpenAfter() override { Push("OpenAfter"); }
    void OnClose() override { Push("Close"); }
    void OnCloseAfter() override { Push("CloseAfter"); }
    void OnUIDestroy() override { Push("UIDestroy"); }
    void OnHide() override { Push("Hide"); }
    void OnDisplay(const std::any&) override { Push("Display"); }
    void AddListener() override { Push("AddListener"); }
    void RemoveListener() override { Push("RemoveListener"); }
    void AddNetListener() override { Push("AddNetListener"); }
    void RemoveNetListener() override { Push("RemoveNetListener"); }

  private:
    void Push(std::string s) { steps_->push_back(std::move(s)); }
    Steps* steps_;
    std::function<void(UIConfig&)> configure_;
};

// A view controller without ids: it makes its view on open and drops it on close.
class StepCtrl : public BaseUICtrl {
  public:
    Steps steps;
    std::function<void(UIConfig&)> configure;
    std::shared_ptr<StepView> view;

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void OnOpenUI(const std::any& arg) override {
        // The view gets a pointer to this controller's step list, so it must not run hooks after
        // the controller is gone. The config function is copied at this point; changing
        // `configure` later affects only the next view made.
        if (!view) view = BaseUI::Make<StepView>(this, &steps, configure);
        view->Open(arg);
    }
    void OnCloseUI(const std::any&) override {
        if (view) view->Close();
        // This gives up only the controller's reference. The next open then builds a new StepView,
        // which runs its construction hooks again.
        view.reset();
    }
};

class ViewBases : public FrameworkTest {
  protected:
    // Made after the framework's state has been reset, so that it is the current UI manager.
    void SetUp() override {
        FrameworkTest::SetUp();
        uiMgr_ = std::make_unique<RecordingUIMgr>();
    }
    void TearDown() override {
        // The view goes first, while the UI manager and the framework it was opened in still
        // exist; the rest follows in the reverse order of SetUp.
        ctrl_.view.reset();
        uiMgr_.reset();
        FrameworkTest::TearDown();
    }
    std::unique_ptr<RecordingUIMgr> uiMgr_;
    RecordingUIMgr& ui() { return *uiMgr_; }
    StepCtrl ctrl_;
};

TEST_F(ViewBases, AViewWithAnEmptyConfigOpensPlainAndSkipsTheAfterHooks) {
    ctrl_.Open(std::any(std::string("hello")));
    // A raw pointer is enough because every check on the view comes before Close, where the
    // controller lets go of it.
    StepView* view = ctrl_.view.get();
    ASSERT_NE(view, nullptr);
    const UIConfig& c = view->Config();
    EXPECT_EQ(c.Layer, UILayer::Normal);
    EXPECT_EQ(view->LayerValue(), 2);
    EXPECT_FALSE(c.IsModal || c.IsOpenAnim || c.IsCloseAnim || c.IsUpdate);
    EXPECT_EQ(view->OpenMsgId(), 0u);
    EXPECT_EQ(view->CloseMsgId(), 0u);
    EXPECT_EQ(c.MaskColor, (engine::Color{0, 0, 0, 0.65f}));
    EXPECT_EQ(view->Mask(), nullptr);
    EXPECT_TRUE(view->IsOpen());
    EXPECT_EQ(view->ObjectName(), "(StepView)");
    // With both animation flags off this must add nothing: a stray OpenAfter would show up in the
    // full list below.
    ui().FinishAnimations();
    ctrl_.Close();
    // The whole list is compared, so order matters as well as presence. Config comes after
    // Construct, listeners are added after Open, and they are removed again before Close.
    EXPECT_EQ(ctrl_.steps, (Steps{"Construct", "Config", "Init", "BindView", "OpenBefore",
                                  "Open hello", "AddListener", "AddNetListener", "RemoveListener",
                                  "RemoveNetListener", "Close", "UIDestroy"}));
}

TEST_F(ViewBases, AnimatedViewRunsItsAfterHooksAtTheEndOfEachAnimation) {
    ctrl_.configure = [](UIConfig& c) {
        c.IsOpenAnim = true;
        c.IsCloseAnim = true;
    };
    ctrl_.Open();
    // The copy keeps the view alive past ctrl_.Close(), which resets the controller's pointer.
    auto view = ctrl_.view;
    // Listeners are attached without waiting for the opening animation; only OpenAfter waits for
    // it.
    EXPECT_EQ(ctrl_.steps.back(), "AddNetListener");
    ui().FinishAnimations();
    EXPECT_EQ(ctrl_.steps.back(), "OpenAfter");
    ctrl_.Close();
    EXPECT_EQ(ctrl_.steps.back(), "Close");
    // The view already counts as closed while its closing animation is still running.
    EXPECT_TRUE(view->IsClose());
    ui().FinishAnimations();
    EXPECT_EQ(ctrl_.steps.back(), "UIDestroy");
    // The step before the last one: CloseAfter has to run before UIDestroy, after which the root
    // component is null.
    EXPECT_EQ(*(ctrl_.steps.end() - 2), "CloseAfter");
    EXPECT_EQ(view->RootComponent(), nullptr);
    EXPECT_FALSE(view->IsOpen());
}

TEST_F(ViewBases, ASecondCloseIsIgnored) {
    ctrl_.Open();
    auto view = ctrl_.view;
    // Both calls go to the view itself, because ctrl_.Close() would drop the controller's pointer
    // and the second call would not reach the view. One recorded request shows that the view
    // ignores the repeat.
    view->Close();
    view->Close();
    EXPECT_EQ(std::count(ui().requests.begin(), ui().requests.end(), "Close StepView"), 1);
}

TEST_F(ViewBases, HiddenViewRefusesTouchesUntilDisplayedAgain) {
    ctrl_.Open();
    StepView* view = ctrl_.view.get();
    view->Hide();
    EXPECT_FALSE(view->IsDisplay());
    EXPECT_FALSE(view->RootComponent()->touchable());
    view->Display();
    EXPECT_TRUE(view->IsDisplay());
    EXPECT_TRUE(view->RootComponent()->touchable());
    EXPECT_EQ(ctrl_.steps.back(), "Display");
}

TEST_F(ViewBases, TheLoaderIsMadeOnlyOnRequestAndGoesWithTheView) {
    ctrl_.Open();
    auto quiet = ctrl_.view;
    ctrl_.Close();
    EXPECT_FALSE(quiet->HasDynamicLoader());

    // The first close reset the pointer, so this open makes a fresh view.
    ctrl_.Open();
    auto loading = ctrl_.view;
    // The first call makes the loader and the second returns the same one. HasDynamicLoader only
    // asks, which is why the quiet view above could be checked without creating it.
    EXPECT_EQ(loading->DynamicLoader(), loading->DynamicLoader());
    ctrl_.Close();
    EXPECT_FALSE(loading->HasDynamicLoader());
}

TEST_F(ViewBases, AViewWithoutControllerStaysUnconfigured) {
    // Declared before the view, so it is destroyed after it and the view's pointer stays valid.
    Steps steps;
    auto view = BaseUI::Make<StepView>(nullptr, &steps, nullptr);
    EXPECT_TRUE(steps.empty());
    view->Open();
    EXPECT_TRUE(ui().requests.empty());
}

TEST_F(ViewBases, ModalMaskClickClosesThroughTheController) {
    ctrl_.configure = [](UIConfig& c) {
        c.IsModal = true;
        c.IsClickMaskClose = true;
        c.MaskColor = {0, 0, 0, 0.5f};
    };
    ctrl_.Open();
    auto view = ctrl_.view;
    ASSERT_NE(view->Mask(), nullptr);
    // The mask sits at index 0, ahead of any other child of the root.
    EXPECT_EQ(view->RootComponent()->GetChildAt(0), view->Mask());
    view->Mask()->FireClick();
    // Only OnCloseUI and TearDown clear this pointer, so a null here shows that the click went
    // through the controller and did not just close the view.
    EXPECT_EQ(ctrl_.view, nullptr);
    EXPECT_TRUE(view->IsClose());
    EXPECT_FALSE(ui().IsOpen(view.get()));
}

TEST_F(ViewBases, ButtonClicksAreAddedOnceToEveryNestedButton) {
    ctrl_.Open();
    UiComponent* root = ctrl_.view->RootComponent();
    auto top = std::make_shared<UiButton>();
    auto panel = std::make_shared<UiComponent>();
    auto inner = std::make_shared<UiButton>();
    panel->AddChild(inner);
    root->AddChild(top);
    root->AddChild(panel);
    int clicks = 0;
    auto onClick = [&clicks](engine::ui::EventContext&) { ++clicks; };
    ctrl_.view->AddButtonClick(onClick);
    ctrl_.view->AddButtonClick(onClick);
    top->FireClick();
    inner->FireClick();
    // One click on each of the two buttons gives 2. A handler attached twice would give 4, and a
    // search that missed the nested panel would give 1.
    EXPECT_EQ(clicks, 2);
}

TEST_F(ViewBases, SubViewsDefaultToTheViewsPackageAndCloseWithIt) {
    ctrl_.configure = [](UIConfig& c) { c.PackageName = "G001_main"; };
    ctrl_.Open();
    auto view = ctrl_.view;
    // The empty package argument falls back to the PackageName set in the config.
    auto record = view->OpenSubUI("InfoPanel", "", "com_info");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->packageName, "G001_main");
    EXPECT_EQ(view->SubUIs().size(), 1u);
    ctrl_.Close();
    EXPECT_TRUE(view->SubUIs().empty());
}

// ---- items ----

struct Reward {
    int amount = 0;
};
// A type of its own, so that a plain UiComponent fails the item's component check.
class RewardCom : public UiComponent {};

class RewardItem : public BaseUIItem<RewardCom, Reward> {
  public:
    Steps steps;
    void Refresh() override { steps.push_back(Data() ? "Refresh data" : "Refresh null"); }

  protected:
    void AddListener() override { steps.push_back("AddListener"); }
    void RemoveListener() override { steps.push_back("RemoveListener"); }
};

TEST_F(ViewBases, ItemsCheckTheirComponentAndDataAndKeepListenersUntilDisposed) {
    EXPECT_THROW(RewardItem::Make<RewardItem>(std::make_shared<UiComponent>()), std::bad_cast);
    auto com = std::make_shared<RewardCom>();
    auto item = RewardItem::Make<RewardItem>(com);
    EXPECT_EQ(item->Index(), -1);
    EXPECT_EQ(item->View(), com.get());
    EXPECT_EQ(item->steps, Steps{"AddListener"});
    item->SetData(std::any{});
    // The payload has to be a shared pointer to Reward; an empty any, as in the line before, sets
    // the data to null and still refreshes.
    item->SetData(std::any(std::make_shared<Reward>(Reward{5})));
    EXPECT_EQ(item->Data()->amount, 5);
    EXPECT_THROW(item->SetData(std::any(5)), std::bad_any_cast);
    // The failed cast leaves the old data in place and causes no refresh, as the step list below
    // confirms with just two Refresh entries.
    EXPECT_EQ(item->Data()->amount, 5);
    item->Dispose();
    EXPECT_EQ(item->steps,
              (Steps{"AddListener", "Refresh null", "Refresh data", "RemoveListener"}));
    EXPECT_EQ(RewardItem::Make<RewardItem>()->Component(), nullptr);
}

// ---- stages ----

class LobbyStage : public BaseAppState {
  public:
    Steps* steps;
    explicit LobbyStage(Steps* s) : steps(s) {}
    int32_t StateId() const override { return 1; }
    int32_t PreloadId() const override { return 1; }
    AssetLoader* GetAssetLoader() override { return &loader; }
    void Dispose() override {}
    // Gives the test a public way to ask for the delayed form of hiding the loading screen.
    void HideLater() { HideLoadingUI(true); }
    AssetLoader loader;

  protected:
    void OnEnter() override { steps->push_back("OnEnter"); }
    void OnExit() override { steps->push_back("OnExit"); }
    void OnSwitchSceneComplete(const std::any&) override { steps->push_back("OnSwitched"); }
};

TEST_F(ViewBases, EnteringAStageShowsTheLoadingScreenFirstAndTheSwitchAnnouncesItsId) {
    Steps steps;
    auto* app = AppMsgDispatcher::Instance();
    app->AddListener(AppMsg::ShowLoadingUI, Listener<std::any>(this, [&](const std::any&) {
                         steps.push_back("ShowLoadingUI");
                     }));
    app->AddListener(AppMsg::HideLoadingUI, Listener<std::any>(this, [&](const std::any&) {
                         steps.push_back("HideLoadingUI");
                     }));
    app->AddListener(
        AppMsg::StageSwitched, Listener<std::any>(this, [&](const std::any& id) {
            // The id must arrive as exactly int32_t, or the cast throws.
            steps.push_back("StageSwitched " + std::to_string(std::any_cast<int32_t>(id)));
        }));
    LobbyStage lobby(&steps);
    lobby.Enter();
    lobby.SwitchSceneComplete({});
    lobby.Exit();
    EXPECT_EQ(steps,
              (Steps{"ShowLoadingUI", "OnEnter", "StageSwitched 1", "OnSwitched", "OnExit"}));
    // Hiding is put off: after 0.25 the last step is still OnExit, and after 0.5 in total the
    // message has been sent, even though the stage was left before.
    lobby.HideLater();
    Frame(0.25f);
    EXPECT_EQ(steps.back(), "OnExit");
    Frame(0.25f);
    EXPECT_EQ(steps.back(), "HideLoadingUI");
}

}  // namespace
