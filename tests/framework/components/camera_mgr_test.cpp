/*
 * Checks the camera manager, which builds cameras under named roots, converts points between
 * world, screen and UI space, switches raycasting and animates shake and zoom, and then the
 * dynamic resolution panel and the frame rate component. The manager tests start from an
 * initialised manager with its main and stage cameras, while the other components are tested on
 * bare objects. Expected positions are worked out from the main camera's place at (100, 100) and
 * its orthographic size of 6.4. Animations and panel input advance only when frames are stepped.
 */
#include "framework/components/camera_mgr.h"

#include <gtest/gtest.h>

#include <any>

#include "engine/application.h"
#include "engine/frame_timing.h"
#include "engine/gui.h"
#include "engine/layers.h"
#include "engine/renderer.h"
#include "framework/components/camera_adaptive_mb.h"
#include "framework/components/camera_dynamic_resolution.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/msg_ids.gen.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using engine::Vector2;
using engine::Vector3;

namespace {

class CameraMgrTest : public test::FrameworkTest {
  protected:
    // The base fixture brings up the engine first, then the singleton root is made, and only then
    // is the manager fetched and initialised.
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        mgr_ = CameraMgr::Instance();
        mgr_->Init();
    }
    CameraMgr* mgr_ = nullptr;
};

