// The engine's diagnostics: the two log notifications, the unhandled-exception notice, stack
// trace texts, the immediate-mode GUI's elements and the garbage-free text builder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/debug.h"
#include "engine/gui.h"
#include "engine/stack_trace.h"
#include "engine/system_info.h"
#include "engine/text_builder.h"
#include "engine/unhandled_exception.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using pelorim::test::EngineTest;

namespace {

struct Line {
    std::string message, stack;
    LogType type;
};

// Collects what the log and exception callbacks deliver, for the tests to compare. An id of 0
// means that a test did not ask for that callback, so TearDown removes only what was registered.
class Diagnostics : public EngineTest {
  protected:
    void TearDown() override {
        // The callbacks capture this and write to the vectors below, so they have to be removed
        // before the fixture is destroyed.
        if (mainId_) Debug::RemoveMainThreadLogCallback(mainId_);
        if (exceptionId_) UnhandledException::RemoveCallback(exceptionId_);
        EngineTest::TearDown();
    }
    void ListenOnMainThread() {
        mainId_ = Debug::AddMainThreadLogCallback(
            [this](const std::string& m, const std::string& s, LogType t) {
                mainLines_.push_back({m, s, t});
                // Kept beside each line so that a test can tell on which thread the delivery ran,
                // whichever thread logged it.
                mainThreads_.push_back(std::this_thread::get_id());
            });
    }
    void ListenForExceptions() {
        exceptionId_ = UnhandledException::AddCallback(
            [this](const UnhandledExceptionEventArgs& a) { notices_.push_back(a); });
    }
    int mainId_ = 0, exceptionId_ = 0;
    std::vector<Line> mainLines_;
    std::vector<std::thread::id> mainThreads_;
    std::vector<UnhandledExceptionEventArgs> notices_;
};

TEST_F(Diagnostics, MainThreadLogLinesAreQueuedAndDeliveredInTheNextFrameOnTheEngineThread) {
    ListenOnMainThread();
    Debug::Log("from main");
    // Joining at once means the worker's line is queued before the frame and after the main
    // thread's, which makes the order of the two certain.
    std::thread([] { Debug::LogError("from worker"); }).join();
    EXPECT_TRUE(mainLines_.empty());  // nothing before the frame
    Frame();
    ASSERT_EQ(mainLines_.size(), 2u);
    EXPECT_EQ(mainLines_[0].message, "from main");
    EXPECT_EQ(mainLines_[0].type, LogType::Log);
    EXPECT_TRUE(mainLines_[0].stack.empty());  // plain lines carry no stack
    EXPECT_EQ(mainLines_[1].message, "from worker");
    EXPECT_EQ(mainLines_[1].type, LogType::Error);
    EXPECT_NE(mainLines_[1].stack.find("at "), std::string::npos);
    for (auto id : mainThreads_) EXPECT_EQ(id, eng().mainThread());
    Frame();
    EXPECT_EQ(mainLines_.size(), 2u);  // delivered once
}

TEST_F(Diagnostics, ThreadedCallbacksGetTheStackTraceOfWarningsAndErrors) {
    std::vector<Line> lines;
    const int id =
        Debug::AddLogCallback([&](const std::string& m, const std::string& s, LogType t) {
            lines.push_back({m, s, t});
        });
    Debug::LogWarning("careful");
    Debug::Log("plain");
    Debug::RemoveLogCallback(id);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].stack.empty());
    EXPECT_TRUE(lines[1].stack.empty());
}

struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(Diagnostics, AnExceptionEscapingAHookIsAnnouncedAsUnhandledAndTheFrameGoesOn) {
    ListenForExceptions();
    GameObject::Create("T")->AddComponent<Thrower>();
    bool hookRan = false;
    // The early hook throws before the component's Update does, which fixes the order of the two
    // notices. The late hook runs after both, so hookRan shows that neither exception stopped the
    // frame.
    eng().AddFrameHook(FramePhase::EarlyUpdate, [] { throw std::logic_error("hook"); });
    eng().AddFrameHook(FramePhase::LateUpdate, [&] { hookRan = true; });
    Frame();
    EXPECT_TRUE(hookRan);
    ASSERT_EQ(notices_.size(), 2u);
    EXPECT_EQ(notices_[0].source, "a frame hook");
    EXPECT_EQ(UnhandledException::MessageOf(notices_[0].exception), "hook");
    EXPECT_EQ(notices_[1].source, "Thrower.Update");
    EXPECT_FALSE(notices_[1].isTerminating);
    // The full text puts the type before the message, while MessageOf gives the message alone. A
    // null exception has an empty text, and a thrown value that is no std::exception, such as the
    // int 42, gets a fixed message.
    EXPECT_EQ(UnhandledException::FullTextOf(notices_[1].exception), "std::runtime_error: boom");
    EXPECT_EQ(UnhandledException::FullTextOf(nullptr), "");
    EXPECT_EQ(UnhandledException::MessageOf(std::make_exception_ptr(42)), "unknown exception");
}

