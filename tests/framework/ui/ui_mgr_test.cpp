/*
 * Drives the UI manager through whole open and close cycles and checks hook order, layers, masks,
 * camera and raycast state, history, queueing and teardown. The fixture starts the manager on two
 * small packages, and tests make views whose hooks append to one shared list. Listeners for the
 * opened and closed messages append to the same list, so one vector shows how hooks and messages
 * interleave. Tweens, per-frame hooks and delayed destruction advance through Frame(), so the
 * checks between two Frame() calls pin down what happens at once and what happens later.
 */
#include "framework/ui/ui_mgr.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/layers.h"
#include "engine/raycasters.h"
#include "engine/resources.h"
#include "framework/components/camera_mgr.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/ui/base_ui_ctrl.h"
#include "framework/ui/scene_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using engine::ui::UiButton;
using engine::ui::UiComponent;
using engine::ui::UiGraph;
using engine::ui::UiObject;
using engine::ui::UiRoot;
using pelorim::test::FrameworkTest;

namespace {

constexpr const char* TestPackage = R"({
  "id": "ts01",
  "items": [
    { "id": "0", "name": "com_a", "children": [
        { "name": "btn_close", "kind": "button", "x": 10, "y": 10, "width": 80, "height": 40 },
        { "name": "inner", "item": "ui://ts013" },
        { "name": "txt", "kind": "text" } ] },
    { "id": "1", "name": "com_b" },
    { "id": "2", "name": "com_sub", "width": 50, "height": 50 },
    { "id": "3", "name": "com_inner", "children": [ { "name": "btn_deep", "kind": "button" } ] }
  ] })";
// The package id has to differ from the one in TestPackage, since both packages are loaded side by
// side.
constexpr const char* CommonPackage =
    R"({"id": "cm01", "items": [ {"id": "0", "name": "com_x"} ]})";

using Steps = std::vector<std::string>;

class TestCtrl;

// A view of T001_test whose configuration the test chooses; it writes its hooks to `steps`.
class TestView : public BaseUI {
  public:
    TestView(std::string name, Steps* steps, UIConfig config)
        : BaseUI(std::move(name)), steps_(steps), wanted_(std::move(config)) {}
    // Each of these callbacks runs after its hook has written its step, so a callback that closes
    // the view leaves "OpenBefore", for example, in the list ahead of whatever the close adds. An
    // empty callback is skipped.
    std::function<void()> onRefresh;
    std::function<void()> onBindView;
    std::function<void()> onOpenBefore;
    std::function<void()> onOpen;
    void OnRefresh() override {
        Push("Refresh");
        if (onRefresh) onRefresh();
    }

  protected:
    // Replaces the whole configuration rather than single fields, so a test's UIConfig decides
    // every value, including those left at their defaults.
    void OnConfig(UIConfig& config) override { config = wanted_; }
    void OnBindView() override {
        Push("BindView");
        if (onBindView) onBindView();
    }
    void OnOpenBefore(const std::any&) override {
        Push("OpenBefore");
        if (onOpenBefore) onOpenBefore();
    }
    void OnOpen(const std::any&) override {
        Push("Open");
        if (onOpen) onOpen();
    }
    void OnOpenAfter() override { Push("OpenAfter"); }
    void OnClose() override { Push("Close"); }
    void OnCloseAfter() override { Push("CloseAfter"); }
    void OnUIDestroy() override { Push("Destroy"); }

  private:
    // Prefixes the view's name, giving "AUI:Open", so that steps of several views can share one
    // list. A null list turns recording off.
    void Push(const std::string& s) {
        if (steps_) steps_->push_back(UIName() + ":" + s);
    }
    // Not owned. It points at the fixture's list, which must still exist whenever a hook runs.
    Steps* steps_;
    UIConfig wanted_;
};

// Makes views on demand and closes its latest one when asked (a mask click goes through it).
class TestCtrl : public BaseUICtrl {
  public:
    // Holds the view made last, as Make() overwrites it. With several views open, a close request
    // through this controller reaches the newest one made, not necessarily the one that was
    // clicked.
    std::shared_ptr<TestView> view;
    // Counts close requests, including those that arrive while there is no view to close.
    int closes = 0;

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void OnOpenUI(const std::any& arg) override {
        if (view) view->Open(arg);
    }
    void OnCloseUI(const std::any&) override {
        ++closes;
        if (view) view->Close();
    }
};

// Fills in the package, component and layer and leaves the other fields at their defaults, so a
// test that wants a mask, tween or flag sets it on the returned copy.
UIConfig Config(const std::string& asset, UILayer layer = UILayer::Normal) {
    UIConfig c;
    c.PackageName = "T001_test";
    c.AssetName = asset;
    c.Layer = layer;
    return c;
}

class UIManager : public FrameworkTest {
  protected:
    // The order matters: the root object, the event system and the package texts are in place
    // before Init() and StartUp() run, and the message listeners come last, once the manager is
    // running.
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
        es->AddComponent<EngineEventSystem>();
        es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
        // Resource paths carry the "UI/" prefix while configurations and registrations use the
        // bare package name; "T001_test" in Config() therefore stands for "UI/T001_test" here.
        eng().resources().SetText("UI/T001_test", TestPackage);
        eng().resources().SetText("UI/A000_common", CommonPackage);
        mgr = UIMgr::Instance();
        // The same name is registered twice, once alone and once in a list, so that the set-up
        // test can check that a duplicate yields a single entry.
        mgr->RegisterCommonPackage("A000_common");
        mgr->RegisterCommonPackages({"A000_common"});
        mgr->Init();
        mgr->StartUp();
        AppMsgDispatcher::Instance()->AddListener(
            AppMsg::UIOpened,
            Listener<std::any>(this, [this](std::any a) { Record("Opened", a); }));
        AppMsgDispatcher::Instance()->AddListener(
            AppMsg::UIClosed,
            Listener<std::any>(this, [this](std::any a) { Record("Closed", a); }));
    }
    // The cast needs the payload to hold exactly a shared_ptr<BaseUI>. A shared_ptr to a derived
    // view inside the std::any would throw std::bad_any_cast, as no conversion takes place.
    void Record(const char* what, const std::any& arg) {
        auto view = std::any_cast<std::shared_ptr<BaseUI>>(arg);
        steps.push_back(std::string(what) + " " + view->UIName());
    }
    // Creates a view without opening it, for tests that must set callbacks or queue the view
    // first. It also becomes the controller's current view.
    std::shared_ptr<TestView> Make(const std::string& name, UIConfig config) {
        auto view = BaseUI::Make<TestView>(&ctrl, name, &steps, std::move(config));
        ctrl.view = view;
        return view;
    }
    // Returns the view even when the manager refuses the open, so callers look at RootComponent(),
    // the steps or the manager's lists to learn the outcome.
    std::shared_ptr<TestView> Open(const std::string& name, UIConfig config) {
        auto view = Make(name, std::move(config));
        view->Open();
        return view;
    }
    // Compares whole entries: "AUI:Open" does not match "AUI:OpenBefore".
    bool Has(const std::string& step) const {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }

    UIMgr* mgr = nullptr;
    TestCtrl ctrl;
    // Hook steps read "AUI:Close" and message steps read "Closed AUI", so the two kinds cannot be
    // confused in one list.
    Steps steps;
};

