/*
 * Exercises the debugger's window tree, its frame rate counter and the console component that
 * draws them. Probe windows record the calls they get, which lets a test tell registering,
 * selecting, ticking and drawing apart. Console tests give input such as a pressed button or a
 * chosen tab, run a Frame so that the console can react, and then read the elements of the last
 * pass. Where the result shows in the drawing itself, they often run a second Frame before
 * reading.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/application.h"
#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/prefs.h"
#include "game/devtools/debugger/console_window.h"
#include "game/devtools/debugger/debugger_console_mb.h"
#include "game/devtools/debugger/debugger_window.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using engine::GUI;
using engine::GUIElementKind;
using engine::LogType;

// A window that records the calls it gets.
class Probe : public IDebuggerWindow {
  public:
    // Kept in call order, so back() gives the latest call and a count tells how often a window was
    // reached.
    std::vector<std::string> calls;
    void Initialize(const std::vector<std::string>&) override { calls.push_back("init"); }
    void Shutdown() override { calls.push_back("shutdown"); }
    void OnEnter() override { calls.push_back("enter"); }
    void OnLeave() override { calls.push_back("leave"); }
    void OnUpdate(float, float) override { calls.push_back("update"); }
    void OnDraw() override { calls.push_back("draw"); }
};

// Returns the message of the DebuggerWindowError that f throws, or an empty string if it throws
// nothing. An exception of another type passes through and fails the test.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DebuggerWindowError& e) {
        return e.what();
    }
    return "";
}

TEST(DebuggerWindowTree, PathsSplitAtTheFirstInnerSlashAndBadRegistrationsFail) {
    DebuggerManager manager;
    Probe a, b, c, d;
    // A slash at the very end does not separate: "A/" becomes one window of that name, not a group
    // A with a nameless child.
    manager.RegisterDebuggerWindow("A/", &a, {});
    EXPECT_EQ(manager.DebuggerWindowRoot().GetDebuggerWindowNames(),
              std::vector<std::string>{"A/"});
    EXPECT_EQ(a.calls, std::vector<std::string>{"init"});
    manager.RegisterDebuggerWindow("P", &b, {});
    // P is already a plain window, so it cannot take a child as a group would.
    EXPECT_NE(ErrorOf([&] { manager.RegisterDebuggerWindow("P/B", &c, {}); }), "");
    EXPECT_EQ(ErrorOf([&] { manager.RegisterDebuggerWindow("P", &c, {}); }),
              "Debugger window has been registered.");
    EXPECT_EQ(ErrorOf([&] { manager.RegisterDebuggerWindow("", &c, {}); }), "Path is invalid.");
    EXPECT_EQ(ErrorOf([&] { manager.RegisterDebuggerWindow("Q", nullptr, {}); }),
              "Debugger window is invalid.");
    // Three of the refused calls passed c, and none got as far as Initialize, so a failed
    // registration leaves the window untouched.
    EXPECT_TRUE(c.calls.empty());
    EXPECT_EQ(manager.DebuggerWindowRoot().DebuggerWindowCount(), 2);

    // The path splits into G and "X/Y", then into X and Y, and both groups come into being on the
    // way. "G/Z" below joins the group G that now exists.
    manager.RegisterDebuggerWindow("G/X/Y", &c, {});
    manager.RegisterDebuggerWindow("G/Z", &d, {});
    EXPECT_EQ(manager.GetDebuggerWindow("G/X/Y"), &c);
    EXPECT_EQ(manager.GetDebuggerWindow("G/none"), nullptr);
    EXPECT_EQ(manager.GetDebuggerWindow("none/X"), nullptr);
    EXPECT_FALSE(manager.UnregisterDebuggerWindow("G/none"));
    EXPECT_TRUE(manager.UnregisterDebuggerWindow("G/Z"));
    // Unregistering shuts the window down but does not destroy it; the probe still belongs to the
    // test.
    EXPECT_EQ(d.calls, (std::vector<std::string>{"init", "shutdown"}));
    EXPECT_EQ(manager.GetDebuggerWindow("G/Z"), nullptr);
}

TEST(DebuggerWindowTree, SelectingByPathWalksTheRowsWithoutEnterOrLeave) {
    DebuggerManager manager;
    Probe console, summary, all, texture;
    manager.RegisterDebuggerWindow("Console", &console, {});
    manager.RegisterDebuggerWindow("Profiler/Summary", &summary, {});
    manager.RegisterDebuggerWindow("Profiler/Memory/All", &all, {});
    manager.RegisterDebuggerWindow("Profiler/Memory/Texture", &texture, {});
    // The walk sets one index per level: Profiler is 1 after Console, Memory is 1 after Summary,
    // and Texture is 1 after All.
    EXPECT_TRUE(manager.SelectDebuggerWindow("Profiler/Memory/Texture"));
    auto& root = manager.DebuggerWindowRoot();
    EXPECT_EQ(root.SelectedIndex(), 1);
    auto* profiler = dynamic_cast<IDebuggerWindowGroup*>(root.SelectedWindow());
    ASSERT_NE(profiler, nullptr);
    EXPECT_EQ(profiler->SelectedIndex(), 1);
    auto* memory = dynamic_cast<IDebuggerWindowGroup*>(profiler->SelectedWindow());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->SelectedWindow(), &texture);
    for (Probe* p : {&console, &summary, &all, &texture})
        EXPECT_EQ(p->calls, std::vector<std::string>{"init"});

    // Moving the root back to index 0 first makes the 1 below prove that the failed call moved it.
    manager.SelectDebuggerWindow("Console");
    EXPECT_FALSE(manager.SelectDebuggerWindow("Profiler/Memory/Missing"));
    EXPECT_EQ(root.SelectedIndex(), 1);  // the walk went as far as it could
    EXPECT_FALSE(manager.SelectDebuggerWindow(""));

    manager.set_ActiveWindow(true);
    manager.Tick(0.1f, 0.1f);
    // The failed walk ended at Memory without changing its selection, so the update still runs
    // down to Texture.
    EXPECT_EQ(texture.calls.back(), "update");
    EXPECT_EQ(console.calls.back(), "init");  // off the selected path
    manager.Shutdown();
    EXPECT_FALSE(manager.ActiveWindow());
    // Shutdown reaches windows nested in groups too, and it also clears the active flag.
    EXPECT_EQ(texture.calls.back(), "shutdown");
}

TEST(DebuggerWindowTree, ByteSizesReadInTheirUnit) {
    // Units step by 1024. Below the first step the number is whole; from there on it has two
    // decimals, as in 1536 / 1024 = 1.50 KB.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048576, "1.00 MB"},
        {int64_t{1} << 30, "1.00 GB"},
        {int64_t{3} << 40, "3.00 TB"},
        {int64_t{1} << 60, "1.00 EB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ScrollableDebuggerWindow::GetByteSizeText(bytes), text) << bytes;
}

class DebuggerFpsCounterTest : public test::FrameworkTest {};

TEST_F(DebuggerFpsCounterTest, TheFirstTickMeasuresThenEveryIntervalOfRealTime) {
    DebuggerFpsCounter counter(0.5f);
    EXPECT_EQ(counter.CurrentFps(), 0);
    // The scaled time passed first is 0 throughout, so the rate can come from the real time alone:
    // 1 frame / 0.1 s = 10.
    counter.Tick(0, 0.1f);
    EXPECT_FLOAT_EQ(counter.CurrentFps(), 10);
    for (int i = 0; i < 4; ++i) counter.Tick(0, 0.1f);
    EXPECT_FLOAT_EQ(counter.CurrentFps(), 10);  // not yet half a second
    counter.Tick(0, 0.05f);
    // The new rate covers the five frames since the last measurement, 4 * 0.1 + 0.05 = 0.45 s, or
    // about 11.1. The first tick's 0.1 s counts towards the half second but not in this average.
    EXPECT_FLOAT_EQ(counter.CurrentFps(), 5 / 0.45f);

    // An interval of 0 is logged, not thrown, and such a counter stays at 0 however it is ticked.
    DebuggerFpsCounter bad(0);
    EXPECT_TRUE(log_.Contains("Update interval is invalid."));
    bad.Tick(0, 0.1f);
    EXPECT_EQ(bad.CurrentFps(), 0);
}

// A console component on an object, started.
class DebuggerConsoleTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        console_ = engine::GameObject::Create("AssistConsole")->AddComponent<DebuggerConsoleMB>();
    }
    // The text of the toggle or button of the last pass that contains `part`.
    static std::string DrawnText(GUIElementKind kind, const std::string& part) {
        // The first match in drawing order wins. An empty result means that nothing of this kind
        // was drawn with that text, which tests use to check for absence.
        for (const auto& e : GUI::drawnElements())
            if (e.kind == kind && e.text.find(part) != std::string::npos) return e.text;
        return "";
    }
    // Gives one string per row of tabs, outermost row first, with "|" after each tab, so a row
    // with the single tab A reads "<b>A</b>|".
    static std::vector<std::string> Toolbars() {
        std::vector<std::string> rows;
        for (const auto& e : GUI::drawnElements()) {
            if (e.kind != GUIElementKind::Toolbar) continue;
            std::string row;
            for (const auto& t : e.texts) row += t + "|";
            rows.push_back(row);
        }
        return rows;
    }
    // Needs an earlier Frame that drew the icon, because the button is pressed by its exact text
    // and that contains the current rate. Windows selected beforehand get their updates and draws
    // during the two frames here.
    void OpenFullWindow() {
        GUI::PressButton(DrawnText(GUIElementKind::Button, "FPS: "));
        Frame();
        Frame();
    }
    DebuggerConsoleMB* console_ = nullptr;
};

TEST_F(DebuggerConsoleTest, TheIconShowsTheFrameRateInTheColourOfTheWorstLevel) {
    EXPECT_EQ(DebuggerConsoleMB::Debugger(), console_);
    EXPECT_EQ(console_->FpsCounter()->CurrentFps(), 0);  // FPS: 0.00 before any frame
    Frame(0.25f);
    // One frame in 0.25 s gives 4.00, and white is the colour while nothing worse than information
    // has been logged.
    EXPECT_EQ(DrawnText(GUIElementKind::Button, "FPS"),
              "<color=#ffffffff><b>FPS: 4.00</b></color>");
    auto window = GUI::drawnElements().front();
    EXPECT_EQ(window.kind, GUIElementKind::BeginWindow);
    EXPECT_EQ(window.text, "<b>Debugger</b>");
    EXPECT_EQ(GUI::scale().x, 1);  // restored after drawing

    engine::Debug::LogWarning("careful");
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_NE(DrawnText(GUIElementKind::Button, "FPS").find("#ffeb04ff"), std::string::npos);
    engine::Debug::LogError("bad");
    engine::Debug::LogException("worse");
    Frame(0.25f);
    Frame(0.25f);
    // An error and an exception are both present and the exception's colour wins. The hex b2, 33,
    // 33 is 178, 51, 51, the default fatal colour.
    EXPECT_NE(DrawnText(GUIElementKind::Button, "FPS").find("#b23333ff"), std::string::npos);
}

TEST_F(DebuggerConsoleTest, CloseReturnsToTheIconAndTheButtonReopensTheSameWindow) {
    Frame();
    OpenFullWindow();
    EXPECT_TRUE(console_->ShowFullWindow());
    EXPECT_EQ(GUI::drawnElements().front().text, "<b>ZephrinFrame Debugger</b>");
    ASSERT_FALSE(Toolbars().empty());
    // Calling rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(Toolbars().front().rfind("<b>Console</b>|", 0), 0u);
    EXPECT_NE(Toolbars().front().find("<b>Close</b>|"), std::string::npos);

    // Tabs are chosen one level at a time: the row with Screen is drawn only once Information is
    // selected, hence the Frame in between.
    GUI::ChooseTab("<b>Information</b>");
    Frame();
    GUI::ChooseTab("<b>Screen</b>");
    Frame();
    Frame();
    const auto rowsBefore = Toolbars();
    ASSERT_EQ(rowsBefore.size(), 2u);
    GUI::ChooseTab("<b>Close</b>");
    Frame();
    EXPECT_FALSE(console_->ShowFullWindow());
    Frame();
    EXPECT_TRUE(Toolbars().empty());  // the icon only
    OpenFullWindow();
    EXPECT_EQ(Toolbars(), rowsBefore);
    // Closing leaves the selection alone. Information is at index 2, after Console and GM.
    EXPECT_EQ(console_->Manager()->DebuggerWindowRoot().SelectedIndex(), 2);
    EXPECT_NE(std::find(GUI::drawnLabels().begin(), GUI::drawnLabels().end(),
                        "<b>Screen Information</b>"),
              GUI::drawnLabels().end());

    GUI::DragWindowBy(0, 30, 40);
    Frame();
    // The default corner is at 10, 10, so a drag by 30, 40 ends at 40, 50.
    EXPECT_EQ(console_->WindowRect().x, 40);
    EXPECT_EQ(console_->WindowRect().y, 50);
}

TEST_F(DebuggerConsoleTest, ChoosingATabLeavesTheOldWindowEntersTheNewAndDrawsIt) {
    Frame();
    Probe a, b;
    console_->RegisterDebuggerWindow("Extra/A", &a, {});
    console_->RegisterDebuggerWindow("Extra/B", &b, {});
    ASSERT_TRUE(console_->SelectDebuggerWindow("Extra/A"));
    OpenFullWindow();
    EXPECT_EQ(a.calls.back(), "draw");
    // One update for each of the two frames that OpenFullWindow runs.
    EXPECT_EQ(std::count(a.calls.begin(), a.calls.end(), "update"), 2);
    GUI::ChooseTab("<b>B</b>");
    Frame();
    EXPECT_EQ(std::count(a.calls.begin(), a.calls.end(), "leave"), 1);
    // Entering and drawing happen in the same frame that handles the click, and B gets no update
    // in it.
    EXPECT_EQ(b.calls, (std::vector<std::string>{"init", "enter", "draw"}));
    // The probes live on this test's stack, so they must leave the tree before they go out of
    // scope; otherwise the console would keep pointers to dead objects.
    EXPECT_TRUE(console_->UnregisterDebuggerWindow("Extra/A"));
    EXPECT_TRUE(console_->UnregisterDebuggerWindow("Extra/B"));
    EXPECT_EQ(b.calls.back(), "shutdown");
}

// Removing a group's last child while it is selected leaves the group without a selected child:
// it draws its row of tabs and nothing under it, and the console stays open.
TEST_F(DebuggerConsoleTest, AGroupWithoutASelectedChildDrawsItsTabsAndNothingElse) {
    Frame();
    Probe a, b, z;
    console_->RegisterDebuggerWindow("Extra/A", &a, {});
    console_->RegisterDebuggerWindow("Extra/B", &b, {});
    ASSERT_TRUE(console_->SelectDebuggerWindow("Extra/B"));
    OpenFullWindow();
    ASSERT_EQ(b.calls.back(), "draw");
    // B was at index 1, and with only A left at 0 that index points past the end. The selection is
    // not moved to A.
    EXPECT_TRUE(console_->UnregisterDebuggerWindow("Extra/B"));
    Frame();
    Frame();
    EXPECT_TRUE(console_->ShowFullWindow());
    ASSERT_EQ(Toolbars().size(), 2u);
    EXPECT_EQ(Toolbars().back(), "<b>A</b>|");
    EXPECT_EQ(std::count(a.calls.begin(), a.calls.end(), "draw"), 0);
    EXPECT_EQ(std::count(a.calls.begin(), a.calls.end(), "update"), 0);

    // The same in the root row, where the index past the end is the Close tab's.
    console_->RegisterDebuggerWindow("Z", &z, {});
    ASSERT_TRUE(console_->SelectDebuggerWindow("Z"));
    Frame();
    ASSERT_EQ(z.calls.back(), "draw");
    EXPECT_TRUE(console_->UnregisterDebuggerWindow("Z"));
    Frame();
    Frame();
    // With the five standard entries and Extra before it, Z had index 6. Once Z is gone, Close is
    // drawn at 6, and this leftover index must not be taken for a click on it.
    EXPECT_TRUE(console_->ShowFullWindow());
    // Nothing is selected in the root, so no second row is drawn beneath it.
    EXPECT_EQ(Toolbars().size(), 1u);
    GUI::ChooseTab("<b>Close</b>");
    Frame();
    EXPECT_FALSE(console_->ShowFullWindow()) << "the Close tab still closes";
    EXPECT_TRUE(console_->UnregisterDebuggerWindow("Extra/A"));
}

TEST_F(DebuggerConsoleTest, ResetLayoutRestoresTheRectanglesAndStoresTheScale) {
    console_->set_WindowRect(engine::Rect{1, 2, 3, 4});
    console_->set_IconRect(engine::Rect{5, 6, 7, 8});
    console_->set_WindowScale(3);
    // Setting the scale writes it to the preferences at once, without a separate save.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(DebuggerConsoleMB::WindowScaleKey), 3);
    console_->ResetLayout();
    EXPECT_EQ(console_->WindowRect(), DebuggerConsoleMB::DefaultWindowRect);
    EXPECT_EQ(console_->IconRect(), DebuggerConsoleMB::DefaultIconRect);
    // The reset stores the default scale of 2 as well, so the 3 from above does not come back from
    // the preferences.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(DebuggerConsoleMB::WindowScaleKey), 2);
}

TEST_F(DebuggerConsoleTest, TheLogPageKeepsTheLatestHundredLinesAndCountsAssertsAsErrors) {
    Frame();
    ConsoleWindow& page = console_->Console();
    // One line more than the page keeps: "1" is dropped, and the recent logs run from "2" to
    // "101", oldest first.
    for (int i = 1; i <= 101; ++i) page.OnLogReceived(std::to_string(i), "", LogType::Log);
    EXPECT_EQ(page.KeptCount(), 100u);
    std::vector<ConsoleLogNode> recent;
    console_->GetRecentLogs(&recent);
    ASSERT_EQ(recent.size(), 100u);
    EXPECT_EQ(recent.front().Message, "2");

    page.Clear();
    page.OnLogReceived("asserted", "s", LogType::Assert);
    page.RefreshCounts();
    EXPECT_EQ(page.ErrorCount(), 1);
    console_->GetRecentLogs(&recent);
    // An assert is stored as an error, not merely counted as one. The vector held a hundred
    // entries before this call, so finding the new one at 0 shows that GetRecentLogs replaces the
    // contents.
    EXPECT_EQ(recent.at(0).Type, LogType::Error);
    EXPECT_EQ(page.GetLogColor(LogType::Assert), page.ErrorColor());
    EXPECT_EQ(page.FatalColor(), (DebuggerColor{178, 51, 51, 255}));
}

TEST_F(DebuggerConsoleTest, EachLevelsColourCanBeChangedAndTheListDrawsItsEntriesInIt) {
    Frame();
    OpenFullWindow();
    ConsoleWindow& page = console_->Console();
    const DebuggerColor green{0, 255, 0, 128};
    page.set_InfoColor(green);
    page.set_WarningColor(DebuggerColor{1, 2, 3, 4});
    page.set_ErrorColor(DebuggerColor{16, 32, 48, 64});
    page.set_FatalColor(DebuggerColor{250, 251, 252, 253});
    // Five log types share four colours, since Assert takes the one set for Error.
    const std::pair<LogType, DebuggerColor> levels[] = {
        {LogType::Log, green},
        {LogType::Warning, DebuggerColor{1, 2, 3, 4}},
        {LogType::Error, DebuggerColor{16, 32, 48, 64}},
        {LogType::Assert, DebuggerColor{16, 32, 48, 64}},
        {LogType::Exception, DebuggerColor{250, 251, 252, 253}},
    };
    for (auto [type, colour] : levels)
        EXPECT_EQ(page.GetLogColor(type), colour) << static_cast<int>(type);
    EXPECT_EQ(page.InfoColor(), green);
    engine::Debug::Log("the info");
    Frame();
    Frame();
    // The tag holds red, green, blue and alpha as two hex digits each: 0, 255, 0, 128 becomes
    // 00ff0080.
    EXPECT_EQ(DrawnText(GUIElementKind::Toggle, "the info").rfind("<color=#00ff0080>[", 0), 0u);
}

TEST_F(DebuggerConsoleTest, RecentLogsAreCopiesAndBadAsksLeaveTheListAlone) {
    Frame();
    ConsoleWindow& page = console_->Console();
    for (const char* m : {"a", "b", "c"}) page.OnLogReceived(m, "", LogType::Warning);
    std::vector<ConsoleLogNode> recent;
    // Asking for more than there is gives what there is, here three entries, with the oldest
    // first.
    console_->GetRecentLogs(&recent, 5);
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0].Message, "a");
    console_->GetRecentLogs(&recent, 2);
    ASSERT_EQ(recent.size(), 2u);
    // A smaller count takes the newest lines, so "a" is left out, but the order stays oldest
    // first.
    EXPECT_EQ(recent[0].Message, "b");

    // The kept entries are recycled by later lines; the copies stay as they were.
    for (int i = 0; i < 150; ++i) page.OnLogReceived("later", "", LogType::Log);
    EXPECT_EQ(recent[0].Message, "b");
    EXPECT_EQ(recent[1].Message, "c");

    // A count of 0 or a null result is logged, not thrown, and the caller's two entries stay in
    // place.
    console_->GetRecentLogs(&recent, 0);
    EXPECT_TRUE(log_.Contains("Count is invalid."));
    EXPECT_EQ(recent.size(), 2u);
    console_->GetRecentLogs(nullptr, 3);
    EXPECT_TRUE(log_.Contains("Results is invalid."));
}

TEST_F(DebuggerConsoleTest, FiltersHideButCountAndTheSelectionCopiesAndClears) {
    Frame();
    OpenFullWindow();
    engine::Debug::LogWarning("the warning");
    engine::Debug::Log("the info");
    Frame();
    Frame();
    // Keeps the full drawn text, colour tag included, because the toggle is clicked by that text.
    const std::string entry = DrawnText(GUIElementKind::Toggle, "the warning");
    ASSERT_NE(entry, "");
    EXPECT_EQ(entry.rfind("<color=#ffeb04ff>[", 0), 0u);
    GUI::ClickToggle(entry);
    Frame();
    ASSERT_NE(console_->Console().SelectedNode(), nullptr);
    EXPECT_EQ(console_->Console().SelectedNode()->Message, "the warning");

    GUI::PressButton("COPY");
    Frame();
    const ConsoleLogNode& node = *console_->Console().SelectedNode();
    // The copy is the message, a blank line and the stack trace.
    EXPECT_EQ(engine::Application::systemCopyBuffer(), node.Message + "\n\n" + node.StackTrace);

    // The filter's label carries the count of its level, so the text to click changes with each
    // further warning.
    GUI::ClickToggle("Warning (1)");
    Frame();
    Frame();
    // Hiding a level also drops a selection that belongs to it, so no details remain for a line
    // the list no longer shows.
    EXPECT_EQ(console_->Console().SelectedNode(), nullptr);
    EXPECT_EQ(DrawnText(GUIElementKind::Toggle, "the warning"), "");
    EXPECT_NE(DrawnText(GUIElementKind::Toggle, "the info"), "");
    EXPECT_NE(DrawnText(GUIElementKind::Toggle, "Warning (1)"), "");  // still counted
}

}  // namespace
}  // namespace pelorim
