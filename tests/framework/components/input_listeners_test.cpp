/*
 * Simulates presses, moves and releases on box colliders in front of a camera, and checks which
 * handlers run, in what order and with what event data. Input set through PointerInput takes
 * effect when a frame runs: the raycaster finds the piece under the pointer and the event system
 * delivers the event to its listener. Connectors redirect events to a listener on another object,
 * and penetraters repeat them for the objects underneath. Handlers append short words to a list,
 * so most expectations are whole sequences, and time is stepped to separate clicks, double clicks
 * and long presses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/event_system.h"
#include "engine/raycasters.h"
#include "framework/components/click_listener.h"
#include "framework/components/drag_listener.h"
#include "framework/components/event_listener.h"
#include "framework/components/event_pass_util.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using engine::PointerEventData;
using engine::PointerInput;
using engine::Vector2;
using engine::Vector3;

namespace {

// An orthographic camera looking along +z from z = -10 with a 2D raycaster, an event system, and
// pieces with 2D box colliders of one unit.
class PointerSceneTest : public test::FrameworkTest {
  protected:
    // The base fixture comes first, as the objects need a running engine. The closing frame lets
    // the new components start before a test sends input.
    void SetUp() override {
        FrameworkTest::SetUp();
        auto* es = engine::GameObject::Create("[EngineEventSystem]");
        es->AddComponent<engine::EventSystem>();
        auto* camObj = engine::GameObject::Create("Camera");
        camObj->transform()->set_position({0, 0, -10});
        camera_ = camObj->AddComponent<engine::Camera>();
        camera_->set_orthographic(true);
        camera_->set_orthographicSize(5);
        EventPassUtil::GetOrAddRaycaster2D(camera_);
        Frame();
    }

    // A piece has a collider but no listener, so each test decides what reacts. A larger z is
    // further from the camera and lies lower in the stack.
    engine::GameObject* Piece(const std::string& name, Vector3 pos) {
        auto* g = engine::GameObject::Create(name);
        g->transform()->set_position(pos);
        g->AddComponent<engine::BoxCollider2D>();
        return g;
    }
    Vector2 ScreenOf(Vector3 world) {
        Vector3 s = camera_->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A press and release on the point, one frame each.
    void Tap(Vector3 world) {
        PointerInput::Press(ScreenOf(world));
        Frame();
        PointerInput::Release();
        Frame();
    }

    engine::Camera* camera_ = nullptr;
    std::vector<std::string> calls_;
};

// Subscribes to the four press events whose order matters. The handlers keep a reference to the
// list, so it must outlive every event the listener can still receive.
void Record(ClickListener* l, std::vector<std::string>& calls) {
    l->onClickDown += [&](PointerEventData&) { calls.push_back("down"); };
    l->onClickUp += [&](PointerEventData&) { calls.push_back("up"); };
    l->onClick += [&](PointerEventData&) { calls.push_back("click"); };
    l->onLongPressUp += [&](PointerEventData&) { calls.push_back("longPressUp"); };
}

TEST_F(PointerSceneTest, RepeatedClicksReportOneDoubleClickThenPlainClicks) {
    auto* piece = Piece("piece", {0, 0, 0});
    auto* l = ClickListener::Get(piece);
    std::vector<int> counts;
    // Records the word and the click count in one handler, so the two lists stay in step.
    l->onClick +=
        [&](PointerEventData& e) { calls_.push_back("click"), counts.push_back(e.clickCount); };
    l->onDblClick += [&](PointerEventData&) { calls_.push_back("dbl"); };
    for (int i = 0; i < 3; ++i) Tap({0, 0, 0});
    // The second quick tap reports the double click before its own click. The third has a count of
    // 3 and is a plain click, so a double click is reported once per series.
    EXPECT_EQ(calls_, (std::vector<std::string>{"click", "dbl", "click", "click"}));
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    // Past the click window the count starts again.
    calls_.clear();
    eng().StepSeconds(1, 1.0f / 60);
    Tap({0, 0, 0});
    EXPECT_EQ(calls_, (std::vector<std::string>{"click"}));
}

TEST_F(PointerSceneTest, LongPressFiresOnceAndDecidesWhetherTheClickCounts) {
    // One way of holding the piece, with the full event sequence and the number of long presses it
    // must produce.
    struct Case {
        const char* name;
        bool longPressHandler;
        float holdSeconds;
        float timeScale;
        std::vector<std::string> expected;
        int longPresses;
    };
    // A long press replaces the click only if something handles it; without a handler the click
    // still follows longPressUp. Half a second is too short. With the time scale at zero even 3 s
    // does not count, so the hold is measured in scaled time.
    const std::vector<Case> cases = {
        {"held with handler", true, 1.5f, 1, {"down", "up", "longPressUp"}, 1},
        {"held without handler", false, 1.5f, 1, {"down", "up", "longPressUp", "click"}, 0},
        {"released early", true, 0.5f, 1, {"down", "up", "click"}, 0},
        {"time scale zero", true, 3.0f, 0, {"down", "up", "click"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::set_timeScale(c.timeScale);
        auto* piece = Piece(c.name, {0, 0, 0});
        auto* l = ClickListener::Get(piece);
        std::vector<std::string> calls;
        int longPresses = 0;
        Record(l, calls);
        // Subscribing is itself part of the case, because the mere presence of a handler decides
        // whether the click is kept.
        if (c.longPressHandler)
            l->onLongPress += [&](engine::GameObject* g) {
                EXPECT_EQ(g, piece);
                ++longPresses;
            };
        PointerInput::Press(ScreenOf({0, 0, 0}));
        eng().StepSeconds(c.holdSeconds, 0.1f);
        PointerInput::Release();
        Frame();
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(longPresses, c.longPresses);
        // Removed at once, because the next case puts its piece in the same place and a leftover
        // would compete for the press.
        engine::Object::DestroyImmediate(piece);
        eng().StepSeconds(1, 0.1f);  // out of the click window before the next case
    }
}

TEST_F(PointerSceneTest, LeavingTheObjectCancelsThePressAndTheLongPress) {
    auto* piece = Piece("piece", {0, 0, 0});
    auto* l = ClickListener::Get(piece);
    Record(l, calls_);
    l->onPointerExit += [&](PointerEventData&) { calls_.push_back("exit"); };
    int longPresses = 0;
    l->onLongPress += [&](engine::GameObject*) { ++longPresses; };
    PointerInput::Press(ScreenOf({0, 0, 0}));
    Frame();
    // The piece reaches only half a unit from its centre, so 3 units away is clearly off it. The
    // following 2 s would be enough for a long press.
    PointerInput::Move(ScreenOf({3, 0, 0}));
    eng().StepSeconds(2, 0.1f);
    // Leaving ends the press state at once, before the pointer is released.
    EXPECT_FALSE(l->isPressing);
    PointerInput::Release();
    Frame();
    // The pressed object still hears the release, but there is no long press and no click.
    EXPECT_EQ(calls_, (std::vector<std::string>{"down", "exit", "up"}));
    EXPECT_EQ(longPresses, 0);
}

TEST_F(PointerSceneTest, ConnectorRunsTheListenersPressStateForItsOwnObject) {
    // Placed away from the pointer, so whatever reaches this listener must come through the
    // connector on the proxy.
    auto* target = Piece("target", {3, 0, 0});
    auto* l = ClickListener::Get(target);
    Record(l, calls_);
    int longPresses = 0;
    l->onLongPress += [&](engine::GameObject* g) {
        // The handler receives the listener's own object, not the proxy that was pressed.
        EXPECT_EQ(g, target);
        ++longPresses;
    };
    auto* proxy = Piece("proxy", {0, 0, 0});
    ClickConnector::Get(proxy)->listener = l;
    PointerInput::Press(ScreenOf({0, 0, 0}));
    eng().StepSeconds(1.2f, 0.1f);
    // The connector updates the state on the listener itself, and the flag is already set while
    // the pointer is still down.
    EXPECT_TRUE(l->isLongPressed);
    PointerInput::Release();
    Frame();
    // A long press handler is present, so the sequence ends without a click, just as for a direct
    // press.
    EXPECT_EQ(calls_, (std::vector<std::string>{"down", "up", "longPressUp"}));
    EXPECT_EQ(longPresses, 1);

    // A connector without a listener ignores everything.
    auto* lonely = Piece("lonely", {-3, 0, 0});
    ClickConnector::Get(lonely);
    calls_.clear();
    Tap({-3, 0, 0});
    EXPECT_TRUE(calls_.empty());
}

TEST_F(PointerSceneTest, PenetraterPassesTheClickToTheObjectsBelow) {
    // Three pieces stacked under the pointer; the one at z = 0 is nearest to the camera.
    auto* top = Piece("top", {0, 0, 0});
    auto* middle = Piece("middle", {0, 0, 1});
    auto* bottom = Piece("bottom", {0, 0, 2});
    auto* topListener = ClickListener::Get(top);
    topListener->onClick += [&](PointerEventData&) { calls_.push_back("top"); };
    for (auto* g : {middle, bottom})
        ClickListener::Get(g)->onClick += [&, g](PointerEventData& e) {
            calls_.push_back(g->name());
            // The passed event is not a copy of the original: it has no click count or position,
            // and its pressed object is the receiver.
            EXPECT_EQ(e.clickCount, 0);
            EXPECT_EQ(e.position, Vector2{});
            EXPECT_EQ(e.pointerPress.get(), g);
        };
    auto* pen = ClickPenetrater::Add(top);
    // Passing once is the default, and the click then stops at the nearest object below. Switched
    // off, it goes on to every object underneath.
    EXPECT_TRUE(pen->isPenetrateOnce);
    Tap({0, 0, 0});
    EXPECT_EQ(calls_, (std::vector<std::string>{"top", "middle"}));

    calls_.clear();
    pen->isPenetrateOnce = false;
    eng().StepSeconds(1, 0.1f);
    Tap({0, 0, 0});
    EXPECT_EQ(calls_, (std::vector<std::string>{"top", "middle", "bottom"}));

    // Once removed, the click stays with the top piece.
    calls_.clear();
    ClickPenetrater::Remove(top);
    eng().StepSeconds(1, 0.1f);
    Tap({0, 0, 0});
    EXPECT_EQ(calls_, (std::vector<std::string>{"top"}));
}

TEST_F(PointerSceneTest, PassThroughWithNothingBelowDeliversNothing) {
    auto* top = Piece("top", {0, 0, 0});
    int clicks = 0;
    ClickListener::Get(top)->onClick += [&](PointerEventData&) { ++clicks; };
    ClickPenetrater::Add(top)->isPenetrateOnce = false;
    Tap({0, 0, 0});
    // Exactly one click: with nothing below, the event must not be passed back to the top piece
    // itself.
    EXPECT_EQ(clicks, 1);
}

// Both pieces pass clicks on and both lie under the pointer, so without a guard each would hand
// the event to the other without end.
TEST_F(PointerSceneTest, StackedPenetratersDoNotHandTheEventBackAndForth) {
    auto* a = Piece("a", {0, 0, 0});
    auto* b = Piece("b", {0, 0, 1});
    int bClicks = 0;
    ClickListener::Get(b)->onClick += [&](PointerEventData&) { ++bClicks; };
    ClickPenetrater::Add(a)->isPenetrateOnce = false;
    ClickPenetrater::Add(b)->isPenetrateOnce = false;
    Tap({0, 0, 0});
    // The lower piece receives the click from the upper one once, and its own penetrater does not
    // start a second round.
    EXPECT_EQ(bClicks, 1);
}

TEST_F(PointerSceneTest, DragListenerSeesTheWholeDragAndPenetraterPassesIt) {
    auto* piece = Piece("piece", {0, 0, 0});
    auto* below = Piece("below", {0, 0, 1});
    auto* drag = DragListener::Get(piece);
    drag->onClickDown += [&](PointerEventData&) { calls_.push_back("down"); };
    drag->onInitializePotentialDrag += [&](PointerEventData&) { calls_.push_back("init"); };
    drag->onBeginDrag += [&](PointerEventData&) { calls_.push_back("begin"); };
    drag->onDrag += [&](PointerEventData&) { calls_.push_back("drag"); };
    drag->onClickUp += [&](PointerEventData&) { calls_.push_back("up"); };
    drag->onDrop += [&](PointerEventData&) { calls_.push_back("drop"); };
    drag->onEndDrag += [&](PointerEventData&) { calls_.push_back("end"); };
    auto* belowDrag = DragListener::Get(below);
    std::vector<engine::GameObject*> passedDrags;
    // Stores the object named in the event, to show that a passed drag points to the receiver and
    // not to the piece that was grabbed.
    belowDrag->onBeginDrag +=
        [&](PointerEventData& e) { passedDrags.push_back(e.pointerDrag.get()); };
    DragPenetrater::Add(piece);

    Vector2 start = ScreenOf({0, 0, 0});
    PointerInput::Press(start);
    Frame();
    PointerInput::Move(start + Vector2{4, 0});  // under the drag threshold
    Frame();
    // A press announces a possible drag right away, but 4 pixels of movement are not enough to
    // begin one.
    EXPECT_EQ(calls_, (std::vector<std::string>{"down", "init"}));
    // A shift of 30 pixels passes the threshold, and the first drag event follows its beginning in
    // the same frame.
    PointerInput::Move(start + Vector2{30, 0});
    Frame();
    PointerInput::Release();
    Frame();
    // On release the order is up, drop, end, so a drop handler runs before the drag is closed.
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"down", "init", "begin", "drag", "up", "drop", "end"}));
    EXPECT_EQ(passedDrags, (std::vector<engine::GameObject*>{below}));
}

TEST_F(PointerSceneTest, GetForm2DAddsOneColliderAndReturnsTheSameListener) {
    auto* g = engine::GameObject::Create("bare");
    auto* first = ClickListener::GetForm2D(g);
    // The second call must find both the listener and the collider from the first. A second
    // collider would show in the count below.
    auto* second = ClickListener::GetForm2D(g);
    EXPECT_EQ(first, second);
    EXPECT_EQ(g->GetComponents<engine::BoxCollider2D>().size(), 1u);
    // The cache adds its own collider once, then keeps it.
    auto* cached = first->GetBoxCollider2D();
    EXPECT_EQ(first->GetBoxCollider2D(), cached);
    // One collider comes from GetForm2D and one from the cache, which does not adopt the existing
    // one.
    EXPECT_EQ(g->GetComponents<engine::BoxCollider2D>().size(), 2u);
    // Passing false leaves the 3D collider out. This has to be checked before the drag listener's
    // call, which adds one to the same object.
    EXPECT_EQ(EventListener::GetForm3D(g, false)->gameObject()->GetComponent<engine::BoxCollider>(),
              nullptr);
    EXPECT_NE(DragListener::GetForm3D(g)->gameObject()->GetComponent<engine::BoxCollider>(),
              nullptr);
}

TEST_F(PointerSceneTest, ClearAllEventEmptiesEveryHandlerAndKeepsTheState) {
    auto* g = Piece("piece", {0, 0, 0});
    auto* click = ClickListener::Get(g);
    auto noop = [](PointerEventData&) {};
    // Takes the addresses of the handlers so one loop can fill all seven that share a signature.
    // The long press handler takes an object instead and is filled separately.
    for (PointerEventHandler* h :
         {&click->onPointerEnter, &click->onPointerExit, &click->onClickDown, &click->onClickUp,
          &click->onClick, &click->onDblClick, &click->onLongPressUp})
        *h += noop;
    click->onLongPress += [](engine::GameObject*) {};
    // Set by hand to show that clearing drops the subscriptions but does not reset the press
    // state.
    click->isLongPressed = true;
    click->ClearAllEvent();
    EXPECT_FALSE(click->onClick.HasHandler() || click->onDblClick.HasHandler() ||
                 click->onLongPress.HasHandler() || click->onPointerEnter.HasHandler());
    EXPECT_TRUE(click->isLongPressed);

    auto* ev = EventListener::Get(g);
    ev->onScroll += noop;
    // Submit carries the base event type rather than pointer data, so it needs its own handler.
    ev->onSubmit += [](engine::BaseEventData&) {};
    ev->ClearAllEvent();
    EXPECT_FALSE(ev->onScroll.HasHandler() || ev->onSubmit.HasHandler());
}

TEST_F(PointerSceneTest, EventListenerAndConnectorReachEveryKindAndKeepTriggerEntries) {
    // Out of the pointer's reach, so every word in the list arrives through the connector.
    auto* target = Piece("target", {3, 0, 0});
    auto* l = EventListener::Get(target);
    l->onPointerEnter += [&](PointerEventData&) { calls_.push_back("enter"); };
    l->onClick += [&](PointerEventData&) { calls_.push_back("click"); };
    l->onPointerExit += [&](PointerEventData&) { calls_.push_back("exit"); };
    l->onSelect += [&](engine::BaseEventData&) { calls_.push_back("select"); };
    l->onUpdateSelect += [&](engine::BaseEventData&) { calls_.push_back("updateSelected"); };
    auto* proxy = Piece("proxy", {0, 0, 0});
    auto* connector = EventConnector::Get(proxy);
    connector->listener = l;
    // The connector does not forward potential drags: its trigger entries keep them.
    engine::EventTrigger::Entry entry;
    entry.eventID = engine::EventTriggerType::InitializePotentialDrag;
    entry.callback.push_back([&](engine::BaseEventData&) { calls_.push_back("entry"); });
    connector->triggers.push_back(entry);
    Tap({0, 0, 0});
    // Selection is set directly. The select event comes from this change, and the update for the
    // selected object follows when the frame runs.
    engine::EventSystem::current()->SetSelectedGameObject(proxy);
    Frame();
    // The exit arrives with the release, although the pointer never moved away, and so before the
    // selection events.
    EXPECT_EQ(calls_, (std::vector<std::string>{"enter", "entry", "click", "exit", "select",
                                                "updateSelected"}));
}

TEST_F(PointerSceneTest, RaycastQueriesFollowTheFirstTouch) {
    auto* piece = Piece("piece", {0, 0, 0});
    Piece("behind", {0, 0, 5});
    PointerInput::Press(ScreenOf({0, 0, 0}));
    Frame();
    EXPECT_FALSE(EventPassUtil::IsTouchOverNothing());
    // Two pieces lie under the touch and the nearer one is returned.
    EXPECT_EQ(EventPassUtil::GetTouchedObject(), piece);
    auto hits = EventPassUtil::RaycastAll(ScreenOf({0, 0, 0}).x, ScreenOf({0, 0, 0}).y);
    ASSERT_EQ(hits.size(), 2u);
    // Hits are ordered from near to far, so the piece at z = 5 comes second.
    EXPECT_EQ(hits[1].gameObject->name(), "behind");
    // Four units away on both axes is outside both pieces, so the touch is now over nothing.
    PointerInput::Move(ScreenOf({4, 4, 0}));
    Frame();
    EXPECT_TRUE(EventPassUtil::IsTouchOverNothing());
    EXPECT_EQ(EventPassUtil::GetTouchedObject(), nullptr);
}

TEST_F(PointerSceneTest, RaycasterSwitchesChangeOnlyWhatDiffers) {
    auto* piece = Piece("piece", {0, 0, 0});
    int clicks = 0;
    ClickListener::Get(piece)->onClick += [&](PointerEventData&) { ++clicks; };
    auto* r2d = EventPassUtil::GetRaycaster2D(camera_);
    ASSERT_NE(r2d, nullptr);
    // The camera already got a raycaster in SetUp, and the same one must come back instead of a
    // second.
    EXPECT_EQ(EventPassUtil::GetOrAddRaycaster2D(camera_), r2d);
    EXPECT_EQ(EventPassUtil::GetRaycaster3D(camera_), nullptr);
    EXPECT_EQ(EventPassUtil::GetGraphicRaycaster(camera_), nullptr);
    EventPassUtil::SetRaycaster2DEnabled(camera_, false);
    EXPECT_FALSE(r2d->enabled());
    // With the raycaster off the pointer finds no piece, so the tap cannot reach the listener.
    Tap({0, 0, 0});
    EXPECT_EQ(clicks, 0);
    // The same switch, this time given the raycaster instead of the camera.
    EventPassUtil::SetRaycaster2DEnabled(r2d, true);
    Tap({0, 0, 0});
    EXPECT_EQ(clicks, 1);
    // A camera without raycasters is left alone.
    auto* bare = engine::GameObject::Create("bare")->AddComponent<engine::Camera>();
    EventPassUtil::SetRaycaster2DEnabled(bare, false);
    EventPassUtil::SetRaycaster3DEnabled(nullptr, false);
    // Switching must not add a missing raycaster, and a null camera is accepted without effect.
    EXPECT_EQ(EventPassUtil::GetRaycaster2D(bare), nullptr);
}

TEST_F(PointerSceneTest, SimulateClickReachesOnlyTheObjectsOwnHandlers) {
    auto* parent = Piece("parent", {0, 0, 0});
    // The child has no collider, so no raycast could find it. The simulated click goes to the
    // object directly.
    auto* child = engine::GameObject::Create("child");
    // Placed under a parent that also handles clicks, to show that the event does not travel up
    // the hierarchy.
    child->transform()->SetParent(parent->transform());
    int parentClicks = 0;
    std::vector<int> childCounts;
    ClickListener::Get(parent)->onClick += [&](PointerEventData&) { ++parentClicks; };
    ClickListener::Get(child)->onClick +=
        [&](PointerEventData& e) { childCounts.push_back(e.clickCount); };
    EventPassUtil::SimulateClick(child);
    EXPECT_EQ(parentClicks, 0);
    // One click arrives, and its count is 0 because no real press led to it.
    EXPECT_EQ(childCounts, (std::vector<int>{0}));
}

}  // namespace
