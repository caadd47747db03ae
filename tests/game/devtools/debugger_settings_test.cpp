/*
 * Drives the debugger console's pages through simulated GUI input and checks the window's size,
 * scale and layout together with what ends up in PlayerPrefs. A test names a control by its label,
 * queues a drag, press or hold, and runs frames so that the console handles it while drawing. It
 * then reads the console, the stored keys, the log or the drawn elements. The order matters: the
 * screen width is set before the console is made, and a page is selected before its controls are
 * used.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/log_viewer.h"
#include "engine/prefs.h"
#include "framework/core/frame_objects.h"
#include "game/devtools/debugger/debugger_console_mb.h"
#include "game/devtools/debugger/settings_windows.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using engine::GUI;
using engine::PlayerPrefs;
using engine::Rect;

class DebuggerSettingsTest : public test::FrameworkTest {
  protected:
    // Makes and starts the console, with the full window open on `page`.
    void StartConsole(const std::string& page = "Other/Settings") {
        console_ = engine::GameObject::Create("AssistConsole")->AddComponent<DebuggerConsoleMB>();
        // The first frame lets the component start, which is when it takes its size and scale from
        // the stored keys; the frame at the end draws the chosen page so that its controls can be
        // used.
        Frame();
        console_->SelectDebuggerWindow(page);
        console_->set_ShowFullWindow(true);
        Frame();
    }
    void OnScreenWidth(int width) {
        // The width is part of the engine's configuration, so the engine is restarted to take it
        // up. Call this before StartConsole, not after.
        config_.screenWidth = width;
        RestartEngine();
    }
    DebuggerConsoleMB* console_ = nullptr;
};

TEST_F(DebuggerSettingsTest, WithNoStoredKeysTheConsoleStartsAtItsDefaultsAndStoresTheScale) {
    StartConsole();
    EXPECT_EQ(console_->WindowRect(), (Rect{10, 10, 450, 650}));
    EXPECT_EQ(console_->WindowScale(), 2.0f);
    EXPECT_TRUE(PlayerPrefs::HasKey(DebuggerConsoleMB::WindowScaleKey));
    EXPECT_EQ(PlayerPrefs::GetFloat(DebuggerConsoleMB::WindowScaleKey), 2.0f);
    // Starting writes back the scale alone; the width key appears once the width has been changed.
    EXPECT_FALSE(PlayerPrefs::HasKey(DebuggerConsoleMB::WidthKey));
}

TEST_F(DebuggerSettingsTest, AStoredSizeAndScaleAreRestoredAtTheDefaultPosition) {
    PlayerPrefs::SetFloat(DebuggerConsoleMB::WidthKey, 300);
    PlayerPrefs::SetFloat(DebuggerConsoleMB::WindowScaleKey, 1.5f);
    console_ = engine::GameObject::Create("AssistConsole")->AddComponent<DebuggerConsoleMB>();
    // Both rects are set before the first frame to show that starting overwrites them: the
    // position returns to 10, 10, the width comes from its key (300) and the height, which has no
    // key, falls back to 650.
    console_->set_WindowRect(Rect{70, 80, 90, 100});
    console_->set_IconRect(Rect{1, 1, 1, 1});
    Frame();
    EXPECT_EQ(console_->WindowRect(), (Rect{10, 10, 300, 650}));
    EXPECT_EQ(console_->IconRect(), DebuggerConsoleMB::DefaultIconRect);
    EXPECT_EQ(console_->WindowScale(), 1.5f);
}

TEST_F(DebuggerSettingsTest, SizeRowsStayWithinTheScreenAndStoreEveryChange) {
    OnScreenWidth(720);
    StartConsole();
    // The upper limit is 20 below the screen width, so asking for 720 on a 720 screen gives 700.
    GUI::DragSlider("Width", 720);
    Frame();
    EXPECT_EQ(console_->WindowRect().width, 700);
    EXPECT_EQ(PlayerPrefs::GetFloat(DebuggerConsoleMB::WidthKey), 700);

    GUI::DragSlider("Width", 100);
    Frame();
    // The width is already at its lower limit of 100, so three frames of holding the button must
    // not move it.
    GUI::HoldRepeatButton("Width -", 3);
    eng().StepFrames(3, 1.0f / 60);
    EXPECT_EQ(console_->WindowRect().width, 100);

    // A held button adds 1 in each frame: 650 becomes 653 after three.
    GUI::HoldRepeatButton("Height +", 3);
    eng().StepFrames(3, 1.0f / 60);
    EXPECT_EQ(console_->WindowRect().height, 653);
    EXPECT_EQ(PlayerPrefs::GetFloat(DebuggerConsoleMB::HeightKey), 653);
    EXPECT_FALSE(log_.ContainsSubstring("100"));  // the settings page logs no width change
}

// A screen narrower than the smallest window plus its margin leaves no room between the limits:
// the window keeps its smallest size, whatever the row is asked for.
TEST_F(DebuggerSettingsTest, OnAScreenTooNarrowForTheLimitsTheWidthStaysAtItsSmallest) {
    // With the margin of 20, a screen of 119 gives an upper limit of 99, just under the smallest
    // width of 100, and a screen of 60 gives 40.
    for (const int screen : {119, 60}) {
        OnScreenWidth(screen);
        StartConsole();
        for (const float asked : {300.0f, 100.0f, 20.0f}) {
            GUI::DragSlider("Width", asked);
            Frame();
            EXPECT_EQ(console_->WindowRect().width, 100) << screen << " " << asked;
        }
        GUI::HoldRepeatButton("Width +", 3);
        eng().StepFrames(3, 1.0f / 60);
        EXPECT_EQ(console_->WindowRect().width, 100) << screen;
    }
}

TEST_F(DebuggerSettingsTest, ScaleButtonsPresetsAndResetLayout) {
    StartConsole();
    // Each held frame adds 0.01, so three take 2.0 to 2.03. The comparison is a near one because
    // 0.01 has no exact float value.
    GUI::HoldRepeatButton("Scale +", 3);
    eng().StepFrames(3, 1.0f / 60);
    EXPECT_NEAR(console_->WindowScale(), 2.03f, 1e-4);
    GUI::PressButton("3.5x");
    Frame();
    EXPECT_EQ(console_->WindowScale(), 3.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat(DebuggerConsoleMB::WindowScaleKey), 3.5f);
    Frame();
    EXPECT_EQ(GUI::scale().x, 1.0f);  // the console's scale is undone after it draws
    GUI::PressButton("4.0x");
    Frame();
    // 4.0 is the top of the scale's range, so holding the button leaves it there.
    GUI::HoldRepeatButton("Scale +", 2);
    eng().StepFrames(2, 1.0f / 60);
    EXPECT_EQ(console_->WindowScale(), 4.0f);

    // The width, the icon and the scale are all moved off their defaults first, so that the reset
    // has something to undo.
    GUI::DragSlider("Width", 500);
    Frame();
    console_->set_IconRect(Rect{3, 3, 3, 3});
    GUI::PressButton("Reset Layout");
    Frame();
    EXPECT_FALSE(PlayerPrefs::HasKey(DebuggerConsoleMB::WidthKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(DebuggerConsoleMB::HeightKey));
    // The scale key is written again with its default, while the two size keys are removed; a
    // missing key would read as -1 here.
    EXPECT_EQ(PlayerPrefs::GetFloat(DebuggerConsoleMB::WindowScaleKey, -1), 2.0f);
    EXPECT_EQ(console_->WindowRect(), DebuggerConsoleMB::DefaultWindowRect);
    EXPECT_EQ(console_->IconRect(), DebuggerConsoleMB::DefaultIconRect);
}

TEST_F(DebuggerSettingsTest, AWidthChangeOnAGmPageIsLogged) {
    StartConsole("GM/Game");
    // 512.5 is exact in a float, so the logged text and the stored value can be compared without
    // rounding.
    GUI::DragSlider("Width", 512.5f);
    Frame();
    EXPECT_TRUE(log_.Contains("512.5"));
    EXPECT_EQ(PlayerPrefs::GetFloat(DebuggerConsoleMB::WidthKey), 512.5f);
}

TEST_F(DebuggerSettingsTest, TheGmCommandRowRunsNothingAndQuitHidesTheConsole) {
    StartConsole("GM/Logic");
    EXPECT_EQ(GUI::drawnLabels().at(0), "<b>框架GM命令</b>");
    GUI::EnterText("GM Text 2", "abc");
    Frame();
    auto* page = dynamic_cast<GmLogicWindow*>(console_->GetDebuggerWindow("GM/Logic"));
    ASSERT_NE(page, nullptr);
    // The labels count from one and the texts from zero, so "GM Text 2" is entry 1.
    EXPECT_EQ(page->Texts()[1], "abc");
    // Clearing the log here leaves the check below to cover the command press alone.
    log_.Clear();
    const Rect before = console_->WindowRect();
    GUI::PressButton("执行命令");
    Frame();
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(console_->WindowRect(), before);
    EXPECT_TRUE(console_->enabled());

    GUI::PressButton("Quit");
    Frame();
    EXPECT_FALSE(console_->enabled());
    // One more frame runs with the console disabled from its beginning, so the drawn elements hold
    // nothing from the frame that handled the press.
    Frame();
    EXPECT_TRUE(GUI::drawnElements().empty());  // not even the icon
}

TEST_F(DebuggerSettingsTest, OpenReporterShowsTheLaunchersLogViewerWhenThereIsOne) {
    StartConsole();
    GUI::PressButton("Open Reporter");
    Frame();  // no viewer: nothing happens

    // The page finds the viewer by its place in the hierarchy, so the test builds the launcher
    // under the frame root and the viewer under the launcher.
    MakeSingletonRoot();
    auto* frame = engine::GameObject::Find(FrameObjectsTable::FrameRootName);
    auto* launcher = engine::GameObject::Create(FrameObjectsTable::LauncherName);
    launcher->transform()->SetParent(frame->transform(), false);
    auto* viewerObject = engine::GameObject::Create("LogViewer");
    viewerObject->transform()->SetParent(launcher->transform(), false);
    auto* viewer = viewerObject->AddComponent<engine::LogViewer>();
    GUI::PressButton("Open Reporter");
    Frame();
    EXPECT_TRUE(viewer->isShowing);
}

TEST_F(DebuggerSettingsTest, WithoutAConsoleThePagesReportIt) {
    // The pages are made directly, with no console in the scene. Each one logs the error once,
    // hence the count of two, and neither stores a scale.
    DebuggerSettingsWindow settings;
    GmFrameWindow frame;
    settings.Initialize({});
    frame.Initialize({});
    EXPECT_EQ(log_.Count("Debugger component is invalid."), 2u);
    EXPECT_FALSE(PlayerPrefs::HasKey(DebuggerConsoleMB::WindowScaleKey));
}

}  // namespace
}  // namespace pelorim