TEST_F(CameraMgrTest, InitBuildsTheMainAndStageCamerasUnderTheirRoots) {
    engine::Camera* main = mgr_->MainCamera();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(engine::Camera::main(), main);
    auto* frame = FrameObjects().FrameRoot.get();
    EXPECT_EQ(frame->transform()->Find("[Camera]/MainCameraRoot/MainCamera"), main->transform());
    EXPECT_EQ(main->gameObject()->layer(), engine::LayerMask::NameToLayer("Default"));
    EXPECT_EQ(main->clearFlags(), engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(main->cullingMask(), engine::LayerMask::GetMask({"Default"}));
    // With the camera at z = 0, the planes at -30 and 30 show objects on both sides of it. The
    // visibility test below relies on this range.
    EXPECT_EQ(main->nearClipPlane(), -30);
    EXPECT_EQ(main->farClipPlane(), 30);
    // One check for three flags: any of them being on makes the expression true and fails the
    // test.
    EXPECT_FALSE(main->allowHDR() || main->allowMSAA() || main->useOcclusionCulling());
    EXPECT_EQ(main->transform()->position(), (Vector3{100, 100, 0}));
    EXPECT_TRUE(main->orthographic());
    EXPECT_FLOAT_EQ(main->orthographicSize(), 6.4f);
    EXPECT_NE(main->GetComponent<CameraAdaptiveMB>(), nullptr);

    engine::Camera* stage = mgr_->UIToolkitCamera();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->depth(), 10);
    EXPECT_EQ(stage->transform()->parent()->gameObject()->name(), CameraMgr::StageCameraRootName);
    EXPECT_EQ(stage->transform()->position(), (Vector3{10000, 10000, 0}));
    // Init makes only the main and stage cameras. The UI and other cameras stay null until they
    // are requested.
    EXPECT_EQ(mgr_->UICamera(), nullptr);
    EXPECT_EQ(mgr_->OtherCamera(), nullptr);

    mgr_->Dispose();
    // The removal is checked a frame after Dispose, so the test does not demand that it happens
    // inside the call.
    Frame();
    EXPECT_EQ(frame->transform()->Find("[Camera]"), nullptr);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST_F(CameraMgrTest, RequestedCamerasAreMadeEachTimeAndTheNewestIsKept) {
    engine::Camera* first = mgr_->CreateOtherCamera({5, 6, 7}, {0, 90, 0});
    engine::Camera* second = mgr_->CreateOtherCamera({1, 2, 3}, {0, 0, 0});
    EXPECT_NE(first, second);
    // The manager remembers only the newest camera, but the first one is not destroyed: its
    // position is still read below.
    EXPECT_EQ(mgr_->OtherCamera(), second);
    EXPECT_EQ(first->transform()->position(), (Vector3{5, 6, 7}));
    // The requested rotation sits on the camera's root, not on the camera itself, so it is read
    // from the parent.
    EXPECT_NEAR(first->transform()->parent()->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(first->gameObject()->name(), "OtherCamera");
    engine::Camera* ui = mgr_->CreateUICamera();
    EXPECT_EQ(ui->cullingMask(), engine::LayerMask::GetMask({"UI"}));
    EXPECT_EQ(ui->depth(), 10);
    EXPECT_EQ(ui->transform()->parent()->gameObject()->name(), CameraMgr::UICameraRootName);
    EXPECT_EQ(mgr_->UICamera(), ui);
}

TEST_F(CameraMgrTest, RaycastSwitchAnnouncesEvenWithoutRaycasters) {
    std::vector<bool> announced;
    AppMsgDispatcher::Instance()->AddListener(AppMsg::WorldRaycastChanged,
                                              Listener<std::any>(this, [&](const std::any& a) {
                                                  // The message carries a plain bool, and the cast
                                                  // throws if the sender packs another type.
                                                  announced.push_back(std::any_cast<bool>(a));
                                              }));
    mgr_->SetRaycastEnabled(false);
    EXPECT_EQ(announced, (std::vector<bool>{false}));
    EXPECT_FALSE(mgr_->IsRaycastEnabled());

    // Freshly added raycasters are handed over after raycasting was already switched off, so the
    // next call has to apply the same value again.
    auto* r2d = mgr_->MainCamera()->gameObject()->AddComponent<engine::Physics2DRaycaster>();
    auto* r3d = mgr_->MainCamera()->gameObject()->AddComponent<engine::PhysicsRaycaster>();
    mgr_->SetRaycaster2D(r2d);
    mgr_->SetRaycaster3D(r3d);
    mgr_->SetRaycastEnabled(false);
    EXPECT_FALSE(r2d->enabled() || r3d->enabled());
    mgr_->SetRaycastEnabled(true);
    EXPECT_TRUE(r2d->enabled() && r3d->enabled());
    // The repeated false is announced as well: a message goes out per call, not per change.
    EXPECT_EQ(announced, (std::vector<bool>{false, false, true}));
}

TEST_F(CameraMgrTest, ViewportTestIncludesTheEdges) {
    const float size = mgr_->MainCamera()->orthographicSize();
    // The orthographic size is half the view's height, so half the width is that size times the
    // aspect.
    const float halfWidth = size * mgr_->MainCamera()->aspect();
    struct Case {
        Vector3 world;
        bool inside;
    };
    // Points exactly on the edge or corner count as inside, while a hundredth of a unit beyond is
    // outside. This guards the inclusive comparison.
    const Case cases[] = {
        {{100, 100, 0}, true},
        {{100, 100 + size, 0}, true},              // top edge
        {{100 - halfWidth, 100 - size, 0}, true},  // lower left corner
        {{100 + halfWidth + 0.01f, 100, 0}, false},
        {{100, 100 - size - 0.01f, 0}, false},
    };
    // A null camera means the main camera here, which is why points around (100, 100) are inside.
    for (const Case& c : cases)
        EXPECT_EQ(mgr_->IsInViewport(nullptr, c.world), c.inside) << c.world.x << "," << c.world.y;
    EXPECT_EQ(CameraMgr::GetOrthographicExtent(*mgr_->MainCamera()), (Vector2{halfWidth, size}));
}

TEST_F(CameraMgrTest, PointConversionsRoundTrip) {
    engine::Camera* main = mgr_->MainCamera();
    // The screen's centre in UI space (y down) is the centre of the screen.
    Vector2 ui = mgr_->WorldToUIPoint({100, 100, 0});
    EXPECT_NEAR(ui.x, engine::Screen::width() / 2.0f, 1e-2);
    EXPECT_NEAR(ui.y, engine::Screen::height() / 2.0f, 1e-2);
    // A point above the centre is higher on screen, so smaller in UI y.
    EXPECT_LT(mgr_->WorldToUIPoint({100, 102, 0}).y, ui.y);
    // Going to UI space and back must return the same point. An offset on both axes would reveal a
    // flipped y that the centre point cannot.
    Vector3 back = mgr_->UIToWorldPoint(mgr_->WorldToUIPoint({101, 99, 0}));
    EXPECT_NEAR(back.x, 101, 1e-3);
    EXPECT_NEAR(back.y, 99, 1e-3);
    Vector2 w2 = mgr_->ScreenToWorldPoint2D({0, 0, 0});
    // Screen y grows upwards from the bottom, so y = 0 maps to the lower edge of the view, 100 -
    // 6.4 = 93.6.
    EXPECT_NEAR(w2.y, 100 - main->orthographicSize(), 1e-3);

    engine::Camera* other = mgr_->CreateOtherCamera({0, 0, 0}, {0, 0, 0});
    // The point keeps its offset from the camera: (1, 2) away from the main camera at (100, 100)
    // becomes (1, 2) for a camera at the origin.
    Vector3 moved = CameraMgr::ConvertBetweenCameras(*main, *other, {101, 102, 0});
    EXPECT_NEAR(moved.x, 1, 1e-3);
    EXPECT_NEAR(moved.y, 2, 1e-3);

    mgr_->CreateUICamera();
    Vector3 vp = mgr_->WorldToUIViewportPoint({10000, 10000, 0});
    // The point is the centre of the UI view, and viewport coordinates run from 0 to 1, hence one
    // half on both axes.
    EXPECT_NEAR(vp.x, 0.5f, 1e-4);
    EXPECT_NEAR(vp.y, 0.5f, 1e-4);
}

TEST_F(CameraMgrTest, VisibilityFollowsTheViewFrustum) {
    auto* obj = engine::GameObject::Create("box");
    auto* r = obj->AddComponent<engine::MeshRenderer>();
    obj->transform()->set_position({100, 100, 0});
    EXPECT_TRUE(CameraMgr::IsVisible(*mgr_->MainCamera(), *r));
    // The box's centre at 103.9 is already outside, so this passes only if the renderer's bounds
    // are tested rather than its position.
    obj->transform()->set_position({100 + 3.9f, 100, 0});  // overlaps the right edge at 103.6
    EXPECT_TRUE(CameraMgr::IsVisible(*mgr_->MainCamera(), *r));
    obj->transform()->set_position({120, 100, 0});
    EXPECT_FALSE(CameraMgr::IsVisible(*mgr_->MainCamera(), *r));
    // Centred in x and y, so only the depth can make it invisible.
    obj->transform()->set_position({100, 100, 40});  // beyond the far plane
    EXPECT_FALSE(CameraMgr::IsVisible(*mgr_->MainCamera(), *r));
}

TEST_F(CameraMgrTest, ShakeRunsOnceAndReturnsTheCameraToItsPlace) {
    engine::Transform* t = mgr_->MainCamera()->transform();
    mgr_->ShakeMainCamera();
    EXPECT_TRUE(mgr_->IsShaking());
    // Half a second is the middle of the shake, when the camera must be away from its resting
    // local position of zero.
    eng().StepFrames(5, 0.1f);
    EXPECT_NE(t->localPosition(), Vector3::zero());
    mgr_->ShakeMainCamera();  // ignored: the first shake still runs
    eng().StepFrames(5, 0.1f);
    // One second after the first call the shake is over. Had the second call restarted it, it
    // would still be running here.
    EXPECT_FALSE(mgr_->IsShaking());
    EXPECT_EQ(t->localPosition(), Vector3::zero());
    Frame(0.1f);
    EXPECT_EQ(t->localPosition(), Vector3::zero());
}

TEST_F(CameraMgrTest, ZoomEasesBackToTheDesignSize) {
    engine::Camera* cam = mgr_->MainCamera();
    cam->set_orthographicSize(10);
    mgr_->ZoomMainCameraToDesignSize();
    eng().StepFrames(4, 0.1f);
    // Four frames are half of the 0.8 s zoom. The sine ease has then covered 1 - cos(45 degrees),
    // about 0.293 of the 3.6 units, which gives roughly 8.95.
    EXPECT_NEAR(cam->orthographicSize(), 10 - 3.6f * (1 - std::cos(0.25f * 3.14159265f)), 1e-3);
    eng().StepFrames(4, 0.1f);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 6.4f);
    cam->set_orthographicSize(3);
    // The reset applies at once, without any frame being stepped.
    mgr_->ResetMainCameraSize();
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 6.4f);
}

