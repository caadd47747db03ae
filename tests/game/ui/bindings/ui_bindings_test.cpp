/*
 * Checks the generated UI binding classes against the JSON table that lists every package,
 * component and item. The fixture installs the package descriptors in a fresh engine, but each
 * test decides when to load packages and when to register the classes, since objects get a binding
 * class only if it is registered when they are made. Tests compare run-time class names, member
 * pointers and the factory's URL list with what the table predicts. Binding failures show up as
 * error lines in the captured log, so an empty error list is part of the proof.
 */
#include "game/ui/bindings/ui_bindings.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/ui/ui_package.h"
#include "engine/ui/ui_widgets.h"
#include "tests/support/engine_fixture.h"

using engine::LogType;
using engine::ui::UiComponent;
using engine::ui::UiList;
using engine::ui::UiObject;
using engine::ui::UiObjectFactory;
using engine::ui::UiPackage;
using nlohmann::json;

namespace pelorim {
namespace {

// The table is read from the source tree on each call. If the file cannot be opened, the parser
// throws on the empty input and the test fails there.
json BindingTable() {
    std::ifstream in(std::string(PELORIM_SOURCE_DIR) + "/game/ui/bindings/ui_bindings.json");
    return json::parse(in);
}

struct Item {
    std::string package, component, url;
};

std::vector<Item> AllItems(const json& table) {
    std::vector<Item> items;
    for (auto& p : table["packages"])
        for (auto& c : p["components"])
            items.push_back({p["name"], c["name"],
                             "ui://" + p["id"].get<std::string>() + c["item"].get<std::string>()});
    return items;
}

// "pelorim::G001_main::com_top" for an object of that class.
std::string ClassOf(const UiObject* obj) {
    // typeid on a dereferenced null pointer would throw, so null gets a text of its own that reads
    // well in a failed comparison.
    if (!obj) return "(null)";
    int status = 0;
    // The demangled name is allocated with malloc, so it is copied into the string and then
    // released with free. On failure the pointer is null, which free accepts.
    char* name = abi::__cxa_demangle(typeid(*obj).name(), nullptr, nullptr, &status);
    std::string text = status == 0 ? name : typeid(*obj).name();
    std::free(name);
    return text;
}

// Must match the demangled form exactly: the package name is the namespace and the component name
// is the class.
std::string BindingName(const Item& item) {
    return "pelorim::" + item.package + "::" + item.component;
}

class UiBindings : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        UIPackageDescriptors::Install(eng().resources());
    }
    void LoadAllPackages() {
        // The table needs a name here: looping over a part of a temporary would leave the loop
        // reading a destroyed object.
        json table = BindingTable();
        for (auto& p : table["packages"])
            ASSERT_NE(UiPackage::AddPackageFromResource("UI/" + p["name"].get<std::string>()),
                      nullptr)
                << p["name"];
    }
    // Returns the texts and not a count, so a failed comparison prints the errors themselves.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (auto& line : log_.lines())
            if (line.type == LogType::Error) errors.push_back(line.text);
        return errors;
    }
};

// Needs no engine, as it only counts entries in the table.
TEST(UiBindingTable, CountsMatchThePackageTables) {
    json table = BindingTable();
    int packages = 0, withComponents = 0, components = 0, children = 0, controllers = 0,
        transitions = 0;
    for (auto& p : table["packages"]) {
        ++packages;
        if (!p["components"].empty()) ++withComponents;
        for (auto& c : p["components"]) {
            ++components;
            children += static_cast<int>(c["children"].size());
            controllers += static_cast<int>(c["controllers"].size());
            transitions += static_cast<int>(c["transitions"].size());
        }
    }
    // These totals have to change together with the table, and 179 is asserted in two other tests
    // as well. One of the 33 packages has no components, hence 32.
    EXPECT_EQ(packages, 33);
    EXPECT_EQ(withComponents, 32);
    EXPECT_EQ(components, 179);
    EXPECT_EQ(children, 569);
    EXPECT_EQ(controllers, 86);
    EXPECT_EQ(transitions, 25);
}