TEST_F(UIManager, SetUpMakesTheRootObjectsElevenLayersAndLoadsTheCommonPackageOnce) {
    engine::GameObject* ui = FrameObjects().UI.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->name(), "[UI]");
    EXPECT_EQ(ui->layer(), engine::LayerMask::NameToLayer("UI"));
    EXPECT_EQ(ui->transform()->localPosition(), (engine::Vector3{10000, 10000, 0}));
    EXPECT_EQ(ui->transform()->parent()->gameObject(), FrameObjects().FrameRoot.get());
    ASSERT_NE(FrameObjects().UICache.get(), nullptr);
    EXPECT_EQ(FrameObjects().UICache->name(), "[UICache]");
    ASSERT_NE(FrameObjects().EngineEventSystem.get(), nullptr);
    EXPECT_EQ(FrameObjects().EngineEventSystem->name(), "[EngineEventSystem]");
    // The toolkit's stage hangs below "[UI]", so it shares the fate of that object when the object
    // is destroyed.
    EXPECT_EQ(engine::ui::UiStage::inst().gameObject()->transform()->parent()->gameObject(), ui);
    EXPECT_TRUE(log_.Contains("[UIMgr]InitUIMgr"));
    EXPECT_TRUE(log_.Contains("[UIMgr]StandardResolution: (720, 1280)"));
    EXPECT_FLOAT_EQ(mgr->GetUIContentScaleFactor(), 1.5f);
    // Half of the 720 by 1280 standard resolution.
    EXPECT_EQ(mgr->MaskCenter(), (engine::Vector2{360, 640}));

    auto all = mgr->GetRootAllUI();
    ASSERT_EQ(all.size(), 11u);
    // Position in the list, name and sorting order must agree for each layer, so inserting or
    // moving a layer means changing UILayerNames at the same index.
    for (size_t i = 0; i < all.size(); ++i) {
        auto* window = dynamic_cast<engine::ui::UiWindow*>(all[i]);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->name, UILayerNames[i]);
        EXPECT_EQ(window->displayObject()->name, UILayerNames[i]);
        EXPECT_EQ(window->sortingOrder, static_cast<int>(i));
    }
    // One entry, although the fixture registered the name twice; the stored form has the "UI/"
    // prefix added.
    EXPECT_EQ(mgr->CommonPackages(), std::vector<std::string>{"UI/A000_common"});
    EXPECT_NE(engine::ui::UiPackage::GetByName("A000_common"), nullptr);
    EXPECT_FALSE(engine::ui::ToolkitConfig::Get().bringWindowToFrontOnClick);
}

// Both covers fill 720 by 1280 and contain the point (100, 100), so the hit test is decided by
// which layer lies on top.
TEST_F(UIManager, AViewOnTheSystemLayerIsAboveOneOnTheTopLayer) {
    auto top = Open("TopUI", Config("com_b", UILayer::Top));
    auto system = Open("SystemUI", Config("com_b", UILayer::System));
    auto topCover = std::make_shared<UiGraph>();
    topCover->SetSize(720, 1280);
    top->RootComponent()->AddChild(topCover);
    auto systemCover = std::make_shared<UiGraph>();
    systemCover->SetSize(720, 1280);
    system->RootComponent()->AddChild(systemCover);
    EXPECT_EQ(UiRoot::inst().HitTestAt({100, 100}), systemCover.get());
}

// Covers three ways to a font: by its own name, by a replacement name and by a mapped name. A name
// with no font resource behind it gives null on each route tried here instead of failing the
// registration.
TEST_F(UIManager, FontsLoadFromTheResourcesAndMissingOnesAreSkipped) {
    for (const char* name : {"FontA", "FontB"})
        eng().resources().Add(
            std::string("DynamicFont/") + name,
            engine::Asset(std::make_shared<engine::Font>(engine::Font{name, 24})));
    mgr->RegisterDefaultFont("FontA");
    mgr->RegisterFont({"FontB", "Missing"});
    mgr->RegisterReplaceFont("Alias", "FontB");
    mgr->RegisterMapFont("Map", "FontA");
    mgr->RegisterMapFont("MapMissing", "Missing");
    EXPECT_EQ(mgr->DefaultFontName(), "FontA");
    ASSERT_NE(mgr->GetFont("FontA"), nullptr);
    // A mapped name gives the very same font object, not a second one built from the same
    // resource.
    EXPECT_EQ(mgr->GetFont("Map"), mgr->GetFont("FontA"));
    ASSERT_NE(mgr->GetFont("Alias"), nullptr);
    EXPECT_EQ(mgr->GetFont("Alias")->name, "FontB");
    // Goes down to the native font, because the wrapper's name alone would not show that the
    // loaded asset is the one in use.
    auto* dynamic = dynamic_cast<engine::ui::UiDynamicFont*>(mgr->GetFont("Alias").get());
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->nativeFont->name, "FontB");
    EXPECT_EQ(mgr->GetFont("Missing"), nullptr);
    EXPECT_EQ(mgr->GetFont("MapMissing"), nullptr);
}

