// The broadcast ticker over a real session: broadcasts pushed by the local game server are
// queued by priority and scroll through the strip opened by the UI manager from its package.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "framework/app/zc_application.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/data/player_facade.h"
#include "game/lobby/broadcast_model.h"
#include "game/lobby/broadcast_ui.h"
#include "game/lobby/broadcast_ui_ctrl.h"
#include "game/ui/bindings/ui_package_setup.h"
#include "server/purchase_script.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

// Follows a broadcast from the server's push to the moment the strip is gone. Push hands a text to
// the local server, stepped frames bring it into the model's queue, and the controller moves it
// from there onto the strip. The tests read the outcome through ctrl_ (open view, moving texts,
// tickers) and model_ (queue length). The login at the end of SetUp has to succeed first, since
// pushes travel over that session. WatchUntilClosed reduces a whole run of the strip to an ordered
// list of texts for comparison.
class BroadcastTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The root pair is made only when the table has none, so an existing pair stays in use.
        // The event system below is parented to this root and needs it to exist.
        if (!FrameObjects().FrameRoot) {
            auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
            auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
            singletons->transform()->SetParent(root->transform(), false);
            FrameObjects().FrameRoot = root;
            FrameObjects().EngineSingleton = singletons;
        }
        auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
        es->AddComponent<EngineEventSystem>();
        es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
        UIPackageDescriptors::Install(eng().resources());
        UIPackageSetup::BindAll();
        UIMgr::Instance()->Init();
        UIMgr::Instance()->StartUp();

        ModuleMgr* mm = ModuleMgr::Instance();
        auto model = std::make_shared<BroadcastModel>();
        mm->AddModel(BroadcastModel::Name, model);
        model->Init();
        auto ctrl = std::make_shared<BroadcastUICtrl>();
        mm->AddUICtrl(BroadcastUICtrl::Name, ctrl);
        ctrl->Construct();
        ctrl->Init();
        // The test keeps plain pointers. The local shared pointers end with SetUp, so both objects
        // live on through the module manager they were added to.
        ctrl_ = ctrl.get();
        model_ = model.get();
        PlayerFacade::Instance()->Init();
        App();

        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        // ConnectLogin only starts the login; frames have to run until the session reports online.
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(Pump([] { return OnlineState().IsOnline(); }));
    }
    void Push(int32_t priority, const std::string& text) {
        // A failed push marks the test as failed but returns only from this helper, so the calling
        // test goes on.
        ASSERT_TRUE(server_->Push(1, server::PurchaseScript::Broadcast(priority, text)));
    }
    // Steps frames, noting every text as it starts to scroll, until the strip has closed.
    std::vector<std::string> WatchUntilClosed(int maxFrames = 60 * 60) {
        std::vector<std::string> shown;
        size_t moving = 0;
        // The strip is not open in the first frames, so a missing view counts as closed only after
        // one has been seen. Without this flag the loop would end at once with an empty list.
        bool opened = false;
        // The limit of 3600 frames is one minute at 60 frames a second. A strip that never closes
        // ends the watch there, and the texts seen so far are returned.
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            if (ctrl_->View()) opened = true;
            const auto& texts = ctrl_->MovingTexts();
            // A list longer than in the last frame means a text has just joined at the back. Each
            // wording is noted once, so two broadcasts with the same text give one entry.
            if (texts.size() > moving || (!texts.empty() && shown.empty()))
                if (std::find(shown.begin(), shown.end(), texts.back()->text) == shown.end())
                    shown.push_back(texts.back()->text);
            // The current count is kept, not the highest one: after 2 texts, then 1, a return to 2
            // is again seen as a new start.
            moving = texts.size();
            if (opened && !ctrl_->View()) break;
        }
        return shown;
    }
    void SetGifts(bool on) {
        auto* info = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
        // The basic section is optional, so one is made when it is absent; an existing one keeps
        // its other fields. The switch is written straight into the model and no message is sent.
        if (!info->infoData.basic) info->infoData.basic.emplace();
        info->infoData.basic->gifts_switch = on;
    }

    BroadcastUICtrl* ctrl_ = nullptr;
    BroadcastModel* model_ = nullptr;
};

