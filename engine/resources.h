// Built-in resources: assets read from the resources folder by path without extension
// ("Preset/VersionMgr/AppInfo", "Prefab/checkerboard"), plus assets and templates registered in
// code. The file's extension names its kind:
//   text asset            .txt .json .bytes .xml .csv (the file's bytes)
//   template              .prefab      an object tree as JSON (engine/template_reader.h)
//   texture               .texture     {"width": 64, "height": 64, "format": "RGBA32",
//                                       "mipmaps": false}
//   audio clip            .audio       {"length": 1.5}
//   material              .mat         {"shader": "UI/Default", "renderQueue": 3000}
//   shader                .shader      {"name": "UI/Default", "supported": true}
//   font                  .font        {"name": "Arial", "size": 24}
//   video clip            .video       {"length": 10, "width": 720, "height": 1280}
//   animator controller   .controller  {"states": [{"name": "Idle", "length": 1}]}
//   data asset            .asset       any JSON object
// Every JSON member is optional; names default to the path's last segment. Sprites are kept as
// templates carrying a sprite renderer. A file that cannot be read as its kind is logged as an
// error and counts as missing.
//
// A loaded asset stays in the store, and later loads of the path give the same object, until the
// unload of unused assets finds nobody else holding it. Asynchronous loads complete at the start
// of a later frame (never inside the call, never in the frame they were asked in).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset.h"
#include "engine/async_operation.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// The asset of that kind that a file's text describes (the formats above), named after the path's
// last segment; null for Any, Sprite and Manifest. Throws (nlohmann::json::exception or
// std::invalid_argument) for a text that cannot be read as that kind. Asset bundles hold their
// assets in the same forms.
Asset DecodeAsset(AssetKind kind, const std::string& path, const std::string& content);

class ResourceFolder {
  public:
    using PrefabBuilder = std::function<void(GameObject& root)>;

    // Without an engine, asynchronous work never completes (nothing steps frames).
    explicit ResourceFolder(std::filesystem::path root, Engine* engine = nullptr);
    ~ResourceFolder();
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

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

    // An asset registered in memory under a path; it wins over files and is never unloaded.
    void Add(const std::string& path, Asset asset);

    // The asset of that kind at the path (for Any, the first kind found in the order of
    // AssetKind), or null.
    Asset Load(const std::string& path, AssetKind kind);
    std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path, AssetKind kind);
    // Drops, when it completes (next frame), every loaded asset that nobody else holds.
    std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // Drops that loaded asset now; the next load of its path reads it again.
    void UnloadAsset(const Asset& asset);
    // Loaded and registered assets.
    std::vector<Asset> Assets() const;

    // Counts for tests: files read, unloads of unused assets asked for, assets they dropped.
    int fileReads() const { return fileReads_; }
    int unloadUnusedRequests() const { return unloadUnusedRequests_; }
    int unloadedAssets() const { return unloadedAssets_; }

  private:
    struct Pending {
        std::shared_ptr<ResourceRequest> request;
        std::string path;
        AssetKind kind;
        int64_t frame;
    };
    // The asset of exactly that kind (not Any), read on first use.
    Asset LoadKind(const std::string& path, AssetKind kind);
    Asset ReadFile(const std::string& path, AssetKind kind);
    void CompletePending();

    std::filesystem::path root_;
    Engine* engine_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, PrefabBuilder> prefabs_;
    std::map<std::string, std::vector<Asset>> registered_;
    std::map<std::string, std::map<AssetKind, Asset>> loaded_;
    std::vector<Pending> pending_;
    std::vector<std::shared_ptr<AsyncOperation>> unloads_;
    int fileReads_ = 0;
    int unloadUnusedRequests_ = 0;
    int unloadedAssets_ = 0;
};

// The current engine's resources.
struct Resources {
    [[nodiscard]] static std::optional<std::string> LoadText(const std::string& path);
    static GameObject* InstantiatePrefab(const std::string& path, Transform* parent = nullptr);
    static bool HasPrefab(const std::string& path);

    static Asset Load(const std::string& path, AssetKind kind = AssetKind::Any);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return Load(path, AssetKindOf<T>::value).template As<T>();
    }
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path,
                                                      AssetKind kind = AssetKind::Any);
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    static void UnloadAsset(const Asset& asset);
    // Every loaded asset, then every object of the tree.
    static std::vector<Asset> FindObjectsOfTypeAll();
};

}  // namespace engine