// Each row gives the switch, the list text, the device language, the language expected on the
// stage and whether strings should be loaded. The fourth row lists "de" and runs on a "de" device,
// but there is no "de" file, so the result falls back to "en" without strings.
TEST_F(UIManager, LanguageFilesAreReadOnlyWithTheSwitchOnAndAnotherLanguage) {
    eng().resources().SetText("Data/MultiLanguage/fr", R"(<string name="k">bonjour</string>)");
    struct Case {
        bool on;
        const char *info, *device, *language;
        bool strings;
    } cases[] = {
        {false, R"(["en","fr"])", "fr", "", false},   // switch off: nothing read
        {true, R"(["en"])", "en", "en", false},       // only the default language
        {true, R"(["en","fr"])", "fr", "fr", true},   // another language with its file
        {true, R"(["en","de"])", "de", "en", false},  // another language without a file
        {true, "  ", "fr", "en", false},              // blank list
        {true, "not json", "fr", "en", false},        // unreadable list
    };
    auto& stage = engine::ui::UiStage::inst();
    for (auto& c : cases) {
        // The built-in resources keep what they loaded; the list is read afresh for each case.
        const std::string info = "Data/MultiLanguage/#MultiLanguageInfo";
        // Unloading comes before the new text is set; otherwise the text loaded for the previous
        // row would be served again.
        eng().resources().UnloadAsset(eng().resources().Load(info, engine::AssetKind::Text));
        eng().resources().SetText(info, c.info);
        AppConst().IsMultiLanguage = c.on;
        AppConst().CurLanguage = c.device;
        // Clearing the language and the strings keeps one row from passing on the leftovers of the
        // one before. After the French row, the "de" row would otherwise still find strings
        // loaded.
        stage.currentLanguage.clear();
        engine::ui::UiStringSource::Clear();
        // A second set-up on the same engine, as the manager runs it.
        mgr->DisposeBefore();
        // Init() alone is enough to choose the language; StartUp() is not run again, and no view
        // is opened in this test.
        mgr->Init();
        EXPECT_EQ(stage.currentLanguage, c.language) << c.info << " " << c.device;
        EXPECT_EQ(engine::ui::UiStringSource::HasStrings(), c.strings) << c.info << " " << c.device;
        if (c.strings) {
            EXPECT_EQ(engine::ui::UiStringSource::Get("k"), "bonjour");
        }
    }
}

// DisposeBefore() puts the manager back into a state where it refuses to open. The log is cleared
// after it, so the empty-log check concerns the open call alone. The serial counter still reads 0,
// since no view was created.
TEST_F(UIManager, OpeningBeforeStartUpDoesNothingAndLogsNothing) {
    mgr->DisposeBefore();
    log_.Clear();
    auto view = Open("AUI", Config("com_a"));
    EXPECT_EQ(mgr->GetExistDynamicUICount(), 0);
    EXPECT_EQ(view->RootComponent(), nullptr);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(log_.texts().empty());
    EXPECT_EQ(mgr->GetCurrUIOpenCumsumId(), 0u);
}

// Opening a first view with the same component gives the second something to lie above and makes
// its serial 2.
TEST_F(UIManager, OpenRunsTheStepsNamesTheObjectAndPutsItOnTopOfItsLayer) {
    auto first = Open("AUI", Config("com_a"));
    auto view = Open("BUI", Config("com_a"));
    EXPECT_EQ(steps, (Steps{"AUI:BindView", "AUI:OpenBefore", "AUI:Open", "Opened AUI",
                            "BUI:BindView", "BUI:OpenBefore", "BUI:Open", "Opened BUI"}));
    UiComponent* root = view->RootComponent();
    ASSERT_NE(root, nullptr);
    // The display object carries the view name and the component name, while the component itself
    // keeps the plain "com_a" from the package.
    EXPECT_EQ(view->ObjectName(), "(BUI)com_a");
    EXPECT_EQ(root->displayObject()->name, "(BUI)com_a");
    EXPECT_EQ(root->name, "com_a");
    EXPECT_EQ(view->OpenSerial(), 2u);
    EXPECT_EQ(root->width(), 720);
    EXPECT_EQ(root->height(), 1280);
    auto* normal = mgr->GetLayerWindow(UILayer::Normal);
    EXPECT_EQ(root->parent(), normal);
    // The last child index is the topmost place within a layer, as later children are drawn over
    // earlier ones.
    EXPECT_EQ(normal->GetChildIndex(root), normal->numChildren() - 1);
    EXPECT_TRUE(mgr->IsExistUI("BUI"));
    // Buttons at any depth shrink about their centre when pressed.
    for (const char* path : {"btn_close", "inner"}) {
        UiObject* obj = root->GetChild(path);
        ASSERT_NE(obj, nullptr);
        // "btn_close" is a button itself. "inner" is a plain component, so the cast gives null and
        // the search goes one level deeper to btn_deep, which proves that nested buttons are set
        // up too.
        auto* button = dynamic_cast<UiButton*>(obj);
        if (!button)
            button = dynamic_cast<UiButton*>(static_cast<UiComponent*>(obj)->GetChild("btn_deep"));
        ASSERT_NE(button, nullptr) << path;
        EXPECT_EQ(button->pivot(), (engine::Vector2{0.5f, 0.5f}));
        EXPECT_EQ(button->downEffect, "scale");
        EXPECT_FLOAT_EQ(button->downEffectValue, 0.9f);
    }
}

// A close from BindView must stop the sequence before OpenBefore, and a close from OpenBefore must
// stop it before Open. In both cases no opened message goes out and the view is not listed.
TEST_F(UIManager, AViewThatClosesItselfBeforeItsOpenIsNeverOpened) {
    for (bool inBindView : {true, false}) {
        steps.clear();
        auto view = Make("SelfUI", Config("com_a"));
        // The callback is stored inside the view, so capturing a shared_ptr would make the view
        // own itself and never be freed.
        std::weak_ptr<TestView> weak = view;
        auto closeSelf = [weak] {
            if (auto v = weak.lock()) v->Close();
        };
        (inBindView ? view->onBindView : view->onOpenBefore) = closeSelf;
        view->Open();
        EXPECT_FALSE(Has("SelfUI:Open")) << inBindView;
        EXPECT_FALSE(Has("Opened SelfUI")) << inBindView;
        EXPECT_EQ(Has("SelfUI:OpenBefore"), !inBindView);
        EXPECT_FALSE(mgr->IsExistUI("SelfUI")) << inBindView;
        EXPECT_FALSE(view->IsOpen()) << inBindView;
    }
}

