// The update prompt on the real "com_gameUpdate" package: the optional and forced forms with their
// pages, the update button forwarding the record to the native side only, the skip order (close
// action, close, flag, UpdatePanelClosed), and what keeps the reconnect window away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/json_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_mgr.h"
#include "game/lobby/reconnect_ui_ctrl.h"
#include "game/lobby/update_ui_ctrl.h"
#include "game/shell/feature_switches.h"
#include "game/shell/ui_globals.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/game/lobby/windows_fixture.h"

namespace pelorim::test {
namespace {

// Opens the update prompt by UI messages, taps its bound buttons and checks three things against
// each other: the controller's view, the UI manager's record of the window and the global flag
// that says the panel is shown. SetUp starts the controller and fills one update record, which the
// tests adapt before sending. The forced message takes the bare record, while the optional one
// takes a request that pairs the record with a close action. What reaches the native side is read
// from the recording channel.
class UpdataUITest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        ctrl = Start<UpdataUICtrl>();
        record.must = false;
        record.ver = "2.0.0";
        record.pg = "com.example.game";
        record.url = "https://example.invalid/app.apk";
        record.md5 = "00ff";
    }
    // Runs one frame after the dispatch, so the window's state can be checked as soon as this
    // returns. The argument must have the type that the message expects, as it travels untyped.
    void UI(uint32_t id, std::any arg = {}) {
        UICtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
        Frame();
    }
    // Gives null while the controller has no view or the view has no bound root, so a test can ask
    // for it at any time.
    CS603_gameWindows::com_buttomStatus* Group() {
        return ctrl->View() && ctrl->View()->View() ? ctrl->View()->View()->m_child5 : nullptr;
    }
    // Both sides have to agree: the controller still holds a view and the manager still knows the
    // window by name.
    bool IsOpen() { return ctrl->View() && UIMgr::Instance()->IsExistUI(UpdataUI::Name); }

    std::shared_ptr<UpdataUICtrl> ctrl;
    proto::Update record;
};

TEST_F(UpdataUITest, TheForcedPromptShowsPageZeroAndOnlyForwardsTheRecord) {
    record.must = true;
    UI(UICtrlMsg::OpenUpdataUIForced, record);
    ASSERT_TRUE(IsOpen());
    EXPECT_TRUE(UIGlobals::UpdatePanelShown());
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(Group()->m_controller0->selectedIndex(), UpdataUI::kForcedPage);

    // Built after must was set to true, since the whole record is serialised and the flag is part
    // of the expected text.
    const std::string expected = "updateApp(" + JsonUtil::ToJson(record) + ")";
    Tap(Group()->m_child0);
    Tap(Group()->m_child0);
    size_t updates = 0;
    // The comparison adds 1 for a match and 0 otherwise. With two matches and two calls in all,
    // each tap forwarded the record once and nothing else went to the native side.
    for (auto& c : channel_->calls) updates += c == expected;
    EXPECT_EQ(updates, 2u);
    EXPECT_EQ(channel_->calls.size(), 2u);
    // Updating leaves the forced prompt open; here it takes the close message to remove it.
    EXPECT_TRUE(IsOpen());

    UI(UICtrlMsg::CloseUpdataUI);
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(UIGlobals::UpdatePanelShown());
}

TEST_F(UpdataUITest, SkippingTheOptionalPromptRunsTheCloseActionThenClosesThenClearsTheFlag) {
    std::vector<std::string> order;
    // Each entry notes whether the view still exists at that moment, which is how the test sees
    // where the closing falls between the two callbacks.
    CtrlMsgDispatcher::Instance()->AddListener(
        CtrlMsg::UpdatePanelClosed, Listener<std::any>(this, [&](const std::any&) {
            order.push_back(std::string("panel closed, view ") + (ctrl->View() ? "open" : "gone"));
        }));
    ApkUpdateRequest request{
        record, [&] {
            order.push_back(std::string("login goes on, view ") + (ctrl->View() ? "open" : "gone"));
        }};
    UI(UICtrlMsg::OpenUpdataUIOptional, request);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(Group()->m_controller0->selectedIndex(), UpdataUI::kOptionalPage);

    Tap(Group()->m_child1);
    Frame();
    EXPECT_FALSE(IsOpen());
    // The close action runs while the view is still open, and UpdatePanelClosed comes once the
    // controller has let go of it.
    EXPECT_EQ(order,
              (std::vector<std::string>{"login goes on, view open", "panel closed, view gone"}));
    EXPECT_FALSE(UIGlobals::UpdatePanelShown());
}

TEST_F(UpdataUITest, APromptWhileOpenKeepsTheWindowAndReplacesTheRequest) {
    UI(UICtrlMsg::OpenUpdataUIOptional, ApkUpdateRequest{record, nullptr});
    const UpdataUI* first = ctrl->View().get();
    proto::Update forced = record;
    forced.must = true;
    forced.ver = "3.0.0";
    UI(UICtrlMsg::OpenUpdataUIForced, forced);
    // The same address means that the second message reused the window instead of building
    // another.
    EXPECT_EQ(ctrl->View().get(), first);
    // The page does not follow the new record: the window opened as optional and stays on that
    // page, although the request now holds the forced 3.0.0.
    EXPECT_EQ(Group()->m_controller0->selectedIndex(), UpdataUI::kOptionalPage);
    ASSERT_TRUE(ctrl->Request());
    EXPECT_EQ(ctrl->Request()->update.ver, "3.0.0");
}

TEST_F(UpdataUITest, ACloseWithNoPromptClosesNothing) {
    UI(UICtrlMsg::CloseUpdataUI);
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(UIGlobals::UpdatePanelShown());
}

TEST_F(UpdataUITest, TheReconnectWindowStaysAwayWhileThePromptShows) {
    auto reconnect = Start<ReconnectUICtrl>();
    // The prompt has to be up before the reconnect message is sent. The same message opens the
    // window once the prompt is closed, which shows that the prompt was what held it back.
    UI(UICtrlMsg::OpenUpdataUIForced, record);
    UI(UICtrlMsg::OpenReconnectUI);
    EXPECT_EQ(reconnect->View(), nullptr);
    UI(UICtrlMsg::CloseUpdataUI);
    UI(UICtrlMsg::OpenReconnectUI);
    EXPECT_NE(reconnect->View(), nullptr);
}

// Derives from WindowsTest directly, because UpdataUITest starts its controller in SetUp, before a
// test body could turn the switch off.
class UpdataUISwitchedOff : public WindowsTest {};

TEST_F(UpdataUISwitchedOff, NeverOpens) {
    FeatureSwitches().UpdataUIOn = false;
    auto ctrl = Start<UpdataUICtrl>();
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenUpdataUIForced, proto::Update{});
    Frame();
    EXPECT_EQ(ctrl->View(), nullptr);
    EXPECT_FALSE(UIGlobals::UpdatePanelShown());
}

}  // namespace
}  // namespace pelorim::test
