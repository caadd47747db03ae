// Built-in resources: text assets read from a folder, and prefabs (templates) registered in code
// under a resource path. Paths have no extension: "Preset/VersionMgr/AppInfo".
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class ResourceFolder {
  public:
    using PrefabBuilder = std::function<void(GameObject& root)>;

    explicit ResourceFolder(std::filesystem::path root) : root_(std::move(root)) {}

    // Text of the asset at `path` (tried as is, then with .txt, .json, .bytes); nullopt if absent.
    [[nodiscard]] std::optional<std::string> LoadText(const std::string& path) const;
    // Text assets registered in memory win over files (tests and generated assets use this).
    void SetText(const std::string& path, std::string text) { texts_[path] = std::move(text); }
    void RegisterPrefab(const std::string& path, PrefabBuilder builder) {
        prefabs_[path] = std::move(builder);
    }
    bool HasPrefab(const std::string& path) const { return prefabs_.count(path) != 0; }
    // Builds a fresh copy of the prefab as a new object (named after the path's last segment)
    // under `parent`, or null when no prefab has that path.
    GameObject* InstantiatePrefab(const std::string& path, Transform* parent = nullptr) const;
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, PrefabBuilder> prefabs_;
};

struct Resources {
    [[nodiscard]] static std::optional<std::string> LoadText(const std::string& path);
    static GameObject* InstantiatePrefab(const std::string& path, Transform* parent = nullptr);
    static bool HasPrefab(const std::string& path);
};

}  // namespace engine