TEST_F(UIManager, OpenIdsCountCreatedViewsOnlyAndFailedCreationsAreLogged) {
    // These nine views take serials 1 to 9 although each is closed at once, so closing does not
    // give a serial back.
    for (int i = 0; i < 9; ++i) Open("AUI", Config("com_b"))->Close();
    // Refused opens take no id and leave nothing behind.
    struct Case {
        std::string name, package, asset;
        const char* error;
    } cases[] = {
        {"", "T001_test", "com_b", "[UIMgr]Create TestView T001_test/com_b UI Name Is Null"},
        {"X", "T001_test", "com_none",
         "[UIMgr]Create TestView T001_test/com_none UI Component Not Found"},
        {"X", "NoPackage", "com_b",
         "[UIMgr]Create TestView NoPackage/com_b UI Component Not Found"},
    };
    for (auto& c : cases) {
        UIConfig config = Config(c.asset);
        config.PackageName = c.package;
        steps.clear();
        Open(c.name, config);
        EXPECT_TRUE(log_.ContainsSubstring(c.error)) << c.error;
        // A refused open stops before the first hook, so a view's hooks can count on the component
        // having been created.
        EXPECT_TRUE(steps.empty()) << c.error;
    }
    UIConfig badLayer = Config("com_b", UILayer::None);
    Open("X", badLayer);
    EXPECT_TRUE(log_.ContainsSubstring("UI Layer Is Invalid"));
    EXPECT_EQ(mgr->GetExistDynamicUICount(), 0);
    // Four opens were refused above. Had they taken serials, this view would get 14 instead of 10.
    EXPECT_EQ(Open("AUI", Config("com_b"))->OpenSerial(), 10u);
}

// The root starts at 0.65 of its size within the open call itself and reaches full size between
// 0.15 and 0.31 seconds later. OpenAfter marks the end of that tween, not the end of the open
// call.
TEST_F(UIManager, OpenTweenGrowsTheRootAndOnlyThenRunsOpenAfter) {
    UIConfig config = Config("com_a");
    config.IsOpenAnim = true;
    auto view = Open("AUI", config);
    UiComponent* root = view->RootComponent();
    EXPECT_FLOAT_EQ(root->scaleX(), 0.65f);
    EXPECT_EQ(root->pivot(), (engine::Vector2{0.5f, 0.5f}));
    EXPECT_FALSE(Has("AUI:OpenAfter"));
    Frame(0.15f);
    EXPECT_FALSE(Has("AUI:OpenAfter"));
    Frame(0.16f);
    EXPECT_FLOAT_EQ(root->scaleX(), 1.0f);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "AUI:OpenAfter"), 1);
    // Without the tween the step never comes.
    auto plain = Open("BUI", Config("com_a"));
    // A full second is well past the tween's length, so the missing step is not just late.
    Frame(1.0f);
    EXPECT_FALSE(Has("BUI:OpenAfter"));
}

// With a close tween, leaving the manager's list and leaving the screen are two separate moments.
// The view counts as closed at once, but its root stays visible on its layer until the shrink
// ends, and only then does the closed message go out.
TEST_F(UIManager, CloseTweenUnlistsAtOnceAndAnnouncesTheCloseAfterTheShrink) {
    UIConfig config = Config("com_a");
    config.IsCloseAnim = true;
    auto view = Open("AUI", config);
    UiComponent* root = view->RootComponent();
    // Held so the root can still be asked whether it was disposed once the view is destroyed.
    std::shared_ptr<engine::ui::UiObject> rootHeld = root->shared_from_this();
    view->Close();
    EXPECT_FALSE(mgr->IsExistUI("AUI"));
    EXPECT_TRUE(view->IsClose());
    mgr->Internal_CloseUI(view);  // a second close while it shrinks does nothing
    EXPECT_TRUE(root->visible());
    EXPECT_EQ(root->parent(), mgr->GetLayerWindow(UILayer::Normal));
    EXPECT_FALSE(Has("Closed AUI"));
    // The back-in ease first pulls back past 1, then shrinks.
    Frame(0.25f);
    // After 0.25 seconds the shrink is under way but not finished; the next frame brings the total
    // to 0.31 seconds, which is past its end.
    EXPECT_LT(root->scaleX(), 1.0f);
    EXPECT_FALSE(Has("Closed AUI"));
    Frame(0.06f);
    ASSERT_TRUE(Has("Closed AUI"));
    auto at = [&](const std::string& s) {
        return std::find(steps.begin(), steps.end(), s) - steps.begin();
    };
    // A step that is missing gets the position steps.size(), so if CloseAfter or Destroy never
    // ran, one of these two comparisons fails rather than passing by accident.
    EXPECT_LT(at("AUI:CloseAfter"), at("AUI:Destroy"));
    EXPECT_LT(at("AUI:Destroy"), at("Closed AUI"));
    EXPECT_TRUE(rootHeld->isDisposed());
    // A count of one shows that the second close during the shrink neither repeated the hook nor
    // announced the close again.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "Closed AUI"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "AUI:Close"), 1);
    // Without the tween the close is at once.
    auto plain = Open("BUI", Config("com_a"));
    plain->Close();
    EXPECT_TRUE(Has("Closed BUI"));
    // CloseAfter belongs to the end of the close tween, so a view that closes at once goes without
    // it.
    EXPECT_FALSE(Has("BUI:CloseAfter"));
}

// The close comes 0.1 seconds into the open tween, and the following frame runs past the time at
// which the tween would have ended. The open tween's completion must therefore be dropped by the
// close.
TEST_F(UIManager, ClosingDuringTheOpenTweenNeverRunsOpenAfter) {
    UIConfig config = Config("com_a");
    config.IsOpenAnim = true;
    auto view = Open("AUI", config);
    Frame(0.1f);
    view->Close();
    Frame(0.5f);
    EXPECT_FALSE(Has("AUI:OpenAfter"));
}

