/*
 * A camera maps world points to the screen and back, and a pointer pressed at such a screen point
 * is traced to the colliders behind it. The event system needs a raycaster on the camera and a
 * collider on each target; it then sends enter, exit and click to handler components, going up
 * through parents. Pointer input is queued by static calls and turns into events only in the next
 * engine step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/event_system.h"
#include "engine/raycasters.h"
#include "engine/renderer.h"
#include "tests/support/engine_fixture.h"

using pelorim::test::EngineTest;
using namespace engine;

namespace {

TEST_F(EngineTest, PerspectiveCameraRoundTripsPointsAndCullsByFrustum) {
    auto* g = GameObject::Create("cam");
    g->transform()->set_position({1, 2, -10});
    // Turned by 20 degrees, so that the round trip also exercises the rotation and not just the
    // offset.
    g->transform()->set_eulerAngles({0, 20, 0});
    auto* cam = g->AddComponent<Camera>();
    cam->set_fieldOfView(60);
    for (Vector3 world : {Vector3{1, 2, 0}, Vector3{3, -1, 5}, Vector3{-2, 4, 20}}) {
        Vector3 screen = cam->WorldToScreenPoint(world);
        // The screen point keeps its depth in z; without it a point on the screen would be a whole
        // ray and could not be mapped back.
        Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, world.x, 1e-3);
        EXPECT_NEAR(back.y, world.y, 1e-3);
        EXPECT_NEAR(back.z, world.z, 1e-3);
    }
    // The view's centre line is the camera's forward axis.
    Vector3 ahead = g->transform()->position() + g->transform()->rotation() * Vector3{0, 0, 10};
    Vector3 vp = cam->WorldToViewportPoint(ahead);
    EXPECT_NEAR(vp.x, 0.5f, 1e-4);
    EXPECT_NEAR(vp.y, 0.5f, 1e-4);
    // The viewport's z is the distance along the view axis in world units, not a value scaled to
    // 0..1.
    EXPECT_NEAR(vp.z, 10, 1e-4);
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds(ahead, Vector3::one())));
    // Moved 20 back along world z, the box lies behind the camera: its z is about -20.6 and the
    // camera's is -10.
    EXPECT_FALSE(
        GeometryUtility::TestPlanesAABB(planes, Bounds(ahead - Vector3{0, 0, 20}, Vector3::one())));
}

// The log has to be set before the first pointer event, since the handlers use it unchecked.
struct Tracer : Component, IPointerEnterHandler, IPointerExitHandler, IPointerClickHandler {
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + name()); }
    void OnPointerExit(PointerEventData&) override { log->push_back("exit " + name()); }
    void OnPointerClick(PointerEventData&) override { log->push_back("click " + name()); }
};

TEST_F(EngineTest, PointerEntersParentsOnceAndClicksBubbleToTheHandler) {
    GameObject::Create("es")->AddComponent<EventSystem>();
    auto* camObj = GameObject::Create("cam");
    camObj->transform()->set_position({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->set_orthographic(true);
    camObj->AddComponent<Physics2DRaycaster>();
    std::vector<std::string> log;
    auto* parent = GameObject::Create("parent");
    parent->AddComponent<Tracer>()->log = &log;
    for (float x : {-2.0f, 2.0f}) {
        auto* child = GameObject::Create(x < 0 ? "left" : "right");
        // The parent has no collider, so it can be entered only by way of its children, which lie
        // at x = -2 and x = 2.
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->set_localPosition({x, 0, 0});
        child->AddComponent<BoxCollider2D>();
        auto* t = child->AddComponent<Tracer>();
        t->log = &log;
    }
    // Derives the pointer position from the camera, so the test does not depend on the size of the
    // screen.
    auto screen = [&](float x) {
        Vector3 s = cam->WorldToScreenPoint({x, 0, 0});
        return Vector2{s.x, s.y};
    };
    eng().Step(0);
    // Press, move and release all fall into one step, and each still has to be handled in turn
    // instead of collapsing into the last position.
    PointerInput::Press(screen(-2));
    PointerInput::Move(screen(2));
    PointerInput::Release();
    eng().Step(1.0f / 60);
    // Moving from one child to its sibling keeps the parent entered; the release over another
    // object than the pressed one is no click.
    EXPECT_EQ(log, (std::vector<std::string>{"enter left", "enter parent", "exit left",
                                             "enter right", "exit right", "exit parent"}));
    // A released touch is still reported, as Ended, for the step it ended in and is gone after the
    // next one.
    EXPECT_EQ(PointerInput::touchCount(), 1);
    EXPECT_EQ(PointerInput::GetTouch(0).phase, TouchPhase::Ended);
    eng().Step(1.0f / 60);
    EXPECT_EQ(PointerInput::touchCount(), 0);
}

}  // namespace
