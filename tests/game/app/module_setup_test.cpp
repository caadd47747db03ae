/*
 * Checks the entries that ModuleSetup lists for the four module kinds against the name tables, and
 * then against what registration leaves in ModuleMgr. The first test reads the lists alone and
 * needs nothing registered. The second registers all four kinds, looks up every model and
 * controller by name and compares the answer with the entry's present flag. What is absent must
 * also show up in NotPresent and in the captured log, so a change to the module list has to keep
 * flags, tables and counts in step.
 */
#include "game/app/module_setup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/net/login_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "game/app/name_tables.gen.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class ModuleSetupTest : public test::FrameworkTest {};

// Adding or removing a module changes its kind's count, the total of 221 and the matching name
// table together: 52 + 59 + 53 + 57 = 221.
TEST_F(ModuleSetupTest, ListsAll221NamesInTheirKindsAndMatchesTheNameTables) {
    const auto models = ModuleSetup::Entries(ModuleKind::Model);
    const auto views = ModuleSetup::Entries(ModuleKind::View);
    const auto ctrls = ModuleSetup::Entries(ModuleKind::Ctrl);
    const auto uictrls = ModuleSetup::Entries(ModuleKind::UICtrl);
    EXPECT_EQ(models.size(), 52u);
    EXPECT_EQ(views.size(), 59u);
    EXPECT_EQ(ctrls.size(), 53u);
    EXPECT_EQ(uictrls.size(), 57u);
    std::set<std::string> all;
    for (auto kind : {ModuleKind::Model, ModuleKind::View, ModuleKind::Ctrl, ModuleKind::UICtrl})
        for (const auto& e : ModuleSetup::Entries(kind)) all.insert(e.name);
    // The set drops duplicates, so 221 distinct names also proves that no name is shared between
    // two kinds.
    EXPECT_EQ(all.size(), 221u);
    // Fatal on a mismatch, because the loop below indexes both lists with the same i. It also pins
    // the order of the models, not just their names.
    ASSERT_EQ(ModelNames::All.size(), models.size());
    for (size_t i = 0; i < models.size(); ++i) EXPECT_STREQ(ModelNames::All[i], models[i].name);
    EXPECT_STREQ(models.front().name, "PropModel");
    EXPECT_STREQ(uictrls.back().name, "TipsUICtrl");
    EXPECT_EQ(CtrlNames::All.size(), 53u);
    EXPECT_EQ(UINames::All.size(), 59u);
    EXPECT_EQ(UICtrlNames::All.size(), 57u);
    EXPECT_EQ(ProtocolNames::All.size(), 105u);
    EXPECT_EQ(ConfigTableNames::Names.size(), 28u);
    EXPECT_EQ(ConfigTableNames::Names[13], ConfigTableNames::Insterstitial);
    EXPECT_EQ(ConfigTableNames::Names[13], "Insterstitial");
}

TEST_F(ModuleSetupTest, RegistersTheBuiltModulesAndReportsTheOthersAsNotPresent) {
    ModuleSetup::RegisterModels();
    ModuleSetup::RegisterUIs();
    ModuleSetup::RegisterCtrls();
    ModuleSetup::RegisterUICtrls();
    ModuleMgr* mgr = ModuleMgr::Instance();
    EXPECT_NE(dynamic_cast<LoginCtrl*>(mgr->GetCtrl(CtrlNames::LoginCtrl)), nullptr);
    EXPECT_NE(mgr->GetModel(ModelNames::InfoModel), nullptr);
    for (auto kind : {ModuleKind::Model, ModuleKind::Ctrl})
        for (const auto& e : ModuleSetup::Entries(kind)) {
            const bool found = kind == ModuleKind::Model ? mgr->GetModel(e.name) != nullptr
                                                         : mgr->GetCtrl(e.name) != nullptr;
            // Checks both directions: a present entry must be found and an absent one must give
            // null.
            EXPECT_EQ(found, e.present) << e.name;
        }
    // A feature that is not built is never faked: asking for it fails as for any unknown name,
    // and the start-up names how many are missing.
    const auto absent = ModuleSetup::NotPresent(ModuleKind::Model);
    if (absent.empty()) {
        EXPECT_FALSE(log_.ContainsSubstring(" model(s)"));
        EXPECT_EQ(mgr->GetModel("NoSuchModel"), nullptr);
        EXPECT_TRUE(log_.ContainsSubstring("[ModuleMgr]No Have This Model"));
    } else {
        EXPECT_EQ(mgr->GetModel(absent.front()), nullptr);
        EXPECT_TRUE(log_.ContainsSubstring("[ModuleMgr]No Have This Model"));
        EXPECT_TRUE(log_.ContainsSubstring(
            "[ModuleSetup]Not yet present: " + std::to_string(absent.size()) + " model(s)"));
    }
    const auto missing = ModuleSetup::NotPresent(ModuleKind::Ctrl);
    // Every controller is either built or reported; the session's eight and the
    // start-up's own are among the built.
    const auto entries = ModuleSetup::Entries(ModuleKind::Ctrl);
    const auto built = static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.present; }));
    EXPECT_GE(built, 9u);
    // Ties NotPresent to the flags: with 9 controllers built, for example, it has to list 44.
    EXPECT_EQ(missing.size(), 53u - built);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "LoginCtrl"), 0);
}

}  // namespace
}  // namespace pelorim