// No camera manager is set up here, as these components are tested alone on their own objects.
class DynamicResolutionTest : public test::FrameworkTest {};

TEST_F(DynamicResolutionTest, ButtonsStepTheScalesWithinTheirLimits) {
    auto* panel = engine::GameObject::Create("panel")->AddComponent<CameraDynamicResolution>();
    Frame();
    for (int i = 0; i < 5; ++i) {
        // The button is found by its full label, so the text here must match what the panel draws.
        // A press takes effect only when the next frame runs.
        engine::GUI::PressButton("<size=100>--</size>");
        Frame();
    }
    // Each press lowers both scales by 0.1, so five presses take them from 1 to 0.5.
    EXPECT_NEAR(panel->widthScale(), 0.5f, 1e-4);
    EXPECT_NEAR(panel->heightScale(), 0.5f, 1e-4);
    EXPECT_NEAR(engine::ScalableBufferManager::widthScaleFactor(), 0.5f, 1e-4);
    // Seven more presses would lead to -0.2, but the scales stop at the lower limit of 0.1.
    for (int i = 0; i < 7; ++i) {
        engine::GUI::PressButton("<size=100>--</size>");
        Frame();
    }
    EXPECT_FLOAT_EQ(panel->widthScale(), 0.1f);
    EXPECT_FLOAT_EQ(panel->heightScale(), 0.1f);
    // The count is taken at the limit, so the next press shows whether an unchanged scale still
    // triggers a resize.
    int resizes = engine::ScalableBufferManager::resizeCount();
    engine::GUI::PressButton("<size=100>--</size>");
    Frame();
    EXPECT_EQ(engine::ScalableBufferManager::resizeCount(), resizes);  // nothing changed
    engine::GUI::PressButton("<size=100>++</size>");
    Frame();
    EXPECT_NEAR(panel->widthScale(), 0.2f, 1e-4);
    EXPECT_EQ(engine::GUI::drawnLabels().back(), "<size=100>" + panel->infoText() + "</size>");
}

