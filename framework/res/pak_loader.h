// PakLoader: asset bundles shipped under "Pak/" in the streaming-assets folder in a packed form:
// each file begins with a header of fixed length that the opener skips by being given a byte
// offset. Also the texture map, which says under which name an asset sits in the texture bundle.
//
//   ETextureMap.bytes   a 111-byte header, then a bundle holding "assets/etexturemap.bytes"
//   Pak                 the manifest bundle, no header
//   any other file      a 48-byte header (the length of kDefaultHeader), then a bundle
//
// Only the header's length matters; its content is never read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/asset_bundle.h"
#include "framework/core/json_record.h"

namespace pelorim {

// Resource path -> name of the asset inside the texture bundle.
struct TextureMapInfo {
    std::map<std::string, std::string> FirstMap;
    std::map<std::string, std::string> PathToAsset;
};
PELORIM_JSON_RECORD(TextureMapInfo, FirstMap, PathToAsset)

struct PakLoader {
    // 48 ASCII letters; packed bundles are written behind a header of this length.
    static constexpr std::string_view kDefaultHeader =
        "PelorimPackedAssetBundleHeaderOfFortyEightLetter";
    static constexpr uint64_t kTextureMapHeaderLength = 111;
    static constexpr const char* kTextureMapAsset = "assets/etexturemap.bytes";

    // The streaming-assets folder followed by "/Pak/".
    static std::string PakDir();
    static std::string TextureMapFile();
    static std::string PakManifestFile();

    // The bundle after the 111-byte header, its text asset read as JSON; the bundle is unloaded
    // afterwards (objects loaded from it stay). Null when the bundle, its text or its JSON is
    // missing or unreadable (logged).
    [[nodiscard]] static std::shared_ptr<TextureMapInfo> LoadTextureMap();
    // Reads the whole texture-map file as plain JSON over frames (a "file://" read) and calls back
    // in a later frame; with null when the file is missing or its JSON unreadable (logged).
    static void LoadTextureMapAsync(std::function<void(std::shared_ptr<TextureMapInfo>)> callback);
    // The manifest of the manifest bundle, which stays open; null without one.
    [[nodiscard]] static std::shared_ptr<engine::AssetBundleManifest> LoadPakManifest();
    // The bundle of that name in the pak folder, after the default header or after a header as
    // long as `headerText` in UTF-8 bytes.
    [[nodiscard]] static std::shared_ptr<engine::AssetBundle> LoadPakBundle(
        const std::string& name);
    [[nodiscard]] static std::shared_ptr<engine::AssetBundle> LoadPakBundle(
        const std::string& name, std::string_view headerText);
    [[nodiscard]] static std::shared_ptr<engine::AssetBundle> LoadBundleAt(const std::string& path,
                                                                           uint64_t offset);
};

static_assert(PakLoader::kDefaultHeader.size() == 48);

}  // namespace pelorim
