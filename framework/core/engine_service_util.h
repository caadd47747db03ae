// Thin wrappers over the engine's garbage collector, texture streaming, renderers, animators and
// shaders, so that game code reaches them through one door each.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/garbage_collector.h"
#include "engine/renderer.h"
#include "engine/shader.h"
#include "engine/texture.h"

namespace engine {
class Animator;
}

namespace pelorim {

// Logs each change of the collector's mode ("[GCUtil]GCModeChanged: " and the mode) from its
// first use in an engine on.
class GCUtil {
  public:
    static void LogGCMode();
    static void SetGCMode(engine::GarbageCollector::Mode mode);
    // Switches the collector on and collects at once.
    static void EnableAndCollect();
    static bool IsIncremental();
    static uint64_t IncrementalTimeSliceNanoseconds();

  private:
    static void EnsureSubscribed();
};

class TextureStreamingUtil {
  public:
    static void SetRequestedMipmapLevel(engine::Texture2D& texture, int level);
    static void ClearRequestedMipmapLevel(engine::Texture2D& texture);
    static void SetMipMapBias(engine::Texture2D& texture, float bias);
    static engine::StreamingController* AddStreamingController(engine::GameObject* obj);
};

class RenderUtil {
  public:
    static int64_t GetInstanceID(const engine::Object& obj) { return obj.GetInstanceID(); }
    // The same instance, without asking whether it is still alive.
    static bool ReferenceEquals(const engine::Object* a, const engine::Object* b) { return a == b; }
    static int PropertyToID(const std::string& name) { return engine::Shader::PropertyToID(name); }
    static int32_t StringToHash(const std::string& stateName);
    static void Play(engine::Animator& animator, int32_t stateHash);
    // Shadows, probes and motion vectors off; occlusion while dynamic allowed.
    static void DisableRendererExtras(engine::MeshRenderer& renderer);
};

class ShaderUtil {
  public:
    using BlockEdit = std::function<void(engine::Renderer&, engine::MaterialPropertyBlock&)>;

    static bool HasShader(const std::string& name) { return engine::Shader::Find(name) != nullptr; }
    static void WarmupAllShaders() { engine::Shader::WarmupAllShaders(); }
    static engine::Shader* FindShader(const std::string& name) {
        return engine::Shader::Find(name);
    }
    static void WarmUp(engine::ShaderVariantCollection& collection) { collection.WarmUp(); }
    static bool IsSupported(const std::string& name);
    // Makes a block when none is given, lets `edit` fill it, gives it to the renderer and returns
    // it.
    static std::shared_ptr<engine::MaterialPropertyBlock> ApplyPropertyBlock(
        engine::Renderer& renderer, std::shared_ptr<engine::MaterialPropertyBlock> block,
        const BlockEdit& edit);
    static void ClearPropertyBlock(engine::MaterialPropertyBlock& block) { block.Clear(); }
};

}  // namespace pelorim