TEST_F(UIManager, ModalMasksArePooledAndAReusedMaskTakesTheColoursAlpha) {
    UIConfig config = Config("com_a");
    config.IsModal = true;
    auto first = Open("AUI", config);
    // The raw pointer stays usable after the view closes because the mask goes back to the pool
    // instead of being destroyed.
    UiGraph* mask = first->Mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->name, "UIMask");
    // Child 0 is the bottom of the view's root, so the mask lies behind the view's own content.
    EXPECT_EQ(first->RootComponent()->ChildAt(0), mask);
    // A fresh mask has an object alpha of 1 with 0.65 in its colour. A mask from the pool comes
    // back with 0.65 as its object alpha, as checked for the second view below.
    EXPECT_FLOAT_EQ(mask->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(mask->color().a, 0.65f);
    EXPECT_EQ(mask->width(), 5000);
    first->Close();
    EXPECT_EQ(mgr->MaskPoolSize(), 1u);
    EXPECT_FALSE(mask->visible());
    auto second = Open("BUI", config);
    EXPECT_EQ(second->Mask(), mask);
    EXPECT_FLOAT_EQ(mask->alpha(), 0.65f);
    EXPECT_TRUE(mask->visible());
    EXPECT_EQ(mgr->MaskPoolSize(), 0u);
    // Two at once need two masks.
    auto third = Open("CUI", config);
    // The pool is empty while the second view holds the first mask, so another one has to be made.
    // Both then return, which gives a pool size of 2.
    EXPECT_NE(third->Mask(), mask);
    second->Close();
    third->Close();
    EXPECT_EQ(mgr->MaskPoolSize(), 2u);
}

// The request travels from the mask to the controller's OnCloseUI() and from there to the view.
// With the flag off the mask still takes the click, so nothing below it is hit, but no request is
// sent.
TEST_F(UIManager, AMaskClickClosesTheViewOnlyWhenItSaysSo) {
    for (bool clickCloses : {false, true}) {
        UIConfig config = Config("com_b");
        config.IsModal = true;
        config.IsClickMaskClose = clickCloses;
        auto view = Open("AUI", config);
        ctrl.closes = 0;
        auto* mask = view->Mask();  // a close gives the mask back
        EXPECT_EQ(UiRoot::inst().ClickAt({600, 1200}), mask);
        EXPECT_EQ(ctrl.closes, clickCloses ? 1 : 0);
        EXPECT_EQ(mgr->IsExistUI("AUI"), !clickCloses);
        // Closes the view left open by the round without closing, so that the next round starts
        // with an empty list.
        mgr->CloseAllUI();
    }
}

// The camera follows a count of open hiding views, not the last event: two opens make 2, the first
// close leaves 1 and keeps the camera off, the second reaches 0 and turns it on.
TEST_F(UIManager, TheMainCameraStaysOffUntilTheLastHidingViewHasClosed) {
    CameraMgr* cameras = CameraMgr::Instance();
    UIConfig config = Config("com_b");
    config.IsCloseMainCamera = true;
    auto a = Open("AUI", config);
    auto b = Open("BUI", config);
    EXPECT_FALSE(cameras->IsMainCameraActive());
    a->Close();
    EXPECT_FALSE(cameras->IsMainCameraActive());
    b->Close();
    EXPECT_TRUE(cameras->IsMainCameraActive());
    EXPECT_EQ(mgr->MainCameraCounter(), 0);
    // A view that closes inside its own open steps leaves the count as it was.
    auto quick = Make("QuickUI", config);
    // The close runs inside the open call, so the increase and the decrease must both happen, or
    // neither. An unmatched decrease would leave the count at -1.
    quick->onOpen = [&] { quick->Close(); };
    quick->Open();
    EXPECT_EQ(mgr->MainCameraCounter(), 0);
    // One more open shows that the counter still works from 0: had it slipped to -1, this view
    // would only have brought it back to 0.
    auto c = Open("CUI", config);
    EXPECT_FALSE(cameras->IsMainCameraActive());
}

// A modal view and a camera-hiding view block taps for separate reasons. Closing one must not lift
// the other's block, so both closing orders are tried.
TEST_F(UIManager, TapsReachTheWorldOnlyWhileNeitherADialogNorACameraHidingViewIsOpen) {
    CameraMgr* cameras = CameraMgr::Instance();
    // The world's raycaster, as the board world assigns it.
    auto* taps = engine::GameObject::Create("World")->AddComponent<engine::Physics2DRaycaster>();
    cameras->SetRaycaster2D(taps);
    UIConfig dialog = Config("com_a");
    dialog.IsModal = true;
    UIConfig hider = Config("com_b");
    hider.IsCloseMainCamera = true;
    // Either closes first: taps come back only with the last of the two.
    for (bool dialogFirst : {false, true}) {
        SCOPED_TRACE(dialogFirst);
        auto a = Open("DialogUI", dialog);
        auto b = Open("HiderUI", hider);
        EXPECT_FALSE(taps->enabled());
        (dialogFirst ? a : b)->Close();
        EXPECT_FALSE(taps->enabled())
            << (dialogFirst ? "the camera is still hidden" : "the dialog is still open");
        (dialogFirst ? b : a)->Close();
        EXPECT_TRUE(taps->enabled());
        EXPECT_TRUE(cameras->IsMainCameraActive());
        EXPECT_TRUE(cameras->IsRaycastEnabled());
    }
}

// Names need not be unique: both views stay listed, and a lookup by name finds the one opened
// first. A name that is not open gives null.
TEST_F(UIManager, GetDynamicUIReturnsTheOlderOfTwoWithOneName) {
    auto older = Open("AUI", Config("com_a"));
    auto newer = Open("AUI", Config("com_b"));
    EXPECT_EQ(mgr->GetDynamicUI("AUI"), older);
    EXPECT_EQ(mgr->GetExistDynamicUICount(), 2);
    EXPECT_EQ(mgr->GetDynamicUI("None"), nullptr);
}

