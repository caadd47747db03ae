/*
 * Builds user interface objects from a JSON package held in the test and checks construction,
 * lookup, events, animation, layout and touch handling. The fixture stores the package text as a
 * resource; MakePanel then loads the package and instantiates its panel, which several tests share
 * as their starting point. Other tests make widgets directly, without a package. Errors are part
 * of the contract here: bad input gives null or leaves the state as it was, and the log is checked
 * for the matching lines.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_package.h"
#include "engine/ui/ui_stage.h"
#include "engine/ui/ui_widgets.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace engine::ui;
using pelorim::test::EngineTest;

namespace {

// "com_panel" holds a title, a button, an instance of "com_row", a list of rows and a bar.
constexpr const char* PanelPackage = R"({
  "id": "pk01",
  "dependencies": ["A000_common"],
  "items": [
    { "id": "0", "name": "com_panel", "kind": "component", "width": 400, "height": 300,
      "userData": "panel-data",
      "controllers": [ { "name": "tab", "pages": 3 } ],
      "transitions": [ { "name": "show", "duration": 0.5, "labels": { "mid": 0.25 } } ],
      "children": [
        { "name": "title", "kind": "text", "text": "Hello", "x": 10, "y": 10 },
        { "name": "btn_ok", "kind": "button", "title": "OK", "x": 100, "y": 200,
          "width": 80, "height": 40 },
        { "name": "row", "item": "ui://pk011", "x": 0, "y": 60 },
        { "name": "list", "kind": "list", "defaultItem": "ui://pk011" },
        { "name": "pb", "kind": "progressbar", "max": 10, "value": 2 },
        { "name": "odd", "kind": "no-such-kind" } ] },
    { "id": "1", "name": "com_row", "kind": "component", "width": 200, "height": 50,
      "children": [ { "name": "label", "kind": "text" } ] }
  ] })";

// A class registered for "com_row": it records what its construct hook saw.
class RowBinding : public UiComponent {
  public:
    int constructs = 0;
    // Starts at -1 so that a hook that never ran can be told from one that ran with no children.
    int childrenAtConstruct = -1;
    UiTextField* label = nullptr;
    void OnConstruct(const UiXml& xml) override {
        UiComponent::OnConstruct(xml);
        ++constructs;
        childrenAtConstruct = numChildren();
        // Reads a child inside the hook, so the children must exist by the time it runs. The label
        // stays null if the first child is not a text field.
        label = dynamic_cast<UiTextField*>(ChildAt(0));
    }
};

class UiToolkit : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only stores the text. No package exists until a test adds one, so a test can still
        // register classes or count packages first.
        eng().resources().SetText("UI/P_panel", PanelPackage);
    }
    // Gives null when the item can't be made or is not a component, so callers assert on the
    // result before using it.
    std::shared_ptr<UiComponent> MakePanel() {
        UiPackage::AddPackageFromResource("UI/P_panel");
        return std::dynamic_pointer_cast<UiComponent>(
            UiPackage::Instantiate("P_panel", "com_panel"));
    }
};

TEST_F(UiToolkit, DescriptorBuildsChildrenControllersAndTransitionsByIndex) {
    auto panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    UiPackage* pkg = UiPackage::GetByName("P_panel");
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->dependencies(), std::vector<std::string>{"A000_common"});
    EXPECT_EQ(UiPackage::GetItemURL("P_panel", "com_row"), "ui://pk011");
    EXPECT_EQ(panel->name, "com_panel");
    EXPECT_EQ(panel->GetUserData(), "panel-data");
    EXPECT_EQ(panel->width(), 400);
    ASSERT_EQ(panel->numChildren(), 6);
    auto* title = dynamic_cast<UiTextField*>(panel->ChildAt(0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Hello");
    auto* ok = dynamic_cast<UiButton*>(panel->GetChild("btn_ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->title, "OK");
    auto* row = dynamic_cast<UiComponent*>(panel->ChildAt(2));
    ASSERT_NE(row, nullptr);
    // A nested instance takes the name given in the parent's child entry, while the panel created
    // directly is named after its item.
    EXPECT_EQ(row->name, "row");
    EXPECT_EQ(row->numChildren(), 1);
    EXPECT_NE(dynamic_cast<UiList*>(panel->ChildAt(3)), nullptr);
    auto* bar = dynamic_cast<UiProgressBar*>(panel->ChildAt(4));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->max, 10);
    EXPECT_EQ(bar->value(), 2);
    // A child of an unknown kind keeps its index, so the others keep theirs.
    EXPECT_EQ(panel->ChildAt(5)->name, "odd");
    EXPECT_TRUE(log_.ContainsSubstring("[UiPackage]Cannot make child odd"));
    ASSERT_NE(panel->ControllerAt(0), nullptr);
    EXPECT_EQ(panel->ControllerAt(0)->pageCount, 3);
    ASSERT_NE(panel->TransitionAt(0), nullptr);
    EXPECT_FLOAT_EQ(panel->TransitionAt(0)->GetLabelTime("mid"), 0.25f);
}

TEST_F(UiToolkit, AccessorsOutOfRangeGiveNullAndAnErrorLine) {
    auto panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // Building the panel already logged an error for the child of unknown kind; without this the
    // count below would be off.
    log_.Clear();
    // Six children have the indices 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(panel->ChildAt(6), nullptr);
    EXPECT_EQ(panel->ChildAt(-1), nullptr);
    EXPECT_EQ(panel->ControllerAt(1), nullptr);
    EXPECT_EQ(panel->TransitionAt(3), nullptr);
    EXPECT_EQ(log_.CountOfType(LogType::Error), 4u);
}

TEST_F(UiToolkit, MissingOrInvalidDescriptorsAddNoPackage) {
    eng().resources().SetText("UI/Broken", "{ not json");
    eng().resources().SetText("UI/NoId", R"({"items": []})");
    // No such resource, text that does not parse, and valid JSON without an id: each must give
    // null and exactly one error.
    for (const char* path : {"UI/Missing", "UI/Broken", "UI/NoId"}) {
        log_.Clear();
        EXPECT_EQ(UiPackage::AddPackageFromResource(path), nullptr) << path;
        EXPECT_EQ(log_.CountOfType(LogType::Error), 1u) << path;
    }
    EXPECT_EQ(UiPackage::packageCount(), 0);
    EXPECT_EQ(UiPackage::CreateObject("Missing", "com_x"), nullptr);
}

TEST_F(UiToolkit, RegisteredClassIsMadeAsRootNestedChildAndListItemAndConstructedOnce) {
    // Has to come before MakePanel, since the class is chosen when the objects are created.
    UiObjectFactory::RegisterExtension<RowBinding>("ui://pk011");
    auto panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    auto* nested = dynamic_cast<RowBinding*>(panel->ChildAt(2));
    ASSERT_NE(nested, nullptr);
    // Being both nested and of a registered class must not run the hook twice.
    EXPECT_EQ(nested->constructs, 1);
    EXPECT_EQ(nested->childrenAtConstruct, 1);
    EXPECT_NE(nested->label, nullptr);
    // The instance's own name and place come from the parent's descriptor.
    EXPECT_EQ(nested->name, "row");
    // The 60 is the y of the "row" entry in the panel; the item itself states no position.
    EXPECT_EQ(nested->y(), 60);

    auto root = UiPackage::Instantiate("P_panel", "com_row");
    EXPECT_NE(dynamic_cast<RowBinding*>(root.get()), nullptr);

    auto* list = dynamic_cast<UiList*>(panel->ChildAt(3));
    std::vector<int> rendered;
    // Records an index only if the item is of the registered class, so a list that made plain
    // components would leave the result empty.
    list->itemRenderer = [&](int index, UiObject* item) {
        if (dynamic_cast<RowBinding*>(item)) rendered.push_back(index);
    };
    // The renderer runs inside this call, once per item in index order, with no frame needed.
    list->set_numItems(3);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2}));
    list->set_numItems(1);
    EXPECT_EQ(list->numItems(), 1);
}

TEST_F(UiToolkit, ItemsThatContainThemselvesStopWithAnError) {
    eng().resources().SetText("UI/Loop", R"({"id": "lp01", "items": [
        {"id": "0", "name": "com_a", "children": [ {"name": "self", "item": "ui://lp010"} ]}]})");
    UiPackage::AddPackageFromResource("UI/Loop");
    auto obj = UiPackage::CreateObject("Loop", "com_a");
    // Nesting is cut off at a depth limit, but the outer levels are kept, so the caller still gets
    // an object.
    EXPECT_NE(obj, nullptr);
    EXPECT_TRUE(log_.ContainsSubstring("[UiPackage]Items nested too deep"));
}

TEST_F(UiToolkit, ControllerAnnouncesChangesUnlessSetQuietlyAndRefusesUnknownPages) {
    UiController c("tab", 3);
    int changes = 0;
    c.onChanged.Add([&](EventContext&) { ++changes; });
    c.set_selectedIndex(2);
    // Selecting the page that is already selected is not a change, so the handler is not called
    // again.
    c.set_selectedIndex(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.previousIndex(), 0);
    // Moves the selection without calling the handlers.
    c.SetSelectedIndexQuietly(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.selectedIndex(), 1);
    // Three pages have the indices 0 to 2, so 3 is refused with an error and the selection stays
    // at 1.
    c.set_selectedIndex(3);
    EXPECT_EQ(c.selectedIndex(), 1);
    EXPECT_EQ(log_.CountOfType(LogType::Error), 1u);
}

TEST_F(UiToolkit, TransitionCompletesAfterItsDurationOfGameTimeAndStopsOnRequest) {
    UiTransition t("show", 0.5f);
    t.AddLabel("mid", 0.25f);
    t.SetValue("mid", {1, 2});
    EXPECT_EQ(t.GetValue("mid"), (std::vector<float>{1, 2}));
    int done = 0;
    t.Play([&] { ++done; });
    Frame(0.3f);
    EXPECT_TRUE(t.playing());
    // 0.3 + 0.3 passes the 0.5 s duration, so the callback has run once and playing has ended.
    Frame(0.3f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.playing());
    t.Play([&] { ++done; });
    // Stopping with false drops the callback; the long frame after it shows that it does not run
    // late.
    t.Stop(false);
    Frame(1.0f);
    EXPECT_EQ(done, 1);
    t.Play([&] { ++done; });
    // Stopping with true runs the callback within the call, so the count rises without another
    // frame.
    t.Stop(true);
    EXPECT_EQ(done, 2);
}

TEST_F(UiToolkit, ProgressBarTweensToItsValue) {
    auto shared = std::make_shared<UiProgressBar>();
    shared->TweenValue(50, 1.0f)->SetEase(Ease::Linear);
    Frame(0.25f);
    Frame(0.25f);
    // Halfway through one second, a linear move from 0 to 50 is at 25.
    EXPECT_NEAR(shared->value(), 25, 0.01);
    // These two frames bring the total to 1.1 s, past the end, where the value must be exactly 50.
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(shared->value(), 50);
}

TEST_F(UiToolkit, RootScalesTheDesignSizeToTheScreenAndConvertsPoints) {
    UiRoot& root = UiRoot::inst();
    root.SetContentScaleFactor(720, 1280);
    // 1080 / 720 and 1920 / 1280 are both 1.5, so the root keeps the full design size on both
    // axes.
    EXPECT_FLOAT_EQ(root.contentScaleFactor, 1.5f);  // 1080x1920 screen
    EXPECT_FLOAT_EQ(root.width(), 720);
    EXPECT_FLOAT_EQ(root.height(), 1280);

    auto outer = std::make_shared<UiComponent>();
    outer->SetXY(100, 200);
    outer->SetSize(200, 200);
    // The pivot is the middle of a 200 by 200 box at (100, 200), so scaling keeps the point (200,
    // 300) fixed and grows the box around it.
    outer->SetPivot(0.5f, 0.5f);
    outer->SetScale(2, 2);
    auto inner = std::make_shared<UiGraph>();
    inner->SetXY(10, 20);
    outer->AddChild(inner);
    root.AddChild(outer);
    // Inner's origin is outer's (10, 20): 90 and 80 from outer's centre, doubled.
    Vector2 p = inner->LocalToRoot({0, 0});
    // 200 - 180 = 20 across and 300 - 160 = 140 down.
    EXPECT_FLOAT_EQ(p.x, 200 + (10 - 100) * 2);
    EXPECT_FLOAT_EQ(p.y, 300 + (20 - 100) * 2);
    // Converting back must undo the scale, the pivot and both positions, which leads to the inner
    // origin again.
    Vector2 back = inner->RootToLocal(p);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(UiToolkit, HitTestFindsTheTopmostVisibleTouchableObjectAndClicksBubble) {
    UiRoot& root = UiRoot::inst();
    root.SetContentScaleFactor(720, 1280);
    auto panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    root.AddChild(panel);
    auto* ok = panel->GetChild("btn_ok");
    std::vector<std::string> clicks;
    ok->onClick.Add([&](EventContext& c) { clicks.push_back("ok:" + c.sender->name); });
    panel->onClick.Add([&](EventContext& c) { clicks.push_back("panel:" + c.sender->name); });
    // The button covers x 100 to 180 and y 200 to 240, so this point lies inside it.
    EXPECT_EQ(root.ClickAt({120, 210}), ok);
    // The click reaches the button first and then its parent, and sender names the object whose
    // handler is running, not the one that was hit.
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok:btn_ok", "panel:com_panel"}));

    // A graph drawn later over the button takes the touch; hidden, it lets it through.
    auto cover = std::make_shared<UiGraph>();
    cover->SetSize(720, 1280);
    panel->AddChild(cover);
    EXPECT_EQ(root.HitTestAt({120, 210}), cover.get());
    cover->set_visible(false);
    EXPECT_EQ(root.HitTestAt({120, 210}), ok);
    ok->set_touchable(false);
    // An untouchable button does not hand the touch to the panel behind it; the panel has nothing
    // else at this point, so the result is null.
    EXPECT_EQ(root.HitTestAt({120, 210}), nullptr);
    // An empty spot of a component is no hit.
    EXPECT_EQ(root.HitTestAt({390, 290}), nullptr);
}

TEST_F(UiToolkit, PressedButtonShrinksToItsFactorUntilTheTouchEnds) {
    auto button = std::make_shared<UiButton>();
    button->downEffect = "scale";
    button->downEffectValue = 0.9f;
    UiStage& stage = UiStage::inst();
    // The touch is sent to the button's display object directly, so the button need not be on the
    // root or under a real point. Both calls use touch id 0.
    stage.BeginTouch(0, button->displayObject());
    EXPECT_FLOAT_EQ(button->scaleX(), 0.9f);
    stage.EndTouch(0, button->displayObject());
    EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
}

TEST_F(UiToolkit, WindowsStackOnTheRootBySortingOrder) {
    UiRoot& root = UiRoot::inst();
    std::vector<std::shared_ptr<UiWindow>> windows;
    for (int order : {5, 1, 3, 1}) {
        // ShowWindow gets a raw pointer, so the vector keeps the windows alive until the end of
        // the test.
        auto w = std::make_shared<UiWindow>();
        // Set before ShowWindow, so the order is known when the window is placed on the root.
        w->sortingOrder = order;
        // The part after "#" is the creation index, which tells the two windows of order 1 apart.
        w->name = std::to_string(order) + "#" + std::to_string(windows.size());
        root.ShowWindow(w.get());
        windows.push_back(w);
    }
    std::vector<std::string> names;
    for (auto& c : root.children()) names.push_back(c->name);
    // Lower orders come first among the children. Equal orders keep the order in which they were
    // shown, so 1#1 stays before 1#3.
    EXPECT_EQ(names, (std::vector<std::string>{"1#1", "1#3", "3#2", "5#0"}));
}

TEST_F(UiToolkit, FontsAreFoundByEveryNameTheyAreRegisteredUnder) {
    auto font = std::make_shared<UiDynamicFont>(
        "HYLiLiangHeiJ", std::make_shared<engine::Font>(engine::Font{"HYLiLiangHeiJ", 0}));
    UiFontRegistry::RegisterFont(font);
    // Registering the same font again adds a second name and leaves the first one valid.
    UiFontRegistry::RegisterFont(font, "Title");
    EXPECT_EQ(UiFontRegistry::GetFont("HYLiLiangHeiJ"), font);
    EXPECT_EQ(UiFontRegistry::GetFont("Title"), font);
    EXPECT_EQ(UiFontRegistry::GetFont("Other"), nullptr);
    // The return value is the number of strings read.
    EXPECT_EQ(UiStringSource::SetXml(R"(<resources><string name="k1">Hola</string>
        <string name="k2">Adiós</string></resources>)"),
              2);
    EXPECT_EQ(UiStringSource::Get("k1"), "Hola");
    // A key that is not in the table gives the caller's fallback.
    EXPECT_EQ(UiStringSource::Get("k3", "fallback"), "fallback");
}

}  // namespace
