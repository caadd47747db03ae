/*
 * Opens bundles that start after a given number of header bytes, and turns the texture map's JSON
 * into a TextureMapInfo. The bundle loads all end in LoadBundleAt and differ only in path and
 * offset. The synchronous map load takes its text out of such a bundle, while the asynchronous one
 * reads the file itself inside a routine. Both hand the text to ParseMap, so bad JSON ends as a
 * logged error and a null map. Nothing is kept between calls.
 */
#include "framework/res/pak_loader.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/asset_types.h"
#include "engine/routine.h"
#include "framework/core/coroutine_mgr.h"
#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "framework/core/path_util.h"

namespace pelorim {

namespace {

// Turns a parse exception into a null result, so callers need only a null test. The origin serves
// the log line alone.
std::shared_ptr<TextureMapInfo> ParseMap(const std::string& text, const std::string& origin) {
    try {
        return std::make_shared<TextureMapInfo>(JsonUtil::FromJson<TextureMapInfo>(text));
    } catch (const std::exception& e) {
        LogUtil::LogError("[PakLoader]Texture map unreadable: " + origin + ": " + e.what());
        return nullptr;
    }
}

// Nullopt means the file could not be opened; an empty file gives an empty string, which still
// goes to the parser. Binary mode keeps line ends as they are.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Path and callback are taken by value because the routine outlives the call that started it;
// references could dangle after the first wait.
engine::Routine ReadMapRoutine(std::string path,
                               std::function<void(std::shared_ptr<TextureMapInfo>)> callback) {
    // A "file://" read finishes in a later frame, like any web request.
    co_await engine::WaitForNextFrame();
    std::shared_ptr<TextureMapInfo> map;
    if (auto text = ReadFile(path))
        map = ParseMap(*text, "file://" + path);
    else
        LogUtil::LogError("[PakLoader]Texture map unreadable: file://" + path);
    if (callback) callback(std::move(map));
}

}  // namespace

std::string PakLoader::PakDir() {
    return PathUtil::GetStreamingAssetsPath() + "Pak/";
}

std::string PakLoader::TextureMapFile() {
    return PakDir() + "ETextureMap.bytes";
}

std::string PakLoader::PakManifestFile() {
    return PakDir() + "Pak";
}

std::shared_ptr<TextureMapInfo> PakLoader::LoadTextureMap() {
    auto bundle = LoadBundleAt(TextureMapFile(), kTextureMapHeaderLength);
    if (!bundle) return nullptr;
    auto text = bundle->LoadAsset<engine::TextAsset>(kTextureMapAsset);
    // Comes after the asset is taken out and before the null test, so the bundle is closed on the
    // failure path too.
    bundle->Unload(false);
    if (!text) {
        LogUtil::LogError("[PakLoader]Texture map unreadable: " + std::string(kTextureMapAsset));
        return nullptr;
    }
    return ParseMap(text->text, TextureMapFile());
}

void PakLoader::LoadTextureMapAsync(std::function<void(std::shared_ptr<TextureMapInfo>)> callback) {
    CoroutineMgr::Instance()->StartRoutine(ReadMapRoutine(TextureMapFile(), std::move(callback)));
}

std::shared_ptr<engine::AssetBundleManifest> PakLoader::LoadPakManifest() {
    auto bundle = LoadBundleAt(PakManifestFile(), 0);
    return bundle ? bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest") : nullptr;
}

std::shared_ptr<engine::AssetBundle> PakLoader::LoadPakBundle(const std::string& name) {
    return LoadPakBundle(name, kDefaultHeader);
}

std::shared_ptr<engine::AssetBundle> PakLoader::LoadPakBundle(const std::string& name,
                                                              std::string_view headerText) {
    // The text's length becomes the offset: the 48-letter default opens at byte 48, a 10-byte text
    // at byte 10.
    return LoadBundleAt(PakDir() + name, headerText.size());
}

std::shared_ptr<engine::AssetBundle> PakLoader::LoadBundleAt(const std::string& path,
                                                             uint64_t offset) {
    return engine::AssetBundle::LoadFromFile(path, offset);
}

}  // namespace pelorim