TEST_F(DynamicResolutionTest, SamplingWaitsForTwoTimingsThenShowsThem) {
    engine::Screen::SetResolution(1000, 2000);
    auto* panel = engine::GameObject::Create("panel")->AddComponent<CameraDynamicResolution>();
    // Sets the engine's scale factors directly. The panel's own scales stay at 1, which is why the
    // text below shows 1.000 next to 0.500x0.250.
    panel->ModifiedResolution(0.5f, 0.25f);
    eng().StepFrames(3, 0.02f);
    // After three frames there are still too few timings. The fourth frame has enough and logs no
    // skip.
    EXPECT_EQ(log_.Count("Skipping frame 3, didn't get enough frame timings."), 1u);
    Frame(0.02f);
    EXPECT_EQ(log_.Count("Skipping frame 4, didn't get enough frame timings."), 0u);
    // 1000 x 0.5 and 2000 x 0.25 both give 500, and a frame of 0.02 s is shown as 20 milliseconds.
    EXPECT_EQ(panel->infoText(),
              "Scale: 1.000x1.000\nResolution: 500x500\nScaleFactor: 0.500x0.250\nGPU: 20.000 "
              "CPU: 20.000");
}

TEST_F(DynamicResolutionTest, OnDemandRenderingFixesSixtyFramesWithoutVSync) {
    engine::GameObject::Create("rendering")->AddComponent<OnDemandRendering>();
    Frame();
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

}  // namespace