// Hooks may open and close views while the manager is walking its list. The list is A, B, C,
// PlainUI; PlainUI has no IsUpdate flag and so must leave no Refresh step.
TEST_F(UIManager, PerFrameHooksRunNewestFirstOnceEachAndSkipViewsClosedMeanwhile) {
    UIConfig config = Config("com_b");
    config.IsUpdate = true;
    auto a = Open("AUI", config);
    auto b = Open("BUI", config);
    auto c = Open("CUI", config);
    Open("PlainUI", Config("com_b"));
    steps.clear();
    // C's hook closes B, which shifts C down to B's place in the list: C must not run again.
    std::shared_ptr<TestView> late;
    // The lambda refers to locals of this test, which outlive the Frame() calls that run it. The
    // check on late keeps it from opening a further view in a later frame.
    c->onRefresh = [&] {
        b->Close();
        if (!late) late = Open("LateUI", config);
    };
    Frame();
    // C runs first and closes B, so B gets no refresh; LateUI is opened during the walk and gets
    // none either; A still gets its turn at the end.
    EXPECT_EQ(steps,
              (Steps{"CUI:Refresh", "BUI:Close", "BUI:Destroy", "Closed BUI", "LateUI:BindView",
                     "LateUI:OpenBefore", "LateUI:Open", "Opened LateUI", "AUI:Refresh"}));
    // A view opened by a hook gets its own from the next frame on; a hook may close everything.
    steps.clear();
    // LateUI is now the newest and runs first. Closing everything from there must end the walk for
    // C and A, which were still due in this frame.
    late->onRefresh = [&] { mgr->CloseAllUI(); };
    Frame();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "LateUI:Refresh"), 1);
    EXPECT_FALSE(Has("CUI:Refresh"));
    EXPECT_FALSE(Has("AUI:Refresh"));
    EXPECT_EQ(mgr->GetExistDynamicUICount(), 0);
}

// A, C and D carry the flag and B does not. C and D stand next to each other, so a walk that
// skipped an entry after removing one would leave a view open.
TEST_F(UIManager, AStageSwitchClosesOnlyTheViewsThatAskForIt) {
    UIConfig closes = Config("com_b");
    closes.IsSwitchSceneClose = true;
    auto a = Open("AUI", closes);
    auto b = Open("BUI", Config("com_b"));
    auto c = Open("CUI", closes);
    auto d = Open("DUI", closes);
    mgr->SwitchSceneCloseAllUI();
    EXPECT_FALSE(mgr->IsExistUI("AUI"));
    EXPECT_TRUE(mgr->IsExistUI("BUI"));
    EXPECT_FALSE(mgr->IsExistUI("CUI"));
    EXPECT_FALSE(mgr->IsExistUI("DUI"));
}

// The window itself is a child of the toolkit root, while the view's component sits on its layer
// as usual.
TEST_F(UIManager, AWindowViewShowsItsWindowOnTheRootUntilItCloses) {
    UIConfig config = Config("com_b");
    config.RootKind = UIRootKind::Window;
    auto view = Open("AUI", config);
    engine::ui::UiWindow* window = view->RootWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parent(), &UiRoot::inst());
    EXPECT_EQ(view->RootComponent()->parent(), mgr->GetLayerWindow(UILayer::Normal));
    // Keeps the window alive after the close, so that its disposed state and parent can still be
    // read.
    auto handle = window->shared_from_this();
    view->Close();
    EXPECT_TRUE(handle->isDisposed());
    EXPECT_EQ(handle->parent(), nullptr);
    // Back to the eleven layer windows: a window left behind on the root would make this 12.
    EXPECT_EQ(mgr->GetRootAllUI().size(), 11u);
}

// A stage that records its steps, for the stage switch's effect on the open views.
class RecordingStage : public BaseAppState {
  public:
    RecordingStage(int32_t id, Steps* steps) : id_(id), steps_(steps) {}
    int32_t StateId() const override { return id_; }
    int32_t PreloadId() const override { return id_; }
    AssetLoader* GetAssetLoader() override { return nullptr; }
    void Dispose() override {}

  protected:
    // The stage id comes first in the step, so "0:Exit" and "1:Enter" can be told apart in the
    // list shared with the views.
    void OnEnter() override { steps_->push_back(std::to_string(id_) + ":Enter"); }
    void OnExit() override { steps_->push_back(std::to_string(id_) + ":Exit"); }
    void OnSwitchSceneComplete(const std::any&) override {
        steps_->push_back(std::to_string(id_) + ":Complete");
    }

  private:
    int32_t id_;
    Steps* steps_;
};

// InitialMain() leads to stage 0, so switching to 0 again is the repeated switch and leaves the
// flagged view open. Switching to 1 is a real change and closes it.
TEST_F(UIManager, AStageSwitchClosesTheFlaggedViewsAndARepeatedOneClosesNone) {
    SceneMgr* scenes = SceneMgr::Instance();
    for (int id : {0, 1}) scenes->AddScene(std::make_shared<RecordingStage>(id, &steps));
    scenes->InitialMain();
    Frame();
    UIConfig closes = Config("com_b");
    closes.IsSwitchSceneClose = true;
    Open("AUI", closes);
    Open("BUI", Config("com_b"));
    scenes->SwitchScene(0);
    EXPECT_TRUE(mgr->IsExistUI("AUI"));
    steps.clear();
    scenes->SwitchScene(1);
    EXPECT_FALSE(mgr->IsExistUI("AUI"));
    EXPECT_TRUE(mgr->IsExistUI("BUI"));
    // Exit and enter come first, then the views close, all inside the call.
    EXPECT_EQ(steps, (Steps{"0:Exit", "1:Enter", "AUI:Close", "AUI:Destroy", "Closed AUI"}));
    // The completion does not come within the SwitchScene() call, as the exact list above shows;
    // it arrives during these ten frames, 0.2 seconds in total.
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_EQ(steps.back(), "1:Complete");
}