// Every item of every package yields its own binding class wherever the toolkit makes it, and
// the descriptors fit the bindings: no member is left unbound (no error line).
TEST_F(UiBindings, EveryItemYieldsItsClassAsRootChildAndListItem) {
    UIPackageSetup::BindAll();
    LoadAllPackages();
    std::vector<Item> items = AllItems(BindingTable());
    ASSERT_EQ(items.size(), 179u);

    // A host package is made up on the spot with one child per item, so that child i of com_host
    // must be of the class of items[i].
    json host = {{"id", "zzhost00"}, {"items", json::array()}};
    json hostChildren = json::array();
    for (size_t i = 0; i < items.size(); ++i)
        hostChildren.push_back({{"name", "c" + std::to_string(i)}, {"item", items[i].url}});
    host["items"].push_back({{"id", "0"}, {"name", "com_host"}, {"children", hostChildren}});
    host["items"].push_back({{"id", "1"},
                             {"name", "com_listHost"},
                             {"children", {{{"name", "list"}, {"kind", "list"}}}}});
    ASSERT_NE(UiPackage::AddPackageFromDescriptor(host.dump(), "T_host"), nullptr);

    auto hostObj =
        std::dynamic_pointer_cast<UiComponent>(UiPackage::CreateObject("T_host", "com_host"));
    ASSERT_TRUE(hostObj);
    // The loop below pairs children and items by index, which holds only if no child was dropped.
    ASSERT_EQ(hostObj->numChildren(), static_cast<int>(items.size()));
    auto listHost =
        std::dynamic_pointer_cast<UiComponent>(UiPackage::CreateObject("T_host", "com_listHost"));
    ASSERT_TRUE(listHost);
    auto* list = dynamic_cast<UiList*>(listHost->GetChildAt(0));
    ASSERT_NE(list, nullptr);

    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        SCOPED_TRACE(item.url);
        // The same item is made in three ways, by name, as a nested child and by URL through a
        // list, and each must give the same class.
        auto root = UiPackage::CreateObject(item.package, item.component);
        EXPECT_EQ(ClassOf(root.get()), BindingName(item));
        EXPECT_EQ(ClassOf(hostObj->GetChildAt(static_cast<int>(i))), BindingName(item));
        EXPECT_EQ(ClassOf(list->AddItemFromPool(item.url)), BindingName(item));
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Covers what class names alone do not show: that the members point at the right, distinct
// objects, also across packages.
TEST_F(UiBindings, NestedBindingsHoldTheirOwnClasses) {
    UIPackageSetup::BindAll();
    LoadAllPackages();

    auto top = G001_main::com_top::Create();
    ASSERT_TRUE(top);
    ASSERT_NE(top->m_child0, nullptr);
    // The member is the child itself, not a copy or a second object.
    EXPECT_EQ(top->m_child0, top->ChildAt(0));
    ASSERT_NE(top->m_child1, nullptr);
    EXPECT_NE(top->m_child0->m_child3, nullptr);  // each holds its own btn_cashOut
    EXPECT_NE(top->m_child0->m_child3, top->m_child1->m_child3);
    EXPECT_EQ(top->m_controller0->pageCount, 3);

    // One nested class bound at three indexes: three distinct objects of that class.
    auto choose = G006_chooseItem::com_chooseItem::Create();
    ASSERT_TRUE(choose);
    std::vector<G006_chooseItem::btn_choose1*> buttons{choose->m_child5, choose->m_child6,
                                                       choose->m_child7};
    for (auto* b : buttons) {
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->m_controller0, nullptr);
        EXPECT_NE(b->m_child3, nullptr);
    }
    EXPECT_NE(buttons[0], buttons[1]);
    EXPECT_NE(buttons[1], buttons[2]);
    // The page index can be read from the instance or from the class, and the two must agree.
    EXPECT_EQ(buttons[0]->m_page1_2, 2);
    EXPECT_EQ(G006_chooseItem::btn_choose1::Page1_2, 2);
    EXPECT_NE(choose->m_transition0, nullptr);

    // A plainly bound button that is another package's binding class at run time.
    auto pause = G002_pause::com_pause::Create();
    ASSERT_TRUE(pause);
    // The member's declared type is a plain button, so only a cast shows that the object came from
    // the common package.
    auto* music = dynamic_cast<A000_common::btn_settingMusic*>(pause->m_child6);
    auto* shake = dynamic_cast<A000_common::btn_settingShake*>(pause->m_child7);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(shake, nullptr);
    EXPECT_NE(music->m_controller0, nullptr);
    EXPECT_NE(music->m_child0, nullptr);
    auto setting = G004_setting::com_setting::Create();
    ASSERT_TRUE(setting);
    EXPECT_NE(dynamic_cast<A000_common::btn_settingMusic*>(setting->m_child8), nullptr);
    EXPECT_NE(dynamic_cast<A000_common::btn_settingShake*>(setting->m_child9), nullptr);

    // Same item ids under other package ids resolve to their own package's classes.
    EXPECT_TRUE(C503_redeem::com_redeem::Create());
    // If items were looked up by item id alone, one of these packages would get the other's class
    // and its Create would fail.
    EXPECT_TRUE(CS613_pp_redeem::com_pp_redeem::Create());
    EXPECT_NE(std::string(C503_redeem::com_redeem::Url), CS613_pp_redeem::com_pp_redeem::Url);
    EXPECT_TRUE(NewMakeup_threeDay_excitation::com_NewMakeup_threeDay::Create());
    EXPECT_TRUE(NewMakeup_inApp_purchase::com_accountDetails::Create());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Members lie in the order controllers, children by index, transitions, whatever the gaps.
TEST_F(UiBindings, MembersKeepTheOrderControllersChildrenTransitions) {
    UIPackageSetup::BindAll();
    LoadAllPackages();
    // Takes the address of the member itself, not of the object it points to, so comparing two
    // results compares their places in the class.
    auto at = [](const auto& member) { return reinterpret_cast<const char*>(&member); };

    auto invite = NewMakeup_invite::com_invite::Create();
    ASSERT_TRUE(invite);
    EXPECT_LT(at(invite->m_controller0), at(invite->m_child6));
    EXPECT_LT(at(invite->m_child6), at(invite->m_child8));
    EXPECT_LT(at(invite->m_child18), at(invite->m_child22));
    // The number in a member's name is the child's index in the component, so it stays 22 although
    // several children before it have no member.
    EXPECT_EQ(invite->m_child22, invite->ChildAt(22));

    auto vip = G025_vip::com_subscription::Create();
    ASSERT_TRUE(vip);
    EXPECT_LT(at(vip->m_controller0), at(vip->m_child5));
    EXPECT_LT(at(vip->m_child25), at(vip->m_transition0));
    EXPECT_EQ(vip->m_transition0, vip->TransitionAt(0));

    auto play = G001_main::btn_play::Create();  // binds only its transition
    ASSERT_TRUE(play);
    EXPECT_NE(play->m_transition0, nullptr);
}

// Packages are loaded but no class is registered, so creation falls back to the toolkit's type and
// the typed Create returns null. This relies on no registration surviving from an earlier test.
TEST_F(UiBindings, BeforeBindingItemsArePlainToolkitObjects) {
    LoadAllPackages();
    auto plain = UiPackage::CreateObject("G001_main", "com_top");
    EXPECT_EQ(ClassOf(plain.get()), "engine::ui::UiComponent");
    EXPECT_FALSE(G001_main::com_top::Create());
}

TEST_F(UiBindings, BindersRegisterTheirOwnUrlsInOrdinalOrder) {
    EmptyPackageBinder::BindAll();
    EXPECT_TRUE(UiObjectFactory::RegisteredURLs().empty());

    G011_shopBinder::BindAll();
    const auto& shop = UiObjectFactory::RegisteredURLs();
    ASSERT_EQ(shop.size(), 9u);
    EXPECT_TRUE(std::is_sorted(shop.begin(), shop.end()));
    auto at = [&](const std::string& url) { return std::find(shop.begin(), shop.end(), url); };
    // Order is by character code, where digits come before letters: "hydm10" and "hydm12" precede
    // "hydmh" although they are longer.
    EXPECT_LT(at("ui://nohm3foqhydm10"), at("ui://nohm3foqhydmh"));
    EXPECT_LT(at("ui://nohm3foqhydm12"), at("ui://nohm3foqhydmh"));
    EXPECT_EQ(std::string(G011_shop::btn_cashOut::Url), "ui://nohm3foqhydm10");

    // The whole registration: each package's URLs together, in ascending order, packages in the
    // start-up order, every item once.
    UiObjectFactory::Clear();
    // The registry was cleared first; otherwise the shop's nine URLs would stand ahead of the
    // start-up order.
    UIPackageSetup::BindAll();
    std::vector<std::string> expected;
    json table = BindingTable();
    for (auto& p : table["packages"]) {
        std::vector<std::string> own;
        for (auto& c : p["components"])
            own.push_back("ui://" + p["id"].get<std::string>() + c["item"].get<std::string>());
        // Sorting is done within each package only. Sorting the whole list would lose the package
        // order that the comparison checks.
        std::sort(own.begin(), own.end());
        expected.insert(expected.end(), own.begin(), own.end());
    }
    EXPECT_EQ(UiObjectFactory::RegisteredURLs(), expected);
    EXPECT_EQ(expected.size(), 179u);
}

// A package whose data does not fit its binding: the member stays null with an error line.
TEST_F(UiBindings, WrongKindOrMissingChildLeavesTheMemberNullWithAnErrorLine) {
    // The replacement texts must be in place before the packages are added, as the descriptors are
    // read then. This one has six children, indexes 0 to 5, with a text at 3.
    eng().resources().SetText("UI/G005_gameOver", R"({"id": "14cz2g03", "items": [
        {"id": "88gt0", "name": "com_gameOver", "children": [
          {"kind": "graph"}, {"kind": "graph"}, {"kind": "graph"}, {"kind": "text"},
          {"kind": "graph"}, {"kind": "text"}]}]})");
    eng().resources().SetText("UI/G001_main", R"({"id": "147da6gm", "items": [
        {"id": "hydm6f", "name": "com_top", "controllers": [{"name": "c0", "pages": 3}],
         "children": [{"kind": "button"}, {"kind": "button"}]}]})");
    UiPackage::AddPackageFromResource("UI/G005_gameOver");
    UiPackage::AddPackageFromResource("UI/G001_main");
    UIPackageSetup::BindAll();

    // The object is still made, and one bad child does not stop the rest: child 5 is bound after
    // child 3 has failed.
    auto over = G005_gameOver::com_gameOver::Create();
    ASSERT_TRUE(over);
    EXPECT_EQ(over->m_child3, nullptr);  // a text where a button is bound
    EXPECT_NE(over->m_child5, nullptr);
    EXPECT_EQ(over->m_child8, nullptr);  // beyond the six children
    auto top = G001_main::com_top::Create();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->m_child0, nullptr);  // a plain button where com_paypal is bound
    EXPECT_NE(top->m_controller0, nullptr);

    // The whole list is compared, so the order counts too: errors follow the child index within an
    // object, and the objects follow the order of their creation.
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{
                  "[G005_gameOver::com_gameOver]Child 3 of com_gameOver is not a UiButton",
                  "[UiComponent]Child index 8 out of range (6) in com_gameOver",
                  "[G001_main::com_top]Child 0 of com_top is not a G001_main::com_paypal",
                  "[G001_main::com_top]Child 1 of com_top is not a G001_main::com_diamonds",
              }));
}

// The pause screen uses switch buttons of the common package and must name it. A package without
// dependencies leaves the key out instead of giving an empty array.
TEST_F(UiBindings, DescriptorsDeclareTheirCrossPackageDependencies) {
    json pause = json::parse(UIPackageDescriptors::Get("G002_pause"));
    EXPECT_EQ(pause["dependencies"], json::array({"A000_common"}));
    json top = json::parse(UIPackageDescriptors::Get("G001_main"));
    EXPECT_FALSE(top.contains("dependencies"));
    // An unknown package gives an empty text, which is not valid JSON, so callers have to test for
    // it before parsing.
    EXPECT_TRUE(UIPackageDescriptors::Get("NoSuchPackage").empty());
    json empty = json::parse(UIPackageDescriptors::Get("A001_commonModule"));
    EXPECT_TRUE(empty["items"].empty());
}

}  // namespace
}  // namespace pelorim
