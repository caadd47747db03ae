/*
 * Builds a working UI manager for the window tests and takes it down again in an order that the
 * modules can bear. SetUp goes from the root object and the event system through packages and
 * bindings to the manager, each step resting on those before it, and installs the recording
 * channel last. The watch helpers append dispatched messages to two lists, which the count helpers
 * search by id.
 */
#include "tests/game/lobby/windows_fixture.h"

#include <algorithm>

#include "engine/ui/ui_stage.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/listener.h"
#include "framework/core/timer_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim::test {

void WindowsTest::SetUp() {
    FrameworkTest::SetUp();
    MakeSingletonRoot();
    auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
    es->AddComponent<EngineEventSystem>();
    es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
    UIPackageDescriptors::Install(eng().resources());
    UIPackageSetup::BindAll();
    TimerMgr::Instance()->Init();
    UIMgr* mgr = UIMgr::Instance();
    mgr->RegisterCommonPackages({"A000_common"});
    mgr->Init();
    mgr->StartUp();
    channel_ = RecordingChannel::Install();
}

void WindowsTest::TearDown() {
    // Last started is first disposed, so a module can still use those started before it while it
    // shuts down.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) (*it)->Dispose();
    modules_.clear();
    // One more frame lets work left over from disposing finish before the base fixture goes away.
    Frame();
    FrameworkTest::TearDown();
}

void WindowsTest::Tap(engine::ui::UiObject* target) {
    // A null target fails the test but leaves just this helper; the test body goes on.
    ASSERT_NE(target, nullptr);
    engine::ui::UiStage::inst().Tap(target);
    Frame();
}

void WindowsTest::StepSeconds(float seconds, float dt) {
    // Adding one half rounds to the nearest frame count, so 2.1 seconds at 0.05 give 42 frames
    // even if the division lands slightly below.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame(dt);
}

void WindowsTest::WatchUI(std::initializer_list<uint32_t> ids) {
    // Each listener keeps its own copy of the id, since the loop variable is gone by the time a
    // message arrives.
    for (uint32_t id : ids)
        UICtrlMsgDispatcher::Instance()->AddListener(
            id,
            Listener<std::any>(this, [this, id](const std::any& a) { ui_.emplace_back(id, a); }));
}

void WindowsTest::WatchCtrl(std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids)
        CtrlMsgDispatcher::Instance()->AddListener(
            id,
            Listener<std::any>(this, [this, id](const std::any& a) { ctrl_.emplace_back(id, a); }));
}

// Counts from the call to WatchUI onwards; an id that was not watched gives 0.
size_t WindowsTest::UICount(uint32_t id) const {
    return static_cast<size_t>(
        std::count_if(ui_.begin(), ui_.end(), [id](const auto& e) { return e.first == id; }));
}

size_t WindowsTest::CtrlCount(uint32_t id) const {
    return static_cast<size_t>(
        std::count_if(ctrl_.begin(), ctrl_.end(), [id](const auto& e) { return e.first == id; }));
}

}  // namespace pelorim::test
