// Feeds arbitrary bytes to the readers of downloaded or shipped update data: the asset-bundle
// opener (index, entries, each asset decoded), the version text and the file list of the hot
// update. None may crash, hang or read out of bounds; a bad file is refused or read as missing.
// Seeds: fuzz/corpus/bundle_parsers/.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/engine.h"
#include "framework/update/version_update_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pelorim;
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "pelorim-fuzz-bundle";
    std::filesystem::create_directories(dir);
    engine::EngineConfig config;
    config.persistentDataPath = dir / "persistent";
    config.streamingAssetsPath = dir / "streaming";
    config.consoleEcho = false;
    engine::Engine eng(config);

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto file = dir / "input.bytes";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    for (uint64_t offset : {uint64_t{0}, uint64_t{48}})
        if (auto bundle = engine::AssetBundle::LoadFromFile(file, offset)) {
            for (const auto& name : bundle->GetAllAssetNames()) (void)bundle->LoadAsset(name);
            bundle->Unload(true);
        }

    (void)VersionUpdateMgr::ParseVersion(bytes);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = bytes.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(bytes.substr(start, at - start));
    lines.push_back(bytes.substr(start));
    (void)VersionUpdateMgr::BuildUpdateList("S/", "L/", lines, lines);
    return 0;
}
