#include "framework/components/plugin_components.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/shader.h"
#include "framework/components/plugin_tools.h"
#include "framework/components/reference_collector.h"
#include "framework/core/engine_state.h"
#include "framework/core/random_source.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using namespace pelorim::ZephrinPlugin;
using engine::Vector3;

namespace {

class PluginComponentsTest : public test::FrameworkTest {
  protected:
    // An inactive object to place components on; activate it once the fields are filled.
    engine::GameObject* Placed(const std::string& name) {
        auto* g = engine::GameObject::Create(name);
        g->SetActive(false);
        return g;
    }
    std::shared_ptr<engine::Sprite> SpriteOf(float w, float h) {
        auto s = std::make_shared<engine::Sprite>();
        s->pixelWidth = w;
        s->pixelHeight = h;
        return s;
    }
};

TEST_F(PluginComponentsTest, BackgroundCameraWidensOnlyOnNarrowScreens) {
    struct Case {
        int w, h;
        float expected;
    };
    for (Case c : {Case{1080, 2400, 7.111111f}, Case{1536, 2048, 6.4f}}) {
        engine::Screen::SetResolution(c.w, c.h);
        auto* g = Placed("bg camera");
        auto* cam = g->AddComponent<engine::Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(6.4f);
        g->AddComponent<Camera2dBGAdaptiveMB>();
        g->SetActive(true);
        Frame();
        EXPECT_NEAR(cam->orthographicSize(), c.expected, 1e-4) << c.w << "x" << c.h;
    }
}

TEST_F(PluginComponentsTest, FullScreenSpriteFillsTheOrthographicView) {
    engine::Screen::SetResolution(720, 1280);
    auto* camObj = engine::GameObject::Create("cam");
    camObj->set_tag("MainCamera");
    camObj->transform()->set_position({3, 4, -10});
    camObj->transform()->set_eulerAngles({0, 0, 30});
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(6.4f);
    auto* g = Placed("backdrop");
    auto* sr = g->AddComponent<engine::SpriteRenderer>();
    sr->sprite = SpriteOf(720, 1280);
    g->AddComponent<SpriteFullAdaptiveMB>()->distance = 2;
    g->SetActive(true);
    EXPECT_EQ(sr->material().renderQueue, 2980);
    EXPECT_EQ(camObj->transform()->rotation(), engine::Quaternion::identity());
    EXPECT_EQ(g->transform()->localPosition(), (Vector3{3, 4, 2}));
    Vector3 scale = g->transform()->localScale();
    EXPECT_NEAR(scale.x, 1, 1e-5);
    EXPECT_NEAR(scale.y, 1, 1e-5);
    EXPECT_EQ(scale.z, 0);
}

TEST_F(PluginComponentsTest, EffectTaskRunsOnceWhenItsTimeHasPassed) {
    std::vector<engine::GameObject*> ran;
    auto* now = Placed("now");
    auto* immediate = now->AddComponent<EffectTaskMB>();
    immediate->duration = 0;
    immediate->taskFunc = [&](engine::GameObject* g) { ran.push_back(g); };
    auto* later = Placed("later");
    later->AddComponent<EffectTaskMB>()->taskFunc = [&](engine::GameObject* g) {
        ran.push_back(g);
    };
    now->SetActive(true);
    later->SetActive(true);
    Frame(0.25f);
    EXPECT_EQ(ran, (std::vector<engine::GameObject*>{now}));
    eng().StepFrames(6, 0.25f);  // 1.75 s counted
    EXPECT_EQ(ran.size(), 1u);
    Frame(0.25f);
    EXPECT_EQ(ran, (std::vector<engine::GameObject*>{now, later}));
    eng().StepFrames(10, 0.25f);
    EXPECT_EQ(ran.size(), 2u);

    // Disabling stops the count for good.
    auto* stopped = engine::GameObject::Create("stopped")->AddComponent<EffectTaskMB>();
    stopped->taskFunc = [&](engine::GameObject* g) { ran.push_back(g); };
    Frame(0.25f);
    stopped->set_enabled(false);
    stopped->set_enabled(true);
    eng().StepFrames(12, 0.25f);
    EXPECT_FALSE(stopped->isCounting());
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(PluginComponentsTest, ReferenceCollectorFindsPlacedEntriesByKeyAndKind) {
    auto* target = engine::GameObject::Create("target");
    auto* sr = target->AddComponent<engine::SpriteRenderer>();
    auto* g = Placed("collector");
    auto* rc = g->AddComponent<ReferenceCollectorMB>();
    rc->data = {{0, "root", target, ReferenceCollectorType::GameObject},
                {1, "sprite", sr, ReferenceCollectorType::SpriteRenderer},
                {2, "wrong", sr, ReferenceCollectorType::GameObject},
                {3, "gone", nullptr, ReferenceCollectorType::Transform}};
    g->SetActive(true);
    EXPECT_EQ(rc->Get("root"), target);
    EXPECT_EQ(rc->Get("sprite"), target);
    EXPECT_EQ(rc->Get("wrong"), nullptr);
    EXPECT_EQ(rc->Get("gone"), nullptr);
    EXPECT_EQ(rc->Get<engine::GameObject>("root"), target);

    auto sorted = rc->data;
    std::sort(sorted.begin(), sorted.end(), ReferenceCollectorKeyComparer{});
    EXPECT_EQ(sorted.front().key, "gone");
    std::sort(sorted.begin(), sorted.end(), ReferenceCollectorIndexComparer{});
    EXPECT_EQ(sorted.front().key, "root");

    auto* self = Placed("self-removing");
    engine::Ref<ReferenceCollectorMB> autoDestroyed(self->AddComponent<ReferenceCollectorMB>());
    autoDestroyed->isAutoDestroy = true;
    self->SetActive(true);
    Frame();
    EXPECT_FALSE(autoDestroyed);
}

TEST_F(PluginComponentsTest, SmoothFollowReachesItsTargetAndStays) {
    SmoothFollow follow;
    Vector3 at;
    for (int i = 0; i < 5; ++i) {
        Frame(0.1f);
        at = follow.LerpStep({0, 0, 0}, {10, 0, 0}, 0.5f);
    }
    EXPECT_NEAR(at.x, 10, 1e-4);
    Frame(0.1f);
    EXPECT_EQ(follow.LerpStep({0, 0, 0}, {10, 0, 0}, 0.5f), (Vector3{10, 0, 0}));
    SmoothFollow loose;
    for (int i = 0; i < 6; ++i) at = loose.LerpStepUnclamped({0, 0, 0}, {10, 0, 0}, 0.5f);
    EXPECT_NEAR(at.x, 12, 1e-3);
}

TEST_F(PluginComponentsTest, ArcMotionArrivesAfterOneSecondAndGoesShortlyAfter) {
    RandomSource::SeedShared(7);
    auto* from = engine::GameObject::Create("from");
    auto* to = engine::GameObject::Create("to");
    to->transform()->set_position({4, 2, 0});
    auto* g = Placed("coin");
    auto* arc = g->AddComponent<RandomArcsMotionMB>();
    arc->from = from;
    arc->to = to;
    g->SetActive(true);
    engine::Ref<engine::GameObject> coin(g);
    Frame(0.1f);  // starts
    EXPECT_GE(arc->verticalBend(), -5);
    EXPECT_LE(arc->verticalBend(), 5);
    eng().StepFrames(4, 0.1f);
    EXPECT_NE(g->transform()->position(), to->transform()->position());
    eng().StepFrames(6, 0.1f);
    EXPECT_TRUE(engine::ApproximatelyEqual(g->transform()->position(), {4, 2, 0}));
    EXPECT_TRUE(coin);
    eng().StepFrames(3, 0.1f);
    EXPECT_FALSE(coin);
}

TEST_F(PluginComponentsTest, CenteringMovesTheRootToItsRenderersAndKeepsTheChildren) {
    auto* root = engine::GameObject::Create("root");
    root->transform()->set_position({1, 1, 0});
    for (Vector3 p : {Vector3{2, 0, 0}, Vector3{4, 2, 0}}) {
        auto* child = engine::GameObject::Create("child");
        child->transform()->SetParent(root->transform(), false);
        child->transform()->set_localPosition(p);
        child->AddComponent<engine::MeshRenderer>();
        child->AddComponent<engine::BoxCollider2D>();
    }
    CenterRootPosSubObj::Center(root);
    // Renderers span x 1.5..4.5 and y -0.5..2.5 around the root: centre (3, 1).
    EXPECT_EQ(root->transform()->position(), (Vector3{4, 2, 0}));
    EXPECT_EQ(root->transform()->GetChild(0)->position(), (Vector3{3, 1, 0}));
    EXPECT_EQ(root->transform()->GetChild(1)->position(), (Vector3{5, 3, 0}));

    CombineSubCollider::Combine(root);
    EXPECT_TRUE(root->GetComponentsInChildren<engine::BoxCollider2D>().empty());
    auto* box = root->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->center(), Vector3::zero());
    EXPECT_EQ(box->size(), (Vector3{3, 3, 1}));
    EXPECT_EQ(root->transform()->position(), (Vector3{4, 2, 0}));
}

TEST_F(PluginComponentsTest, SmallPlacedComponentsDoWhatTheirFieldsSay) {
    auto* g = Placed("mesh");
    auto* mesh = g->AddComponent<engine::MeshRenderer>();
    g->AddComponent<CombineSubMesh>()->lightmapIndex = 3;
    auto* fill = g->AddComponent<MPBFillColor>();
    fill->color = {1, 0.5f, 0, 1};
    fill->phase = 0.25f;
    for (auto* gizmo : std::initializer_list<engine::Component*>{
             g->AddComponent<AllBoxColliderGizmos>(), g->AddComponent<DrawGizmosLineMB>(),
             g->AddComponent<FixABShaderMB>()})
        EXPECT_NE(gizmo, nullptr);
    g->SetActive(true);
    EXPECT_EQ(mesh->lightmapIndex, 3);
    fill->SetProperty(0.9f);
    EXPECT_EQ(mesh->propertyBlockSets(), 0);  // written, not given
    fill->ApplyComponentPropertyBlock();
    engine::MaterialPropertyBlock given;
    mesh->GetPropertyBlock(given);
    EXPECT_EQ(given.GetColor(MPBFillColor::FillColorId()), fill->color);
    EXPECT_EQ(given.GetFloat(MPBFillColor::FillPhaseId()), 0.25f);
    EXPECT_EQ(MPBFillColor::FillColorId(), engine::Shader::PropertyToID("_FillColor"));

    auto* iso = engine::GameObject::Create("iso");
    iso->AddComponent<engine::SpriteRenderer>()->sprite = SpriteOf(300, 100);
    auto* order = iso->AddComponent<PosSortingOrder2DMB>();
    order->m_floorHeight = 0.4f;
    Frame();
    EXPECT_FLOAT_EQ(order->halfWidth(), 1.5f);
    EXPECT_FLOAT_EQ(order->halfHeight(), 0.5f);
    order->ClearFloorHeight();
    order->DebugSortingOrder();
    EXPECT_EQ(order->m_floorHeight, 0);
    EXPECT_TRUE(log_.Contains("ClearFloorHeight"));
    EXPECT_TRUE(log_.Contains("DebugSortingOrder"));

    auto* target = engine::GameObject::Create("target");
    target->transform()->set_position({7, 8, 9});
    auto* follower = engine::GameObject::Create("follower")->AddComponent<FollowTransformMB>();
    follower->target = target;
    Frame();
    EXPECT_EQ(follower->transform()->position(), (Vector3{7, 8, 9}));
    target->transform()->set_position({1, 2, 3});
    Frame();
    EXPECT_EQ(follower->transform()->position(), (Vector3{1, 2, 3}));
}

}  // namespace