TEST_F(BroadcastTest, HigherPrioritiesShowFirstAndEqualOnesInArrivalOrder) {
    Push(1, "one");
    Push(3, "three-a");
    Push(2, "two");
    Push(3, "three-b");
    // No frame is stepped between the pushes above, so the choice is made among all four: both of
    // priority 3 in the order pushed, then 2, then 1, although "one" was pushed first.
    EXPECT_EQ(WatchUntilClosed(), (std::vector<std::string>{"three-a", "three-b", "two", "one"}));
    EXPECT_EQ(model_->QueuedCount(), 0u);
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(BroadcastUI::Name));
}

TEST_F(BroadcastTest, TextsScrollAt200UnitsASecondAndTheNextStartsAfterA250UnitGap) {
    Push(1, "abcd");  // 4 characters at font size 24: 48 units wide
    Push(1, "efgh");
    ASSERT_TRUE(Pump([&] { return !ctrl_->MovingTexts().empty(); }));
    ASSERT_TRUE(UIMgr::Instance()->IsExistUI(BroadcastUI::Name));
    ASSERT_NE(ctrl_->View()->second, nullptr);
    engine::ui::UiTextField* first = ctrl_->MovingTexts().front();
    EXPECT_EQ(first, ctrl_->View()->first);
    EXPECT_FLOAT_EQ(first->width(), 48.0f);
    const float x0 = first->x();
    for (int i = 0; i < 60; ++i) Frame();
    // Sixty frames of 1/60 s make one second, so 200 units are expected; the half unit of
    // tolerance absorbs rounding in the summed steps.
    EXPECT_NEAR(x0 - first->x(), 200.0f, 0.5f) << "one second of scrolling";
    // The second starts in the frame the first is 250 units clear of the right edge.
    while (ctrl_->MovingTexts().size() < 2) Frame();
    // The text's right edge, x + 48, must have reached 640 - 250 = 390, so x is at most 342. One
    // frame moves 200/60, about 3.33 units, so in the first frame that qualifies x is still above
    // about 338.66.
    EXPECT_LE(first->x(), 640.0f - 48.0f - 250.0f);
    EXPECT_GT(first->x(), 640.0f - 48.0f - 250.0f - 200.0f / 60.0f - 0.01f);
    EXPECT_FLOAT_EQ(ctrl_->MovingTexts().back()->x(), 640.0f);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(BroadcastTest, TheStripSlidesOutOnceTheLastTextHasLeft) {
    Push(1, "only");
    ASSERT_TRUE(Pump([&] { return !ctrl_->MovingTexts().empty(); }));
    engine::ui::UiTextField* text = ctrl_->MovingTexts().front();
    const float width = text->width();
    float lastX = text->x();
    while (!ctrl_->MovingTexts().empty()) {
        // Read before the frame is stepped, so after the loop it holds the position one frame
        // before the list became empty.
        lastX = text->x();
        Frame();
    }
    EXPECT_GT(lastX, -width) << "still on the strip one frame before";
    // The view still exists here: it is closing, and goes away only after the slide-out.
    EXPECT_TRUE(ctrl_->View()->IsClosing());
    ASSERT_TRUE(Pump([&] { return ctrl_->View() == nullptr; }));
    // A broadcast after the close opens a new strip.
    Push(1, "again");
    EXPECT_EQ(WatchUntilClosed(), std::vector<std::string>{"again"});
}

// Without a slide-out the strip closes inside the step of its last text, and the close drops the
// tickers that are being run.
TEST_F(BroadcastTest, AStripWithoutSlideOutClosesFromItsLastTextsStep) {
    Push(1, "bare");
    ASSERT_TRUE(Pump([&] { return !ctrl_->MovingTexts().empty(); }));
    ctrl_->View()->outro = nullptr;
    ASSERT_TRUE(Pump([&] { return ctrl_->View() == nullptr; }));
    EXPECT_TRUE(ctrl_->Tickers().empty());
    EXPECT_TRUE(ctrl_->MovingTexts().empty());
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(BroadcastUI::Name));
    // Further frames would step any ticker that had survived the close.
    PumpFrames(3);
    // The next broadcast opens a new strip and scrolls as ever.
    Push(1, "after");
    EXPECT_EQ(WatchUntilClosed(), std::vector<std::string>{"after"});
}

