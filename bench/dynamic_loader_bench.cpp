// Cost of the board's repeated instantiation through a dynamic loader: after the first load in a
// stage a call is one look-up in the shared dynamic cache and one copy of the template; the cold
// case empties the cache first, as a stage switch does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "framework/res/dynamic_asset_loader.h"
#include "framework/res/res_mgr.h"

namespace {

using namespace pelorim;

std::unique_ptr<engine::Engine> MakeEngine() {
    engine::EngineConfig config;
    config.persistentDataPath = std::filesystem::temp_directory_path() / "pelorim-bench-data";
    auto eng = std::make_unique<engine::Engine>(config);
    eng->resources().RegisterPrefab("Atlas/flyIcon/1", [](engine::GameObject& root) {
        root.AddComponent<engine::SpriteRenderer>()->sprite =
            std::make_shared<engine::Sprite>(engine::Sprite{"flyIcon1", 64, 64});
    });
    return eng;
}

void SyncInstantiateWarm(benchmark::State& state) {
    auto eng = MakeEngine();
    DynamicAssetLoader loader;
    engine::Object::DestroyImmediate(loader.SyncInstantiate("Atlas/flyIcon/1"));
    for (auto _ : state) {
        engine::GameObject* icon = loader.SyncInstantiate("Atlas/flyIcon/1");
        benchmark::DoNotOptimize(icon);
        engine::Object::DestroyImmediate(icon);
    }
}
BENCHMARK(SyncInstantiateWarm);

void SyncInstantiateAfterStageSwitch(benchmark::State& state) {
    auto eng = MakeEngine();
    DynamicAssetLoader loader;
    for (auto _ : state) {
        ResMgr::Instance()->ClearDynamicAssets();
        loader.Release();
        engine::GameObject* icon = loader.SyncInstantiate("Atlas/flyIcon/1");
        benchmark::DoNotOptimize(icon);
        engine::Object::DestroyImmediate(icon);
    }
}
BENCHMARK(SyncInstantiateAfterStageSwitch);

}  // namespace

BENCHMARK_MAIN();