// The view on the Top layer is opened last but does not enter the history, so B remains the
// current entry.
TEST_F(UIManager, HistoryKeepsOpenNormalViewsAndDropsAClosedOneWhereverItStands) {
    auto a = Open("AUI", Config("com_a"));
    auto b = Open("BUI", Config("com_b"));
    Open("TopUI", Config("com_b", UILayer::Top));
    EXPECT_EQ(mgr->History(), (std::vector<std::shared_ptr<BaseUI>>{a, b}));
    EXPECT_EQ(mgr->GetNowBaseUI(), b);
    EXPECT_EQ(mgr->GetBeforeBaseUI(), a);
    // Closes the older entry while the newer one is still current, so removal cannot rely on the
    // closed view being the last entry.
    a->Close();
    EXPECT_EQ(mgr->History(), (std::vector<std::shared_ptr<BaseUI>>{b}));
    EXPECT_EQ(mgr->GetBeforeBaseUI(), nullptr);
    // The same package and component as the current one adds no second entry.
    auto again = Open("B2UI", Config("com_b"));
    EXPECT_EQ(mgr->History().size(), 1u);
    // Closing the view that added no entry must not remove the entry of B, even though both show
    // the same package and component.
    again->Close();
    EXPECT_EQ(mgr->GetNowBaseUI(), b);
    b->Close();
    EXPECT_EQ(mgr->GetNowBaseUI(), nullptr);
}

// Going back needs an earlier entry: with A alone nothing is sent. With A and B, the current
// view's close id 202 goes out first and then the previous view's open id 101.
TEST_F(UIManager, GoingBackDispatchesTheCloseAndOpenIds) {
    std::vector<uint32_t> ids;
    for (uint32_t id : {101u, 102u, 201u, 202u})
        UICtrlMsgDispatcher::Instance()->AddListener(
            id, Listener<std::any>(this, [&ids, id](std::any) { ids.push_back(id); }));
    UIConfig a = Config("com_a");
    a.OpenMsgId = 101;
    a.CloseMsgId = 102;
    UIConfig b = Config("com_b");
    b.OpenMsgId = 201;
    b.CloseMsgId = 202;
    Open("AUI", a);
    mgr->OpenBeforeNormalUI();
    EXPECT_TRUE(ids.empty());
    Open("BUI", b);
    mgr->OpenBeforeNormalUI();
    EXPECT_EQ(ids, (std::vector<uint32_t>{202, 101}));
}

// The open view stays at the head of the queue in state 1 while the others wait in state 0, which
// is why three entries are counted with one view open. The next view opens when the head's close
// tween has finished, not when its close is requested.
TEST_F(UIManager, QueuedViewsOpenOneAtATimeEachAfterThePreviousHasClosed) {
    UIConfig config = Config("com_b");
    config.IsCloseAnim = true;
    auto a = Make("AUI", config);
    a->OpenSequence();
    auto b = Make("BUI", config);
    b->OpenSequence();
    auto c = Make("CUI", config);
    c->OpenSequence();
    EXPECT_TRUE(mgr->IsExistUI("AUI"));
    EXPECT_FALSE(mgr->IsExistUI("BUI"));
    ASSERT_EQ(mgr->Sequence().size(), 3u);
    EXPECT_EQ(mgr->Sequence()[0]->state, 1);
    EXPECT_EQ(mgr->Sequence()[1]->state, 0);
    a->Close();
    EXPECT_FALSE(mgr->IsExistUI("BUI"));  // still shrinking
    // Longer than the close tween, which the tween test shows to be over by 0.31 seconds.
    Frame(0.35f);
    EXPECT_TRUE(mgr->IsExistUI("BUI"));
    b->Close();
    Frame(0.35f);
    EXPECT_TRUE(mgr->IsExistUI("CUI"));
    c->Close();
    Frame(0.35f);
    EXPECT_TRUE(mgr->Sequence().empty());
}

// A refused head never opens and so would never close to make way for the next one. Dropping its
// entry is what keeps the queue moving.
TEST_F(UIManager, ARefusedQueuedOpenIsDroppedWithAnErrorAndTheNextOneOpens) {
    UIConfig broken = Config("com_none");
    auto a = Make("AUI", broken);
    auto b = Make("BUI", Config("com_b"));
    a->OpenSequence();
    b->OpenSequence();
    EXPECT_TRUE(log_.Contains("[UIMgr]Sequence UI Open Refused: AUI"));
    EXPECT_TRUE(mgr->IsExistUI("BUI"));
    ASSERT_EQ(mgr->Sequence().size(), 1u);
    EXPECT_EQ(mgr->Sequence()[0]->ui, b);
}

// Follows the entries by number: A, B and B make three, removing B returns both of its entries,
// two entries for C take them out again, and clearing returns three.
TEST_F(UIManager, RemovingAndClearingTheQueueReturnsEveryEntryToThePool) {
    auto a = Make("AUI", Config("com_b"));
    auto b = Make("BUI", Config("com_b"));
    a->OpenSequence();
    b->OpenSequence();
    b->OpenSequence();
    mgr->RemoveUISequence(b);
    EXPECT_EQ(mgr->Sequence().size(), 1u);
    EXPECT_EQ(mgr->SequenceEntryPool().CountInactive(), 2);
    auto c = Make("CUI", Config("com_b"));
    c->OpenSequence();
    c->OpenSequence();
    std::set<UISequenceEntry*> entries;
    // The addresses are noted while the entries are in use, to be compared later with those the
    // pool hands out again.
    for (auto& e : mgr->Sequence()) entries.insert(e.get());
    mgr->ClearUISequence();
    EXPECT_EQ(mgr->SequenceEntryPool().CountInactive(), 3);
    EXPECT_TRUE(mgr->IsExistUI("AUI"));  // the head stays open
    for (int i = 0; i < 3; ++i) Make("DUI", Config("com_b"))->OpenSequence();
    std::set<UISequenceEntry*> again;
    for (auto& e : mgr->Sequence()) again.insert(e.get());
    EXPECT_EQ(again.size(), 3u);
    // The same three objects came back, so the pool reused its entries instead of creating new
    // ones.
    EXPECT_EQ(again, entries);
}