TEST(StackTrace, TheCallerFrameNamesTheCallingFunction) {
    auto where = [] { return StackFrame::Of(); };
    StackFrame frame = StackFrame::Of();
    // GoogleTest places the code of a TEST in a method called TestBody, so that is the calling
    // function here.
    EXPECT_NE(frame.function.find("TestBody"), std::string::npos);
    EXPECT_NE(frame.file.find("diagnostics_test.cpp"), std::string::npos);
    EXPECT_GT(frame.line, 0u);
    // A lambda's frame is the lambda's: GCC names it "...{lambda()#1}...", clang 14 (without
    // std::source_location) by its operator.
    EXPECT_THAT(where().function,
                testing::AnyOf(testing::HasSubstr("lambda"), testing::Eq("operator()")));
    EXPECT_NE(CurrentStackTrace().find("at "), std::string::npos);
}

// Draws six elements in a pass: the scroll view's begin, the label, the scroll view's end, the
// horizontal group's begin, the text field and the group's end. The test finds them by these
// positions, with the text field at index 4, so a control added here shifts its indexes.
struct Panel : Component {
    std::string field = "old";
    Vector2 scroll{0, 0};
    std::vector<EventType> events;
    void OnGUI() override {
        events.push_back(GUI::currentEventType());
        // Only the font size is changed, so the word wrap that the test finds on the label comes
        // from the skin's style.
        GUIStyle big = GUI::skin().label;
        big.fontSize = 30;
        scroll = GUI::BeginScrollView(Rect{0, 0, 100, 50}, scroll, Rect{0, 0, 90, 2000});
        GUI::Label(Rect{0, 0, 90, 20}, "inside", big);
        GUI::EndScrollView();
        GUI::BeginHorizontal();
        // The name goes to the next control drawn, the text field. GUI::EnterText later finds the
        // field by it, so no other control may come between.
        GUI::SetNextControlName("name");
        // The field's text lives in this member: each pass hands it in and stores what comes back,
        // which is how scripted text reaches the panel.
        field = GUI::TextField(Rect{0, 60, 80, 20}, field);
        GUI::EndHorizontal();
    }
};

TEST_F(Diagnostics, TheGuiRecordsGroupsScrollViewsStylesAndScriptedTextAndEvents) {
    auto* panel = GameObject::Create("P")->AddComponent<Panel>();
    Frame();
    auto elements = GUI::drawnElements();
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_EQ(elements[0].kind, GUIElementKind::BeginScrollView);
    EXPECT_EQ(elements[0].viewRect.height, 2000);
    EXPECT_EQ(elements[1].text, "inside");
    // The label is one level deep because it is drawn between the scroll view's begin and end.
    EXPECT_EQ(elements[1].depth, 1);
    EXPECT_EQ(elements[1].style.fontSize, 30);
    EXPECT_TRUE(elements[1].style.wordWrap);
    EXPECT_EQ(elements[4].kind, GUIElementKind::TextField);
    EXPECT_EQ(elements[4].controlName, "name");
    EXPECT_EQ(GUI::drawnLabels(), std::vector<std::string>{"inside"});

    // Both inputs are given before the frame that uses them. The queued key adds a pass ahead of
    // the repaint, so with the first frame's repaint the panel has seen three events.
    GUI::EnterText("name", "typed");
    GUI::QueueEvent(EventType::KeyDown);
    Frame();
    EXPECT_EQ(panel->field, "typed");
    EXPECT_EQ(panel->events,
              (std::vector<EventType>{EventType::Repaint, EventType::KeyDown, EventType::Repaint}));
    EXPECT_EQ(GUI::drawnElements().size(), 6u);  // the record is the last pass's
}

// A window with every scripted control of the layout GUI.
class Controls : public Component {
  public:
    Rect rect{10, 10, 100, 100};
    int tab = 0, cell = 0, held = 0;
    bool toggle = false;
    float slider = 5;
    // Each control is given its current value and returns the new one, which is kept in a member
    // until the next pass. The window's rectangle works the same way, so a drag lasts only because
    // rect is assigned.
    void OnGUI() override {
        rect = GUI::Window(
            3, rect,
            [this](int) {
                GUI::DragWindow(Rect{0, 0, 1000, 25});
                tab = GUI::Toolbar(tab, {"A", "B", "C"});
                toggle = GUI::Toggle(toggle, "T");
                if (GUI::RepeatButton("+")) ++held;
                GUI::SetNextControlName("S");
                slider = GUI::HorizontalSlider(slider, 0, 10);
                // The four cells stand in rows of three, but the result is a plain index: "z" is
                // 2.
                cell = GUI::SelectionGrid(cell, {"x", "y", "z", "w"}, 3, GUI::skin().toggle);
            },
            "W");
    }
};

