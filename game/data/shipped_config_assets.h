// The configuration documents shipped with the game, in their stored form (Base64 of the AES
// cipher of the JSON). They are sealed at build time from the readable documents in
// assets/Config and handed to the engine's resources as built-in text assets.
#pragma once

#include <span>
#include <string_view>

namespace engine {
class ResourceFolder;
}

namespace pelorim {

struct ShippedConfigAsset {
    std::string_view path;  // the resource path, e.g. "Data/Config/Local_Config"
    std::string_view text;  // the stored form
};

class ShippedConfigAssets {
  public:
    static std::span<const ShippedConfigAsset> All();
    // Registers every document as a text asset of the folder (in memory, ahead of any file).
    static void Install(engine::ResourceFolder& resources);
};

}  // namespace pelorim
