/*
 * Checks how the information pages word their values and that they read the engine anew whenever
 * they are drawn. The wording is tested directly on InfoText. For the pages, Open brings up the
 * console at a given path, and the tests then change engine state, run a Frame and look up the
 * value beside a row's title.
 */
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/system_info.h"
#include "game/devtools/debugger/debugger_console_mb.h"
#include "game/devtools/debugger/info_windows.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using engine::GUI;
using engine::GUIElementKind;

TEST(DebuggerInfoText, ValuesReadAsThePagesShowThem) {
    // Negative inputs are special values: a battery level of -1 means unknown, and sleep timeouts
    // of -1 and -2 name modes, not seconds. A shader level splits into tens and units, so 45 reads
    // 4.5 and 30 keeps its zero as 3.0.
    const std::pair<std::string, std::string> cases[] = {
        {InfoText::Battery(-1), "Unavailable"},
        {InfoText::Battery(0.5f), "50 %"},
        {InfoText::SleepTimeout(-1), "Never Sleep"},
        {InfoText::SleepTimeout(-2), "System Setting"},
        {InfoText::SleepTimeout(30), "30"},
        {InfoText::TimeScale(0), "0 [Pause]"},
        {InfoText::TimeScale(0.5f), "0.5 [Slower]"},
        {InfoText::TimeScale(1), "1 [Normal]"},
        {InfoText::TimeScale(2), "2 [Faster]"},
        {InfoText::ShaderLevel(45), "Shader Model 4.5"},
        {InfoText::ShaderLevel(30), "Shader Model 3.0"},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

class DebuggerInfoTest : public test::FrameworkTest {
  protected:
    // Call this once per test, as it creates a console each time. A failed ASSERT_TRUE returns
    // from this helper only, and the calling test goes on.
    void Open(const std::string& page) {
        console_ = engine::GameObject::Create("AssistConsole")->AddComponent<DebuggerConsoleMB>();
        Frame();
        ASSERT_TRUE(console_->SelectDebuggerWindow(page));
        console_->set_ShowFullWindow(true);
        Frame();
    }
    // The value drawn in the row of this title.
    static std::string RowValue(const std::string& title) {
        const auto labels = GUI::drawnLabels();
        // Relies on a value being drawn right after its title. The bound i + 1 < size keeps the
        // read of the next label in range, also for an empty list.
        for (size_t i = 0; i + 1 < labels.size(); ++i)
            if (labels[i] == title) return labels[i + 1];
        return "<no row>";
    }
    DebuggerConsoleMB* console_ = nullptr;
};

TEST_F(DebuggerInfoTest, PagesDrawTheirRowsFromTheEngineAtEveryEvent) {
    engine::SystemInfo::values().device.batteryLevel = -1;
    Open("Information/System");
    EXPECT_EQ(GUI::drawnLabels().at(0), "<b>System Information</b>");
    EXPECT_EQ(RowValue("Battery Level"), "Unavailable");
    engine::SystemInfo::values().device.batteryLevel = 0.5f;
    Frame();
    EXPECT_EQ(RowValue("Battery Level"), "50 %");

    std::vector<std::string> rows;
    // The selected tab of each row, taken from the outside in, spells the path of the open page.
    for (const auto& e : GUI::drawnElements())
        if (e.kind == GUIElementKind::Toolbar) rows.push_back(e.texts.at(e.selected));
    EXPECT_EQ(rows, (std::vector<std::string>{"<b>Information</b>", "<b>System</b>"}));

    console_->SelectDebuggerWindow("Information/Other/Time");
    engine::Time::set_timeScale(0.5f);
    Frame();
    EXPECT_EQ(RowValue("Time Scale"), "0.5 [Slower]");
    console_->SelectDebuggerWindow("Information/Screen");
    engine::Screen::set_sleepTimeout(-1);
    Frame();
    EXPECT_EQ(RowValue("Sleep Timeout"), "Never Sleep");
    console_->SelectDebuggerWindow("Information/Graphics");
    Frame();
    EXPECT_EQ(RowValue("Shader Level"), "Shader Model 4.5");
}

// The fixed step lasts fixedDeltaTime of scaled time, that over the time scale of unscaled time;
// a paused clock runs no fixed step and keeps the last length.
TEST_F(DebuggerInfoTest, TheTimePageShowsTheFixedStepInUnscaledTime) {
    Open("Information/Other/Time");
    // The step is 0.02 over the scale: 0.04 at 0.5 and 0.01 at 2. The order matters, because the
    // paused case comes last and must keep the 0.01 of the case before it.
    const std::pair<float, std::string> cases[] = {
        {1.0f, "0.02"}, {0.5f, "0.04"}, {2.0f, "0.01"}, {0.0f, "0.01"}};
    for (const auto& [scale, step] : cases) {
        engine::Time::set_timeScale(scale);
        const float fixedUnscaled = eng().time().fixedUnscaledTime;
        Frame(0.1f);
        EXPECT_EQ(RowValue("Fixed Delta Time"), "0.02") << scale;
        EXPECT_EQ(RowValue("Fixed Unscaled Delta Time"), step) << scale;
        const auto& t = eng().time();
        // Fixed steps run whole, so their sum can miss 0.1 s. At scale 0.5, two steps of 0.04 make
        // 0.08, which is 0.02 off and just within the tolerance.
        EXPECT_NEAR(t.fixedUnscaledTime - fixedUnscaled, scale > 0 ? 0.1f : 0.0f, 0.021f)
            << "the fixed steps of 0.1 s of unscaled time, at scale " << scale;
    }
}

TEST_F(DebuggerInfoTest, TheQualityGridSetsAnotherLevelOnceWithTheExpensiveSwitch) {
    Open("Information/Other/Quality");
    const auto& names = engine::QualityLevels::names();
    // A reference, so calls recorded by later frames show up here.
    auto& calls = engine::SystemInfo::values().quality.setCalls;
    GUI::ChooseTab(names.at(0));  // the current level
    Frame();
    // Choosing the level that is already set must not reach the engine.
    EXPECT_TRUE(calls.empty());
    GUI::ChooseTab(names.at(2));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{2, false}}));
    Frame();
    // Another frame without input does not repeat the call.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(RowValue("Current Quality Level"), names.at(2));

    GUI::ClickToggle("Apply expensive changes on quality level change.");
    Frame();
    GUI::ChooseTab(names.at(4));
    Frame();
    // The second value passes on the toggle's state, which was false for the first change.
    EXPECT_EQ(calls.back(), (std::pair<int, bool>{4, true}));
}

}  // namespace
}  // namespace pelorim