TEST_F(Diagnostics, WindowsTabsTogglesRepeatButtonsSlidersAndGridsAreScripted) {
    auto* c = GameObject::Create("C")->AddComponent<Controls>();
    Frame();
    auto elements = GUI::drawnElements();
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().kind, GUIElementKind::BeginWindow);
    EXPECT_EQ(elements.front().text, "W");
    EXPECT_EQ(elements.back().kind, GUIElementKind::EndWindow);
    EXPECT_EQ(c->rect, (Rect{10, 10, 100, 100}));

    // The first argument is the window's id, as passed to GUI::Window. Moving by 5 and -2 takes
    // the corner from (10, 10) to (15, 8).
    GUI::DragWindowBy(3, 5, -2);
    GUI::ChooseTab("C");
    // ChooseTab selects by text and works on the grid as well as the toolbar. "C" and "z" are both
    // third in their lists, so tab and cell both become 2.
    GUI::ChooseTab("z");
    GUI::ClickToggle("T");
    // The hold lasts three passes. The first frame brings held to 1 and the next three add only 2
    // more, since the last of them finds the button released.
    GUI::HoldRepeatButton("+", 3);
    GUI::DragSlider("S", 7.5f);
    Frame();
    EXPECT_EQ(c->rect, (Rect{15, 8, 100, 100}));
    EXPECT_EQ(c->tab, 2);
    EXPECT_EQ(c->cell, 2);
    EXPECT_TRUE(c->toggle);
    EXPECT_EQ(c->slider, 7.5f);
    EXPECT_EQ(c->held, 1);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(c->held, 3);   // held for three passes only
    EXPECT_TRUE(c->toggle);  // one click flips once
    // The drag is used up by the first frame after it, so later frames leave the window where it
    // was.
    EXPECT_EQ(c->rect, (Rect{15, 8, 100, 100}));

    GUI::set_scale(Vector2{2, 2});
    EXPECT_EQ(GUI::scale().x, 2);
}

TEST_F(Diagnostics, SystemValuesComeFromTheHostAndAreSettableQualityCallsAndLoadedObjects) {
    // A reference, so the value written through it below is seen by the next call of values(), and
    // calls made later show up in v.quality.
    auto& v = SystemInfo::values();
    EXPECT_GE(v.device.processorCount, 1);
    EXPECT_EQ(v.screen.currentResolution.width, eng().config().screenWidth);
#if defined(__linux__)
    EXPECT_GT(v.device.systemMemorySize, 0);
    EXPECT_FALSE(v.device.operatingSystem.empty());
#endif
    v.device.batteryLevel = 0.5f;
    EXPECT_EQ(SystemInfo::values().device.batteryLevel, 0.5f);

    QualityLevels::SetQualityLevel(2, true);
    // Level 99 is beyond the last one, so the current level becomes the last index. The record of
    // calls still keeps 99 as it was asked for.
    QualityLevels::SetQualityLevel(99, false);
    EXPECT_EQ(QualityLevels::GetQualityLevel(),
              static_cast<int>(QualityLevels::names().size()) - 1);
    EXPECT_EQ(v.quality.setCalls, (std::vector<std::pair<int, bool>>{{2, true}, {99, false}}));

    // Add returns the id that Remove takes. Only the texture's is kept, because the mesh is not
    // removed here.
    int t = LoadedObjects::Add(ObjectKind::Texture, {"a", "Texture2D", 10});
    LoadedObjects::Add(ObjectKind::Mesh, {"m", "Mesh", 20});
    EXPECT_EQ(LoadedObjects::FindObjectsOfKind(ObjectKind::All).size(), 2u);
    ASSERT_EQ(LoadedObjects::FindObjectsOfKind(ObjectKind::Texture).size(), 1u);
    EXPECT_EQ(LoadedObjects::FindObjectsOfKind(ObjectKind::Texture)[0].runtimeMemorySize, 10);
    LoadedObjects::Remove(t);
    EXPECT_TRUE(LoadedObjects::FindObjectsOfKind(ObjectKind::Texture).empty());
}

TEST(TextBuilder, FormatsIntoOneReusedBufferThatAViewFollows) {
    TextBuilder builder(100);
    // The view is made while the builder is empty and is never refreshed, yet it shows each later
    // text.
    TextBuilderView view(builder);
    builder.AppendFormat("{}{:.2f}{:.2f}{}", 7, 1.25f, 200.0f, "x");
    EXPECT_EQ(view.str(), "71.25200.00x");
    const auto capacity = builder.capacity();
    // Clear drops the text but not the memory: the capacity is the same after the second, shorter
    // text.
    builder.Clear();
    builder.AppendFormat("{}", 12);
    EXPECT_EQ(view.str(), "12");
    EXPECT_EQ(builder.capacity(), capacity);
    EXPECT_EQ(FormatOnce("{:.2f}", 3.14159), "3.14");
}

}  // namespace
