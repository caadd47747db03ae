// DynamicAssetLoader: a per-owner asset loader. It loads through the resource facade and keeps
// the paths it loaded, in order, so that its owner can release them when it goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace pelorim {

class DynamicAssetLoader {
  public:
    // Loads go to the resource facade's current instance, so a loader never holds a facade that
    // was disposed meanwhile.
    DynamicAssetLoader() = default;
    DynamicAssetLoader(const DynamicAssetLoader&) = delete;
    DynamicAssetLoader& operator=(const DynamicAssetLoader&) = delete;

    // The clip at that path, or null; a found clip's path is remembered.
    std::shared_ptr<engine::AudioClip> SyncLoadAudioClip(const std::string& path);
    void AddLoadedPath(const std::string& path) { loadedPaths_.push_back(path); }
    const std::vector<std::string>& loadedPaths() const { return loadedPaths_; }
    // Forgets (releases) the loaded paths.
    void Release() { loadedPaths_.clear(); }
    // Clears and drops the list; the loader loads nothing afterwards.
    void Dispose();
    bool isDisposed() const { return disposed_; }

  private:
    std::vector<std::string> loadedPaths_;
    bool disposed_ = false;
};

}  // namespace pelorim
