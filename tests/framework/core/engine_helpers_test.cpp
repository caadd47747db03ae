// Layer masks, physics queries, collider centres, particle restarts, hardware addresses, UI
// graphic alpha and audio play time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

#include <array>
#include <cstring>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/event_system.h"
#include "engine/layers.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "framework/core/app_paths.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/engine_query_util.h"
#include "framework/core/mac_address_util.h"
#include "framework/core/scene_object_util.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

using engine::GameObject;
using engine::Vector3;

class EngineHelpers : public FrameworkTest {
  protected:
    // A cube of the given size at a point, on a layer.
    GameObject* Box(const char* name, Vector3 at, int layer = 0, Vector3 size = {1, 1, 1}) {
        GameObject* g = GameObject::Create(name);
        g->transform()->set_position(at);
        g->set_layer(layer);
        g->AddComponent<engine::BoxCollider>()->set_size(size);
        return g;
    }
};

MATCHER_P(Near3, v, "") {
    return std::abs(arg.x - v.x) < 1e-4f && std::abs(arg.y - v.y) < 1e-4f &&
           std::abs(arg.z - v.z) < 1e-4f;
}

TEST_F(EngineHelpers, LayerMasksAreTheBitsOfTheNamedLayers) {
    EXPECT_EQ(LayerUtil::GetLayerMask("Default"), 1);
    EXPECT_EQ(LayerUtil::GetLayerMask("UI"), 1 << 5);
    engine::LayerMask::SetLayerName(31, "Top");
    EXPECT_EQ(static_cast<uint32_t>(LayerUtil::GetLayerMask("Top")), 0x80000000u);
    engine::LayerMask::SetLayerName(31, "");  // layer names are project settings: leave none
    EXPECT_EQ(static_cast<uint32_t>(LayerUtil::GetLayerMask("NoSuchLayer")), 0x80000000u)
        << "number -1 wraps to the top bit";
    EXPECT_EQ(LayerUtil::AddLayerToMask(LayerUtil::GetLayerMask("Water"), "UI"),
              (1 << 4) | (1 << 5));

    GameObject* obj = GameObject::Create("Sorted");
    engine::SortingGroup* group = LayerUtil::AddSortingGroup(obj);
    EXPECT_EQ(obj->GetComponent<engine::SortingGroup>(), group);
}

TEST_F(EngineHelpers, AClickHitsTheNearestColliderUnderThePointerInTheMask) {
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    GameObject* near = Box("Near", {0, 0, 5}, 4);
    GameObject* far = Box("Far", {0, 0, 10});
    const int32_t all = -1, defaultOnly = LayerUtil::GetLayerMask("Default");
    engine::PointerInput::Press({540, 960});  // the screen's centre: straight ahead
    Frame();
    EXPECT_TRUE(PhysicsUtil::IsClickOn(camera, all, near));
    EXPECT_FALSE(PhysicsUtil::IsClickOn(camera, all, far)) << "hidden behind the near box";
    EXPECT_TRUE(PhysicsUtil::IsClickOn(camera, defaultOnly, far)) << "the near box's layer is out";

    std::array<engine::RaycastHit, 4> hits;
    EXPECT_TRUE(PhysicsUtil::IsClickOnNonAlloc(hits, camera, defaultOnly, far));
    EXPECT_FALSE(PhysicsUtil::IsClickOnNonAlloc(std::span(hits).first(0), camera, all, far))
        << "no room for a hit: nothing is reported";

    engine::PointerInput::Move({10, 10});  // a corner: past both boxes
    Frame();
    EXPECT_FALSE(PhysicsUtil::IsClickOn(camera, all, near));
    EXPECT_FALSE(PhysicsUtil::IsClickOnNonAlloc(hits, camera, all, near));
}