TEST_F(BroadcastTest, ABroadcastDuringTheSlideOutOpensANewStripLater) {
    Push(1, "first");
    ASSERT_TRUE(Pump([&] { return ctrl_->View() && ctrl_->View()->IsClosing(); }));
    // Taken when the slide-out is first seen, so the wait measured below covers the slide-out and
    // the opening of the next strip.
    const float start = engine::Time::time();
    Push(1, "second");
    ASSERT_TRUE(Pump([&] { return ctrl_->View() == nullptr; }));
    EXPECT_EQ(model_->QueuedCount(), 1u) << "it waits for the new strip";
    ASSERT_TRUE(Pump([&] { return ctrl_->View() != nullptr; }));
    EXPECT_GE(engine::Time::time() - start, 1.5f - 0.05f);
    EXPECT_EQ(WatchUntilClosed(), std::vector<std::string>{"second"});
}

TEST_F(BroadcastTest, ABroadcastWaitsWhileTheAppHasNoFocusOrBroadcastsAreNotAllowed) {
    App().OnApplicationFocus(false);
    Push(1, "later");
    PumpFrames(30);
    EXPECT_EQ(ctrl_->View(), nullptr);
    EXPECT_EQ(model_->QueuedCount(), 1u);
    App().OnApplicationFocus(true);
    // The queued text was kept, not dropped: regaining the focus is enough to show it.
    EXPECT_EQ(WatchUntilClosed(), std::vector<std::string>{"later"});

    // An error reply is no broadcast.
    json::Json refused = json::Json::parse(server::PurchaseScript::Broadcast(3, "refused"));
    // The payload is otherwise a complete broadcast of priority 3, so only the err field can be
    // what keeps it out.
    refused["err"] = "BAD";
    ASSERT_TRUE(server_->Push(1, refused.dump()));
    PumpFrames(30);
    EXPECT_EQ(model_->QueuedCount(), 0u);
    // An empty queue alone could also mean that the text was already taken for showing; the
    // missing view rules that out.
    EXPECT_EQ(ctrl_->View(), nullptr);
}

TEST_F(BroadcastTest, ACheckInIsRewrittenAsACongratulation) {
    struct Case {
        const char* text;
        bool gifts;
        const char* shown;
    };
    // The name is the part after the first slash, and a further part is ignored: "Check In/Ann/x"
    // still yields Ann. Without a slash, or with another leading word, the text comes back
    // unchanged. The gifts switch picks between the two reward wordings.
    for (const Case& c : {
             Case{"Check In/Ann", false, "Congratulations on Ann get 18000 diamonds"},
             Case{"Check In/Ann", true, "Congratulations on Ann get $1 cash gift"},
             Case{"Check In", true, "Check In"},
             Case{"Check Out/Ann", true, "Check Out/Ann"},
             Case{"Check In/Ann/x", false, "Congratulations on Ann get 18000 diamonds"},
         }) {
        SetGifts(c.gifts);
        EXPECT_EQ(BroadcastModel::FormatText(c.text), c.shown) << c.text;
    }
    // A broadcast made inside the client goes the same way.
    SetGifts(false);
    // The raw text goes into def and the record is dispatched directly, without the server. The
    // rewritten wording on the strip shows that this route formats it too.
    BroadcastModel::Record record;
    record.pri = 1;
    record.msg.emplace();
    record.msg->def = "Check In/Bo";
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::BroadcastAdd, record);
    EXPECT_EQ(WatchUntilClosed(),
              std::vector<std::string>{"Congratulations on Bo get 18000 diamonds"});
}

}  // namespace
}  // namespace pelorim::test
