// The account info model over a real login to the local game server: empty before the first
// login, then holding the reply's account sections in the one record of the run.
#include "framework/net/info_model.h"

#include <gtest/gtest.h>

#include "framework/core/session.h"
#include "framework/net/login_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "server/login_script.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

class InfoModelTest : public SessionTest {
  protected:
    // Looks the model up by name in the module manager, so the test reads the registered instance
    // rather than one it makes itself. The cast gives null if another type is registered under
    // that name.
    InfoModel& Model() {
        auto* model = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
        EXPECT_NE(model, nullptr);
        return *model;
    }
};

TEST_F(InfoModelTest, IsEmptyBeforeTheLoginAndHoldsTheRepliesSectionsAfter) {
    const json::Json sections = {{"basic", {{"credit", 5}, {"USD", 1.25}, {"gifts_switch", true}}},
                                 {"personal", {{"nick", "Ann"}}},
                                 {"extra_fields", {{"invite", {{"code", "AB12"}, {"count", 3}}}}}};
    server_->On("C2S_reg_login",
                server::LoginScript::Accept(book_, sections, [] { return kServerNow; }));
    InfoModel& model = Model();
    // The address is taken before the login so that the last check can tell a record filled in
    // place from one that was replaced.
    const proto::S2C_info_data* record = &model.infoData;
    EXPECT_FALSE(model.GetBasic());
    EXPECT_FALSE(model.GetInvite());
    EXPECT_FALSE(model.GetInviteWakeup());

    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    // Waits for both conditions, because the checks below need the stored sections as well as the
    // logged-in flag.
    ASSERT_TRUE(Pump([&] { return OnlineState().IsLoggedIn && model.GetBasic().has_value(); }));
    EXPECT_EQ(model.GetBasic()->credit, 5);
    EXPECT_DOUBLE_EQ(model.GetBasic()->USD, 1.25);
    EXPECT_TRUE(model.GetBasic()->gifts_switch);
    // An assertion rather than an expectation, since the next line dereferences the section.
    ASSERT_TRUE(model.infoData.personal);
    EXPECT_EQ(model.infoData.personal->nick, "Ann");
    // The invite section sits inside `extra_fields` in the reply but is read through its own
    // getter.
    ASSERT_TRUE(model.GetInvite());
    EXPECT_EQ(model.GetInvite()->code, "AB12");
    EXPECT_EQ(model.GetInvite()->count, 3);
    EXPECT_FALSE(model.GetInviteWakeup()) << "a section the reply lacks stays empty";
    EXPECT_EQ(&model.infoData, record) << "the record object stays the same for the run";
}

}  // namespace
}  // namespace pelorim::test
