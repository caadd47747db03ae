// LoadPipelineMgr: loads a table of assets ahead of need, spread over frames, into the facade's
// preload cache, where they stay until the owner releases its preload id. One stage preload runs
// at a time; the one-time permanent load (the start-up's permanent assets, through the facade's
// shared loader) runs beside it.
//
// A walk waits for the end of the current frame, then for one more frame end before entries 0, 6,
// 12, ..., so the first load starts after two frame ends and at most six start in one frame. Each
// load's callback counts it and stores its asset in the preload cache (a failed load as null; an
// entry already present stays); the preload completes when every entry has called back.
//
// A preload whose loader is disposed or freed before its walk has ended stops with it: nothing
// more is loaded, `done` never runs, what it put into the preload cache leaves it and the id is
// free again. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "framework/core/life_token.h"
#include "framework/core/mgr.h"
#include "framework/res/asset_type.h"

namespace pelorim {

class AssetLoader;

using PreloadProgressHandler = std::function<void(int loaded, int total)>;

class LoadPipelineMgr : public BaseMgr<LoadPipelineMgr> {
  public:
    // The base step, then the loads per frame.
    void Init() override;
    // The base step, then the loaders by id go.
    void Dispose() override;

    // Refused, with an error line and without ever calling `done`, while a preload runs
    // ("[LoadPipelineMgr]Error:PreLoading Now") or when the id was preloaded and not released
    // ("[LoadPipelineMgr]Error:Repeat PreLoad " + id). An absent or empty table completes before
    // this returns and holds no id; otherwise this returns before any asset is loaded.
    void PreLoad(int id, AssetLoader* loader, const AssetTable* table,
                 PreloadProgressHandler progress, std::function<void()> done);
    // The paths the id's loader loaded leave the preload cache, the loader forgets them and the
    // id is free again. An unknown id does nothing.
    void Release(int id);
    int CurrentPreLoadId() const { return currentPreLoadId_; }
    bool IsPreLoading() const { return preloading_; }

    // Loads the table through the facade's shared loader; an empty table completes at once.
    void LoadPermanentAssets(const AssetTable& table, std::function<void()> done);

  private:
    // A preload's loader, watched: the pipeline never reaches one that is gone.
    struct HeldLoader {
        AssetLoader* loader = nullptr;
        LifeToken::Watch alive;
        AssetLoader* Live() const { return alive ? loader : nullptr; }
    };

    void OnPreLoadAsset(int serial, const std::string& path, const engine::Asset& asset);
    void OnAllPreLoadComplete();
    // The running preload `serial` lost its loader.
    void EndWithLoader(int serial);
    void OnPermanentAsset(const std::string& path, const engine::Asset& asset);
    void OnAllLoadPermanentComplete();
    // The walk of both loads; a null loader means the facade's shared one. A preload (serial
    // above 0) ends when its loader is gone or disposed.
    static engine::Routine WalkTable(HeldLoader loader, AssetTable table, int loadsPerFrame,
                                     int serial);
    static void StartRoutine(engine::Routine routine);

    std::map<int, HeldLoader> loaders_;
    // Counts the preloads; callbacks of an ended one are ignored.
    int serial_ = 0;
    // The paths the running preload put into the preload cache.
    std::vector<std::string> addedPaths_;
    bool preloading_ = false;
    AssetTable currentTable_;
    int total_ = 0;
    int loaded_ = 0;
    int loadsPerFrame_ = 6;
    PreloadProgressHandler progress_;
    std::function<void()> done_;
    int currentPreLoadId_ = 0;
    int permanentLoaded_ = 0;
    int permanentTotal_ = 0;
    std::function<void()> permanentDone_;
};

}  // namespace pelorim