TEST_F(UIManager, SubViewsAreNamedAndClosedNewestFirstBeforeTheRootGoes) {
    auto view = Open("AUI", Config("com_a"));
    auto first = view->OpenSubUI("subA", "", "com_sub");
    auto second = view->OpenSubUI("subB", "", "com_sub");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName, "(subA)com_sub");
    EXPECT_EQ(first->obj->displayObject()->name, "(subA)com_sub");
    EXPECT_EQ(first->component->name, "com_sub");
    UiComponent* root = view->RootComponent();
    EXPECT_EQ(root->ChildAt(root->numChildren() - 1), second->obj.get());
    // A sub-view that cannot be created gives null, and the close below must cope with that failed
    // attempt.
    EXPECT_EQ(view->OpenSubUI("bad", "", "com_none"), nullptr);
    std::vector<std::string> order;
    // Each handler notes whether the root was already disposed when its sub-view left the stage,
    // so the list shows both the order of removal and its timing against the root.
    for (auto& r : {first, second})
        r->obj->onRemovedFromStage.Add([&order, r, root](engine::ui::EventContext&) {
            order.push_back(r->uiName + (root->isDisposed() ? " after" : " before"));
        });
    view->Close();
    EXPECT_EQ(order, (std::vector<std::string>{"subB before", "subA before"}));
    // The view gives up its own list as well, so no entry for a closed sub-view remains on it.
    EXPECT_TRUE(view->SubUIs().empty());
}

TEST_F(UIManager, AnObjectMovedToAnotherLayerAndBackKeepsItsIndexAndItsPlaceOnScreen) {
    auto view = Open("AUI", Config("com_a"));
    UiComponent* root = view->RootComponent();
    // Gives the root an offset, so that the screen position must be converted. Keeping the
    // button's local (10, 10) on the new layer would visibly shift it.
    root->SetXY(30, 40);
    UiObject* button = root->GetChild("btn_close");
    int index = root->GetChildIndex(button);
    engine::Vector2 before = button->LocalToRoot({0, 0});
    mgr->SetObjectUILayer(static_cast<int>(UILayer::Tips), {button});
    EXPECT_EQ(button->parent(), mgr->GetLayerWindow(UILayer::Tips));
    EXPECT_EQ(button->LocalToRoot({0, 0}), before);
    // A second move keeps the first record.
    mgr->SetObjectUILayer(static_cast<int>(UILayer::System), {button});
    // The record still names the original root and index, not the Tips layer the button passed
    // through, so one reset undoes both moves.
    mgr->ResetObjectUILayer({button});
    EXPECT_EQ(button->parent(), root);
    EXPECT_EQ(root->GetChildIndex(button), index);
    EXPECT_EQ(button->LocalToRoot({0, 0}), before);
    EXPECT_FALSE(mgr->HasLayerMoveRecord(button));

    mgr->SetUILayerAddBottom(view, static_cast<int>(UILayer::Top));
    EXPECT_EQ(mgr->GetLayerWindow(UILayer::Top)->ChildAt(0), root);
    // The call moves the root on screen but leaves the view's own layer value as configured.
    EXPECT_EQ(view->LayerValue(), static_cast<int32_t>(UILayer::Normal));
    auto* obj = root->GetChild("txt");
    obj->SetSize(100, 80);
    mgr->SetObjectPosCenter(obj);
    // Half of what is left of the standard resolution: (720 - 100) / 2 = 310 and (1280 - 80) / 2 =
    // 600.
    EXPECT_EQ(obj->x(), 310);
    EXPECT_EQ(obj->y(), 600);
    mgr->SetObjectFullScreen(obj);
    // Full screen is reached by scale, not size: 720 / 100 = 7.2 across and 1280 / 80 = 16 down,
    // so the proportions are not kept.
    EXPECT_FLOAT_EQ(obj->scaleX(), 7.2f);
    EXPECT_FLOAT_EQ(obj->scaleY(), 16.0f);
}

// Views on different layers are both closed, and the common package is removed along with the one
// loaded for the views. A later open is refused and leaves the list empty.
TEST_F(UIManager, DisposeBeforeClosesEveryViewRemovesThePackagesAndStopsOpening) {
    Open("AUI", Config("com_a"));
    Open("BUI", Config("com_b", UILayer::Top));
    mgr->DisposeBefore();
    EXPECT_EQ(mgr->GetExistDynamicUICount(), 0);
    EXPECT_EQ(engine::ui::UiPackage::packageCount(), 0);
    Open("CUI", Config("com_b"));
    EXPECT_EQ(mgr->GetExistDynamicUICount(), 0);
}

TEST_F(UIManager, DestroyingTheManagerObjectTakesTheUIObjectWithIt) {
    Open("AUI", Config("com_a"));
    // A Ref reads as null once its object is destroyed, whereas a plain pointer could not be
    // checked afterwards.
    engine::Ref<engine::GameObject> ui(FrameObjects().UI.get());
    engine::Object::Destroy(mgr->gameObject());
    Frame();  // the manager goes at the end of this frame, "[UI]" (destroyed from it) the next
    Frame();
    EXPECT_EQ(ui.get(), nullptr);
    // Both ways of reaching the manager must give null after its object is gone, so that no caller
    // gets hold of a destroyed one.
    EXPECT_EQ(UIMgr::Existing(), nullptr);
    EXPECT_EQ(IUIMgr::Current(), nullptr);
}

// Hiding is not closing: the view sends its own pair of messages, stays listed and can be shown
// again without a new open.
TEST_F(UIManager, HideAndDisplayAnnounceWithoutTouchingTheLists) {
    std::vector<uint32_t> got;
    for (uint32_t id : {AppMsg::UIHidden, AppMsg::UIDisplayed})
        AppMsgDispatcher::Instance()->AddListener(
            id, Listener<std::any>(this, [&got, id](std::any) { got.push_back(id); }));
    auto view = Open("AUI", Config("com_a"));
    view->Hide();
    EXPECT_FALSE(view->IsDisplay());
    view->Display();
    EXPECT_TRUE(view->IsDisplay());
    EXPECT_EQ(got, (std::vector<uint32_t>{AppMsg::UIHidden, AppMsg::UIDisplayed}));
    EXPECT_TRUE(mgr->IsExistUI("AUI"));
}

}  // namespace
