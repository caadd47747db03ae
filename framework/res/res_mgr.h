// ResMgr: the facade over the engine's built-in resources, as far as the framework kernel needs it
// now: the table of permanent assets, the shared asset loader, and synchronous loads by path.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "framework/core/mgr.h"

namespace pelorim {

class DynamicAssetLoader;

// What a load asks for; the values are fixed, tables store them.
enum class AssetType : int32_t {
    Generic = 0,
    Object = 1,
    Template = 2,
    SceneObject = 3,
    Sprite = 4,
    Texture = 5,
    AudioClip = 6,
    TextAsset = 7,
    Material = 8,
    Shader = 9,
    Font = 10,
    VideoClip = 11,
    AnimatorController = 12,
    DataAsset = 13,
};

class ResMgr : public BaseMgr<ResMgr> {
  public:
    using PermanentTable = std::map<std::string, AssetType>;

    // Assets loaded once at start-up and kept for the run: resource path to type.
    const PermanentTable& PermanentAssets() const { return permanentAssets_; }
    void SetPermanentAssets(PermanentTable table) { permanentAssets_ = std::move(table); }

    // The loader shared by framework code, made on first use.
    static DynamicAssetLoader* GetAssetLoader();
    static void DisposeSharedLoader();

    // Null when no clip has that path.
    std::shared_ptr<engine::AudioClip> SyncLoadAudioClip(const std::string& path) const;

    void Dispose() override;

  private:
    PermanentTable permanentAssets_;
};

}  // namespace pelorim
