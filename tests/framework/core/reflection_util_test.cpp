/*
 * Tests a registry that stands in for reflection: types are entered by name with a module, marks
 * and named functions, then found by mark or called by name. One type joins through a static
 * registrar before main, the others during the tests. Entries stay registered between tests, so
 * the names and modules used here are particular to this file, which keeps other types out of the
 * expected lists.
 */
#include "framework/core/reflection_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelorim {
namespace {

// Shared by the registered functions, so a test that checks the exact contents has to clear it
// first.
std::vector<std::string> g_calls;

struct PanelA {
    static void Opened(const std::string& text) { g_calls.push_back("PanelA " + text); }
};

// Joins at start-up, as a type of the program would.
const ReflectionRegistrar kPanelA{
    {"ReflectTest.PanelA", "reflect_test_module", {"Panel"}, {{"Opened", &PanelA::Opened}}}};

TEST(ReflectionUtil, TypesAreFoundByTheirMarkWithinTheirModule) {
    // The mark is the second of two, so the search must look at all of them, not just the first.
    ReflectionUtil::Register({"ReflectTest.PanelB", "reflect_test_module", {"Other", "Panel"}, {}});
    ReflectionUtil::Register({"ReflectTest.Plain", "reflect_test_module", {}, {}});
    ReflectionUtil::Register({"ReflectTest.Elsewhere", "reflect_other_module", {"Panel"}, {}});
    EXPECT_EQ(ReflectionUtil::FindTypesWithAttribute("Panel", "reflect_test_module"),
              (std::vector<std::string>{"ReflectTest.PanelA", "ReflectTest.PanelB"}));
    EXPECT_EQ(ReflectionUtil::FindTypesWithAttribute("Panel", "reflect_other_module"),
              (std::vector<std::string>{"ReflectTest.Elsewhere"}));
    // No type carries the mark; no such module.
    EXPECT_EQ(ReflectionUtil::FindTypesWithAttribute("Unused", "reflect_test_module"),
              std::nullopt);
    // An unknown module and an unused mark give the same result, nullopt, and not an empty list.
    EXPECT_EQ(ReflectionUtil::FindTypesWithAttribute("Panel", "reflect_no_module"), std::nullopt);
}

TEST(ReflectionUtil, AStaticFunctionIsCalledByNameWithTheFixedArgument) {
    g_calls.clear();
    EXPECT_TRUE(ReflectionUtil::InvokeStaticDelegate("ReflectTest.PanelA", "Opened"));
    // The called function gets a fixed text from the registry; the caller has no way to pass its
    // own.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"PanelA Call By Reflection!"}));
    EXPECT_FALSE(ReflectionUtil::InvokeStaticDelegate("ReflectTest.PanelA", "Closed"));
    EXPECT_FALSE(ReflectionUtil::InvokeStaticDelegate("ReflectTest.NoSuchType", "Opened"));
    // Registering a name again replaces the type.
    ReflectionUtil::Register({"ReflectTest.Swapped",
                              "reflect_test_module",
                              {},
                              {{"Run", [](const std::string&) { g_calls.push_back("first"); }}}});
    // The new entry replaces the old one whole. "Empty" has a name but no function behind it, and
    // asking for it returns false just as an unknown name does.
    ReflectionUtil::Register(
        {"ReflectTest.Swapped",
         "reflect_test_module",
         {},
         {{"Run", [](const std::string&) { g_calls.push_back("second"); }}, {"Empty", nullptr}}});
    EXPECT_TRUE(ReflectionUtil::InvokeStaticDelegate("ReflectTest.Swapped", "Run"));
    EXPECT_FALSE(ReflectionUtil::InvokeStaticDelegate("ReflectTest.Swapped", "Empty"));
    EXPECT_EQ(g_calls.back(), "second");
}

}  // namespace
}  // namespace pelorim
