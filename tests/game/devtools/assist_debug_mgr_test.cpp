/*
 * Checks when the debug console and the profiler overlay are made, when they are refused, and what
 * the overlay draws. Creation depends on the build type of the channel and on the AppConst
 * switches, so the tests set these first and then call Start(), which runs Init(). The Enabled
 * calls can still make or switch an aid afterwards. The overlay tests step engine frames and read
 * the drawn GUI elements, because text and colour change only as frames pass.
 */
#include "game/devtools/assist_debug_mgr.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/system_info.h"
#include "framework/core/app_const.h"
#include "game/devtools/debugger/debugger_console_mb.h"
#include "tests/game/devtools/build_channel.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class AssistDebugMgrTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        channel_ = std::make_shared<test::BuildChannel>();
        Channel::Set(channel_);
    }
    AssistDebugMgr* Start() {
        auto* mgr = AssistDebugMgr::Instance();
        mgr->Init();
        return mgr;
    }
    // The channel is shared with Channel, so a test can still change its build type after SetUp.
    std::shared_ptr<test::BuildChannel> channel_;
};

TEST_F(AssistDebugMgrTest, AsShippedTheReportIsLoggedOnceAndNoAidIsMade) {
    AssistDebugMgr* mgr = Start();
    const std::string report = AssistDebugMgr::DeviceInfoText();
    // The report is built a second time here and must equal the logged line exactly, so its values
    // have to stay the same between the two calls.
    EXPECT_EQ(log_.Count(report), 1u);
    EXPECT_EQ(report.rfind("[AssistDebugMgr]DeviceInfo\nCPU硬件:", 0), 0u);
    EXPECT_NE(report.find("\n是否是小端字节序:True\n电池电量:-1\n电池状态:Unknown"),
              std::string::npos);
    EXPECT_EQ(engine::GameObject::Find("AssistConsole"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("AssistAppProfiler"), nullptr);
    EXPECT_EQ(mgr->assistConsole(), nullptr);
    EXPECT_EQ(mgr->assistAppProfiler(), nullptr);
}

TEST_F(AssistDebugMgrTest, TheSwitchesDecideWhatInitMakesAndDebugToolsOffMakesNone) {
    AppConst().IsShowDebugConsole = true;
    AppConst().IsShowAppProfiler = true;
    // Both aids are asked for, but this switch overrules them.
    AppConst().IsAssistDebug = false;
    AssistDebugMgr* mgr = Start();
    EXPECT_EQ(mgr->assistConsole(), nullptr);
    EXPECT_EQ(mgr->assistAppProfiler(), nullptr);

    AppConst().IsAssistDebug = true;
    // The switches are read again on this call, so turning one on later needs no second Init().
    mgr->TryInitAll();
    ASSERT_NE(mgr->assistConsole(), nullptr);
    ASSERT_NE(mgr->assistAppProfiler(), nullptr);
    EXPECT_EQ(mgr->assistConsole()->gameObject()->name(), "AssistConsole");
    EXPECT_EQ(mgr->assistConsole()->gameObject()->parent(), mgr->gameObject());
    EXPECT_EQ(mgr->assistAppProfiler()->gameObject()->parent(), mgr->gameObject());
    EXPECT_TRUE(log_.Contains("[AssistDebugMgr]Init AssistConsole"));
    EXPECT_TRUE(log_.Contains("[AssistDebugMgr]Init AssistAppProfiler"));
}

TEST_F(AssistDebugMgrTest, EnablingMakesAnAidOnceSwitchedOnThenSwitchesIt) {
    AssistDebugMgr* mgr = Start();
    // The first call makes the console and leaves it enabled although the argument is false. Only
    // with an existing console does the argument count, as the second call shows.
    mgr->EnabledDebuggerConsole(false);
    ASSERT_NE(mgr->assistConsole(), nullptr);
    EXPECT_TRUE(mgr->assistConsole()->enabled());
    mgr->EnabledDebuggerConsole(false);
    EXPECT_FALSE(mgr->assistConsole()->enabled());
    EXPECT_EQ(mgr->assistAppProfiler(), nullptr);

    mgr->EnabledAssistAppProfiler(true);
    AssistAppProfilerMB* first = mgr->assistAppProfiler();
    mgr->EnabledAssistAppProfiler(true);
    // The same pointer and a single Init line show that enabling again reuses the overlay.
    EXPECT_EQ(mgr->assistAppProfiler(), first);
    EXPECT_EQ(log_.Count("[AssistDebugMgr]Init AssistAppProfiler"), 1u);
    EXPECT_TRUE(first->enabled());
}

TEST_F(AssistDebugMgrTest, OutsideADevelopmentBuildNeitherAidIsMade) {
    // The build type comes before everything else: neither the switches at Init() nor the explicit
    // calls below make an aid in a release build.
    channel_->type = BuildType::Release;
    AppConst().IsShowDebugConsole = true;
    AppConst().IsShowAppProfiler = true;
    AssistDebugMgr* mgr = Start();
    mgr->EnabledDebuggerConsole(true);
    mgr->EnabledAssistAppProfiler(true);
    EXPECT_EQ(mgr->assistConsole(), nullptr);
    EXPECT_EQ(mgr->assistAppProfiler(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("AssistConsole"), nullptr);
    EXPECT_TRUE(
        log_.Contains("[AssistDebugMgr]Refused outside a development build: AssistConsole"));
    EXPECT_TRUE(
        log_.Contains("[AssistDebugMgr]Refused outside a development build: AssistAppProfiler"));
}

TEST_F(AssistDebugMgrTest, TheOverlayLineHasTheFrameRateAndTheMemoryFigures) {
    auto& memory = engine::SystemInfo::values().memory;
    // The extra bytes check that figures are cut, not rounded: 312 MB plus 5 bytes prints 312M,
    // and one byte short of 31 MB prints 30M.
    memory.totalReservedMemory = 312LL * 1048576 + 5;
    memory.totalAllocatedMemory = 201LL * 1048576;
    memory.monoHeapSize = 48LL * 1048576;
    memory.monoUsedSize = 30LL * 1048576 + 1048575;
    eng().time().smoothDeltaTime = 1.0f / 45.0f;
    EXPECT_EQ(AssistAppProfilerMB::BuildLine(), "FPS:45 总内存312M-占用201M 堆内存48M-占用30M");

    // 1048576 bytes are one megabyte, so 1572864 is 1.5 MB and still prints 1M.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0M"}, {1048575, "0M"}, {1048576, "1M"}, {1572864, "1M"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(AssistAppProfilerMB::ToMegabytes(bytes), text) << bytes;
}

TEST_F(AssistDebugMgrTest, TheOverlayRefreshesOnceASecondOfScaledTimeAndTurnsRedForGood) {
    AssistDebugMgr* mgr = Start();
    mgr->EnabledAssistAppProfiler(true);
    AssistAppProfilerMB* overlay = mgr->assistAppProfiler();
    Frame(0.25f);
    EXPECT_EQ(overlay->text(), "");  // nothing before the first refresh
    ASSERT_FALSE(engine::GUI::drawnElements().empty());
    EXPECT_EQ(engine::GUI::drawnElements().back().text, "");
    // Together with the first frame this makes 1.25 seconds, past the first refresh at one second.
    eng().StepFrames(4, 0.25f);
    EXPECT_NE(overlay->text(), "");

    const std::string before = overlay->text();
    // The new figure would show at the next refresh, but with a time scale of 0 the 20 frames add
    // no scaled time. Five more frames at normal scale add 1.25 seconds and bring it up.
    engine::SystemInfo::values().memory.totalReservedMemory = 900LL * 1048576;
    engine::Time::set_timeScale(0);
    eng().StepFrames(20, 0.25f);
    EXPECT_EQ(overlay->text(), before);  // time stands still
    engine::Time::set_timeScale(1);
    eng().StepFrames(5, 0.25f);
    EXPECT_NE(overlay->text().find("总内存900M"), std::string::npos);

    const engine::Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
    // Warnings and asserts leave the text green; only errors turn it red.
    engine::Debug::LogWarning("w");
    engine::Debug::Write(engine::LogType::Assert, "a");
    Frame();
    EXPECT_EQ(overlay->textColor(), green);
    // An error logged while the overlay is off is missed for good and does not turn it red after
    // it is switched on again.
    overlay->set_enabled(false);
    engine::Debug::LogError("while off");
    overlay->set_enabled(true);
    Frame();
    EXPECT_EQ(overlay->textColor(), green);
    // The worker is joined before the frame, so its error is certain to be logged when the colour
    // is checked.
    std::thread([] { engine::Debug::LogError("from a worker"); }).join();
    Frame();
    EXPECT_EQ(overlay->textColor(), red);
    EXPECT_EQ(engine::GUI::drawnElements().back().style.textColor, red);
    eng().StepFrames(10, 0.25f);
    EXPECT_EQ(overlay->textColor(), red);
}

TEST_F(AssistDebugMgrTest, OnATallScreenTheFontIsLargerAndTheLineSitsAboveTheBottom) {
    // The height must be in the config before the engine restarts, and the singleton root and the
    // channel are then set up anew for the new engine.
    config_.screenHeight = 2560;
    RestartEngine();
    MakeSingletonRoot();
    Channel::Set(channel_);
    AssistDebugMgr* mgr = Start();
    mgr->EnabledAssistAppProfiler(true);
    Frame();
    EXPECT_EQ(AssistAppProfilerMB::fontSize(), 40);
    EXPECT_EQ(mgr->assistAppProfiler()->style().fontSize, 40);
    const auto label = engine::GUI::drawnElements().back();
    // The line keeps 50 from the bottom, so on this screen y is 2510.
    EXPECT_EQ(label.position.y, 2560 - 50);
    EXPECT_EQ(label.position.x, 50);
}

}  // namespace
}  // namespace pelorim