TEST_F(EngineHelpers, SphereQueriesSeeCollidersTheyTouchInTheMask) {
    GameObject* a = Box("A", {0, 0, 0});
    Box("B", {3, 0, 0}, 4);
    EXPECT_TRUE(PhysicsUtil::CheckSphere({1.4f, 0, 0}, 1.0f, -1));
    EXPECT_FALSE(PhysicsUtil::CheckSphere({1.6f, 0, 0}, 0.5f, -1)) << "between the boxes";
    std::array<engine::Collider*, 4> found{};
    EXPECT_EQ(PhysicsUtil::OverlapSphereNonAlloc({1.5f, 0, 0}, 1.1f, found, -1), 2);
    EXPECT_EQ(PhysicsUtil::OverlapSphereNonAlloc({1.5f, 0, 0}, 1.1f, found,
                                                 LayerUtil::GetLayerMask("Default")),
              1);
    EXPECT_EQ(found[0], a->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(PhysicsUtil::OverlapSphereNonAlloc({1.5f, 0, 0}, 1.1f, std::span(found).first(1), -1),
              1)
        << "never more than the buffer holds";
}

TEST_F(EngineHelpers, ClosestPointAndWorldCentreFollowPoseAndScale) {
    GameObject* obj = Box("Box", {0, 0, 0}, 0, {2, 2, 2});
    auto* box = obj->GetComponent<engine::BoxCollider>();
    box->set_center({1, 0, 0});
    obj->transform()->set_localScale({2, 1, 1});
    // Placed at (10, 0, 0) turned 90 degrees about y: the scaled box spans x 9..11, y -1..1, z
    // -4..0.
    const auto turn = engine::Quaternion::Euler(0, 90, 0);
    EXPECT_THAT(PhysicsUtil::ClosestPoint({10, 5, -2}, *box, {10, 0, 0}, turn),
                Near3(Vector3(10, 1, -2)));
    EXPECT_THAT(PhysicsUtil::ClosestPoint({10, 0, -2}, *box, {10, 0, 0}, turn),
                Near3(Vector3(10, 0, -2)))
        << "a point inside is its own closest point";

    obj->transform()->set_position({5, 0, 0});
    obj->transform()->set_rotation(turn);
    EXPECT_THAT(ColliderUtil::GetWorldCenter(obj->transform(), box), Near3(Vector3(5, 0, -2)));
}

TEST_F(EngineHelpers, RestartRewindsAndPlaysEveryActiveParticleSystemOnItsOwn) {
    GameObject* root = GameObject::Create("Fx");
    GameObject* child = GameObject::Create("Sparks");
    child->transform()->SetParent(root->transform(), false);
    GameObject* off = GameObject::Create("Off");
    off->transform()->SetParent(root->transform(), false);
    off->SetActive(false);
    auto* a = root->AddComponent<engine::ParticleSystem>();
    auto* b = child->AddComponent<engine::ParticleSystem>();
    auto* c = off->AddComponent<engine::ParticleSystem>();
    for (auto* p : {a, b, c}) p->Simulate(2.0f);
    ParticleUtil::Restart(root);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_FLOAT_EQ(a->time(), 0);
    EXPECT_FLOAT_EQ(b->time(), 0);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FLOAT_EQ(c->time(), 2.0f);
}

// A fake interface list as getifaddrs returns it.
struct FakeInterfaces {
    struct Entry {
        ifaddrs ifa{};
        sockaddr_ll ll{};
    };
    std::array<Entry, 4> entries;
    size_t count = 0;
    void Add(int family, std::initializer_list<unsigned char> mac) {
        Entry& e = entries[count];
        e.ll.sll_family = static_cast<unsigned short>(family);
        e.ll.sll_halen = static_cast<unsigned char>(mac.size());
        std::copy(mac.begin(), mac.end(), e.ll.sll_addr);
        e.ifa.ifa_addr = reinterpret_cast<sockaddr*>(&e.ll);
        if (count > 0) entries[count - 1].ifa.ifa_next = &e.ifa;
        ++count;
    }
    const ifaddrs* head() const { return count ? &entries[0].ifa : nullptr; }
};

TEST_F(EngineHelpers, HardwareAddressesSkipEmptyOnesAndFallBackToTheDeviceId) {
    FakeInterfaces list;
    list.Add(AF_PACKET, {0, 0, 0, 0, 0, 0});  // loopback
    list.Add(AF_INET, {1, 2, 3, 4, 5, 6});    // not a hardware address
    list.Add(AF_PACKET, {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f});
    list.Add(AF_PACKET, {0x02, 0, 0, 0, 0, 0x01});
    const auto addresses = MacAddressUtil::MacAddressesOf(list.head());
    EXPECT_THAT(addresses, ::testing::ElementsAre("0A1B2C3D4E5F", "020000000001"));
    EXPECT_EQ(MacAddressUtil::DeviceKeyFrom(addresses), "0A1B2C3D4E5F");
    EXPECT_EQ(MacAddressUtil::DeviceKeyFrom({}), DeviceInfo::DeviceId());
    EXPECT_TRUE(MacAddressUtil::MacAddressesOf(nullptr).empty());
    EXPECT_FALSE(MacAddressUtil::GetDeviceKey().empty()) << "this machine: an address or the id";
    EXPECT_EQ(MacAddressUtil::GetZero(), 0);
}

TEST_F(EngineHelpers, GraphicAlphaAndAudioPlayTime) {
    GameObject* obj = GameObject::Create("Ui");
    auto* graphic = obj->AddComponent<engine::Graphic>();
    graphic->color = {0.2f, 0.4f, 0.6f, 1};
    GraphicExt::SetAlpha(graphic, 0.25f);
    EXPECT_EQ(graphic->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));

    auto* source = obj->AddComponent<engine::AudioSource>();
    EXPECT_FLOAT_EQ(SceneObjectUtil::GetPlayTime(source), 0) << "no clip";
    auto clip = engine::AudioLibrary::Register("Audio/tick", 10);
    clip->frequency = 22050;
    source->set_clip(clip);
    source->set_timeSamples(33075);
    EXPECT_FLOAT_EQ(SceneObjectUtil::GetPlayTime(source), 1.5f);
}

}  // namespace
}  // namespace pelorim::test
