// Asset bundles: files of named assets behind an index, opened from a path at a byte offset (a
// packed bundle carries a header in front of it that the opener skips), synchronously or over
// frames, and unloaded with or without the objects loaded from them.
//
// Layout, counted from the offset:
//   8 bytes    magic "PLMBNDL1"
//   4 bytes    index length N, unsigned little-endian
//   N bytes    index, a JSON object:
//                {"assets": [{"name": "icon", "kind": "Template", "offset": 0, "size": 120}, ...]}
//              "kind" is an AssetKindName ("TextAsset", "GameObject", "Texture2D", ...,
//              "AssetBundleManifest"); offsets count from the first byte after the index
//   ...        the assets' bytes: a text asset's bytes, or for any other kind the JSON
//              description that a built-in resource of that kind holds (engine/resources.h); a
//              manifest is {"bundles": [{"name": "a.bytes", "dependencies": ["b.bytes"]}, ...]}
//              (direct dependencies, in the build's order)
// A file that is missing, shorter than its index says, without the magic at the offset or with an
// index that cannot be read is refused: the open logs an error and gives null.
//
// Asset names are matched exactly. A bundle decodes an asset on its first load and gives the same
// object to later loads until it is unloaded. Asynchronous opens and loads complete at the start
// of a later frame (never inside the call). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/asset.h"
#include "engine/async_operation.h"

namespace engine {

// The bundles of a build and what each needs opened first.
class AssetBundleManifest {
  public:
    using Entries = std::vector<std::pair<std::string, std::vector<std::string>>>;

    AssetBundleManifest() = default;
    explicit AssetBundleManifest(Entries bundles) : bundles_(std::move(bundles)) {}

    // Every bundle name, in the manifest's order.
    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Direct dependencies first, then theirs, each name once, never the bundle itself.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;
    const Entries& entries() const { return bundles_; }

  private:
    Entries bundles_;
};

class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation {
  public:
    // Null when the file could not be opened.
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
    void SetBundle(std::shared_ptr<AssetBundle> b) { bundle_ = std::move(b); }

  private:
    std::shared_ptr<AssetBundle> bundle_;
};

// What the bundles of an engine did, for tests.
struct AssetBundleStats {
    int opens = 0;        // files opened
    int failedOpens = 0;  // opens refused
    int unloads = 0;      // bundles unloaded
    int unloadsWithObjects = 0;
    int assetLoads = 0;  // asset loads asked for (sync and async)
    // Opens by file path.
    std::map<std::string, int> opensByPath;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
  public:
    struct Entry {
        std::string name;
        AssetKind kind = AssetKind::Any;
        uint64_t offset = 0;
        uint64_t size = 0;
    };

    // The bundle at the offset of the file, or null (logged).
    [[nodiscard]] static std::shared_ptr<AssetBundle> LoadFromFile(
        const std::filesystem::path& path, uint64_t offset = 0);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(
        const std::filesystem::path& path, uint64_t offset = 0);
    // The bundles of the current engine that are open.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static AssetBundleStats& Stats();

    AssetBundle(std::filesystem::path path, uint64_t offset, std::vector<Entry> entries,
                std::string data);
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    const std::filesystem::path& path() const { return path_; }
    uint64_t offset() const { return offset_; }
    bool isUnloaded() const { return unloaded_; }
    bool Contains(const std::string& name) const;
    std::vector<std::string> GetAllAssetNames() const;

    // The named asset of that kind (for Any, whatever the name holds), or null; null once the
    // bundle is unloaded. An entry that cannot be decoded is logged and counts as missing.
    [[nodiscard]] Asset LoadAsset(const std::string& name, AssetKind kind = AssetKind::Any);
    template <class T>
    [[nodiscard]] std::shared_ptr<T> LoadAsset(const std::string& name) {
        return LoadAsset(name, AssetKindOf<T>::value).template As<T>();
    }
    std::shared_ptr<ResourceRequest> LoadAssetAsync(const std::string& name,
                                                    AssetKind kind = AssetKind::Any);

    // Closes the bundle: its index and bytes are dropped and later loads give null. With
    // `unloadAllLoadedObjects` the templates loaded from it are destroyed as well (they read as
    // null everywhere); other assets stay with whoever holds them.
    void Unload(bool unloadAllLoadedObjects);

  private:
    const Entry* Find(const std::string& name, AssetKind kind) const;

    std::filesystem::path path_;
    uint64_t offset_;
    std::vector<Entry> entries_;
    std::string data_;
    std::map<size_t, Asset> loaded_;
    bool unloaded_ = false;
};

// Writes bundle files: the build tools' side of the format, used by tests and tools.
class AssetBundleBuilder {
  public:
    AssetBundleBuilder& AddText(std::string name, std::string bytes);
    // An asset of any kind with its JSON description (its bytes for a text asset).
    AssetBundleBuilder& Add(std::string name, AssetKind kind, std::string content);
    AssetBundleBuilder& AddManifest(const AssetBundleManifest::Entries& bundles,
                                    std::string name = "AssetBundleManifest");
    // The bundle's bytes, without header.
    std::string Build() const;
    // Writes `header` followed by the bundle; false when the file cannot be written.
    bool Write(const std::filesystem::path& file, std::string_view header = {}) const;

  private:
    struct Item {
        std::string name;
        AssetKind kind;
        std::string content;
    };
    std::vector<Item> items_;
};

}  // namespace engine
