/*
 * Keeps named shaders and the warm-up count in a per-engine service, while property ids live in a
 * function-local table shared by the whole process. Ids therefore stay valid across engines, but
 * shader pointers belong to one engine's registry.
 */
#include "engine/shader.h"

#include <mutex>

#include "engine/engine.h"

namespace engine {

namespace {
struct ShaderRegistry {
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    int warmupAll = 0;
};
ShaderRegistry& Registry() {
    return Engine::Get().Service<ShaderRegistry>();
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, int, std::less<>> ids;
    std::lock_guard lock(mutex);
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    // Names are never removed, so size plus one is always unused: the first name gets 1, the
    // second 2, and 0 is never given out.
    int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

Shader* Shader::Find(std::string_view name) {
    auto& reg = Registry().shaders;
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second.get();
}

Shader* Shader::Register(std::string name, bool supported) {
    auto shader = std::make_unique<Shader>(name, supported);
    Shader* raw = shader.get();
    // Replacing an entry destroys the earlier shader, so pointers to it held elsewhere become
    // invalid.
    Registry().shaders[std::move(name)] = std::move(shader);
    return raw;
}

void Shader::WarmupAllShaders() {
    ++Registry().warmupAll;
}
int Shader::warmupAllCount() {
    return Registry().warmupAll;
}

}  // namespace engine
