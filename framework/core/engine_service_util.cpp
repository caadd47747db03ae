/*
 * Wraps engine services for garbage collection, texture streaming, animation, renderers and
 * shaders. The garbage-collection calls first make sure that a per-engine listener exists, so
 * later mode changes are written to the log; the remaining helpers act directly on what is passed
 * in and keep nothing.
 */
#include "framework/core/engine_service_util.h"

#include "engine/animator.h"
#include "engine/engine.h"
#include "framework/core/log_util.h"

namespace pelorim {

using engine::GarbageCollector;

namespace {
// The log subscription of one engine: made at GCUtil's first use there, gone with the engine.
struct GcModeLog {
    explicit GcModeLog(engine::Engine&) {
        GarbageCollector::AddGCModeChanged([](GarbageCollector::Mode mode) {
            LogUtil::Log(std::string("[GCUtil]GCModeChanged: ") + engine::ModeName(mode));
        });
    }
};
}  // namespace

// Asking the engine for the service is what creates GcModeLog and thereby registers the listener;
// the returned object is not needed.
void GCUtil::EnsureSubscribed() {
    engine::Engine::Get().Service<GcModeLog>();
}

void GCUtil::LogGCMode() {
    EnsureSubscribed();
    LogUtil::Log(std::string("[GCUtil]GCMode: ") + engine::ModeName(GarbageCollector::GCMode()));
}

void GCUtil::SetGCMode(GarbageCollector::Mode mode) {
    // Subscribes before the mode is set, so that the listener is in place for this very change.
    EnsureSubscribed();
    GarbageCollector::SetGCMode(mode);
}

void GCUtil::EnableAndCollect() {
    EnsureSubscribed();
    // The mode stays Enabled after the collection; the earlier one is not restored.
    GarbageCollector::SetGCMode(GarbageCollector::Mode::Enabled);
    GarbageCollector::Collect();
}

bool GCUtil::IsIncremental() {
    EnsureSubscribed();
    return GarbageCollector::isIncremental();
}

uint64_t GCUtil::IncrementalTimeSliceNanoseconds() {
    EnsureSubscribed();
    return GarbageCollector::incrementalTimeSliceNanoseconds();
}

void TextureStreamingUtil::SetRequestedMipmapLevel(engine::Texture2D& t, int level) {
    t.set_requestedMipmapLevel(level);
}
void TextureStreamingUtil::ClearRequestedMipmapLevel(engine::Texture2D& t) {
    t.ClearRequestedMipmapLevel();
}
void TextureStreamingUtil::SetMipMapBias(engine::Texture2D& t, float bias) {
    t.set_mipMapBias(bias);
}
engine::StreamingController* TextureStreamingUtil::AddStreamingController(engine::GameObject* obj) {
    return obj ? obj->AddComponent<engine::StreamingController>() : nullptr;
}

int32_t RenderUtil::StringToHash(const std::string& stateName) {
    return engine::Animator::StringToHash(stateName);
}

void RenderUtil::Play(engine::Animator& animator, int32_t stateHash) {
    animator.Play(stateHash);
}

void RenderUtil::DisableRendererExtras(engine::MeshRenderer& r) {
    r.shadowCastingMode = engine::ShadowCastingMode::Off;
    r.receiveShadows = false;
    r.lightProbeUsage = engine::LightProbeUsage::Off;
    r.reflectionProbeUsage = engine::ReflectionProbeUsage::Off;
    r.motionVectorGenerationMode = engine::MotionVectorGenerationMode::ForceNoMotion;
    r.motionVectors = false;
    r.allowOcclusionWhenDynamic = true;
}

bool ShaderUtil::IsSupported(const std::string& name) {
    // An unknown shader name and an unsupported shader both give false.
    engine::Shader* shader = engine::Shader::Find(name);
    return shader && shader->isSupported();
}

std::shared_ptr<engine::MaterialPropertyBlock> ShaderUtil::ApplyPropertyBlock(
    engine::Renderer& renderer, std::shared_ptr<engine::MaterialPropertyBlock> block,
    const BlockEdit& edit) {
    // Passing the returned block to the next call reuses it. It is not cleared here, so values set
    // by an earlier edit remain unless the new edit changes them. The edit must run before
    // SetPropertyBlock for its values to be in the block handed over.
    if (!block) block = std::make_shared<engine::MaterialPropertyBlock>();
    if (edit) edit(renderer, *block);
    renderer.SetPropertyBlock(*block);
    return block;
}

}  // namespace pelorim
