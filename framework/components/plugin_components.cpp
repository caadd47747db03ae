#include "framework/components/plugin_components.h"

#include <cmath>

#include "engine/application.h"
#include "engine/geometry.h"
#include "engine/shader.h"
#include "framework/core/log_util.h"
#include "framework/core/random_source.h"

namespace pelorim::ZephrinPlugin {

using engine::Vector3;

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kArrivalDestroyDelay = 0.2f;
}  // namespace

void CombineSubMesh::Awake() {
    if (lightmapIndex < 0) return;
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->lightmapIndex = lightmapIndex;
}

void Camera2dBGAdaptiveMB::Start() {
    auto* cam = GetComponent<engine::Camera>();
    if (!cam) return;
    const float size = cam->orthographicSize();
    const float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (backgroundWidth > 2 * size * aspect)
        cam->set_orthographicSize(backgroundWidth / (2 * aspect));
}

void SpriteFullAdaptiveMB::Awake() {
    auto* sr = GetComponent<engine::SpriteRenderer>();
    sprite_ = sr;
    if (!sr) return;
    sr->material().renderQueue = RenderQueue;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    cam->transform()->set_rotation(engine::Quaternion::identity());
    const Vector3 spriteSize = sr->sprite ? sr->sprite->size() : Vector3::zero();
    if (spriteSize.x <= 0 || spriteSize.y <= 0) return;
    float viewHeight, viewWidth;
    if (cam->orthographic()) {
        viewHeight = 2 * cam->orthographicSize();
        viewWidth = viewHeight / static_cast<float>(engine::Screen::height()) *
                    static_cast<float>(engine::Screen::width());
    } else {
        viewHeight = 2 * distance * std::tan(cam->fieldOfView() * 0.5f * kDegToRad);
        viewWidth = viewHeight * cam->aspect();
    }
    const Vector3 camPos = cam->transform()->position();
    transform()->set_localPosition({camPos.x, camPos.y, distance});
    transform()->set_localScale({viewWidth / spriteSize.x, viewHeight / spriteSize.y, 0});
}

void EffectTaskMB::Start() {
    if (duration == 0) {
        RunTask();
        return;
    }
    counting_ = true;
}

void EffectTaskMB::Update() {
    if (!counting_) return;
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ < duration) return;
    counting_ = false;
    RunTask();
}

void EffectTaskMB::OnDisable() {
    counting_ = false;
    elapsed_ = 0;
}

void EffectTaskMB::RunTask() {
    if (taskFunc) taskFunc(gameObject());
}

void RandomArcsMotionMB::Start() {
    auto& random = RandomSource::Shared();
    verticalBend_ = random.Range(-5.0f, 5.0f);
    horizontalBend_ = random.Range(0.0f, 1.0f);
    moving_ = true;
}

void RandomArcsMotionMB::Update() {
    engine::GameObject* a = from.get();
    engine::GameObject* b = to.get();
    if (!moving_ || !a || !b) return;
    elapsed_ += engine::Time::deltaTime();
    const Vector3 start = a->transform()->position(), end = b->transform()->position();
    const Vector3 centre = (start + end) * 0.5f - Vector3{horizontalBend_, verticalBend_, 0};
    transform()->set_position(
        engine::Slerp(start - centre, end - centre, std::min(elapsed_, 1.0f)) + centre);
    if (!engine::ApproximatelyEqual(transform()->position(), end)) return;
    moving_ = false;
    engine::Object::Destroy(gameObject(), kArrivalDestroyDelay);
}

void PosSortingOrder2DMB::Start() {
    auto* sr = GetComponent<engine::SpriteRenderer>();
    sprite_ = sr;
    if (!sr) return;
    const Vector3 size = sr->bounds().size();
    halfWidth_ = size.x * 0.5f;
    halfHeight_ = size.y * 0.5f;
}

void PosSortingOrder2DMB::ClearFloorHeight() {
    m_floorHeight = 0;
    LogUtil::Log("ClearFloorHeight");
}

void PosSortingOrder2DMB::DebugSortingOrder() {
    LogUtil::Log("DebugSortingOrder");
}

void FollowTransformMB::Follow() {
    if (engine::GameObject* t = target.get()) transform()->set_position(t->transform()->position());
}

int MPBFillColor::FillColorId() {
    static const int id = engine::Shader::PropertyToID("_FillColor");
    return id;
}

int MPBFillColor::FillPhaseId() {
    static const int id = engine::Shader::PropertyToID("_FillPhase");
    return id;
}

void MPBFillColor::Awake() {
    renderer_ = GetComponent<engine::MeshRenderer>();
}

void MPBFillColor::SetProperty(engine::Color c) {
    block_.SetColor(FillColorId(), c);
}
void MPBFillColor::SetProperty(float p) {
    block_.SetFloat(FillPhaseId(), p);
}
void MPBFillColor::SetProperty(engine::Color c, float p) {
    SetProperty(c);
    SetProperty(p);
}

void MPBFillColor::ApplyPropertyBlock() {
    if (auto* r = renderer_.get()) r->SetPropertyBlock(block_);
}
void MPBFillColor::ApplyPropertyBlock(engine::Color c) {
    SetProperty(c);
    ApplyPropertyBlock();
}
void MPBFillColor::ApplyPropertyBlock(float p) {
    SetProperty(p);
    ApplyPropertyBlock();
}
void MPBFillColor::ApplyPropertyBlock(engine::Color c, float p) {
    SetProperty(c, p);
    ApplyPropertyBlock();
}
void MPBFillColor::ApplyComponentPropertyBlock() {
    ApplyPropertyBlock(color, phase);
}

}  // namespace pelorim::ZephrinPlugin
