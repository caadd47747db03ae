#include "engine/resources.h"

#include <fstream>
#include <sstream>

#include "engine/engine.h"

namespace engine {

std::optional<std::string> ResourceFolder::LoadText(const std::string& path) const {
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    if (path.find("..") != std::string::npos) return std::nullopt;
    for (const char* ext : {"", ".txt", ".json", ".bytes"}) {
        auto file = root_ / (path + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            return ss.str();
        }
    }
    return std::nullopt;
}

GameObject* ResourceFolder::InstantiatePrefab(const std::string& path, Transform* parent) const {
    auto it = prefabs_.find(path);
    if (it == prefabs_.end()) return nullptr;
    auto slash = path.rfind('/');
    GameObject* obj =
        GameObject::Create(slash == std::string::npos ? path : path.substr(slash + 1));
    if (parent) obj->transform()->SetParent(parent, false);
    it->second(*obj);
    return obj;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    return Engine::Get().resources().LoadText(path);
}
GameObject* Resources::InstantiatePrefab(const std::string& path, Transform* parent) {
    return Engine::Get().resources().InstantiatePrefab(path, parent);
}
bool Resources::HasPrefab(const std::string& path) {
    return Engine::Get().resources().HasPrefab(path);
}

}  // namespace engine
