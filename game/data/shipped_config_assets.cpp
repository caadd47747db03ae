/*
 * Registers each shipped document with the resource folder, copying its path and text into
 * strings.
 */
#include "game/data/shipped_config_assets.h"

#include <string>

#include "engine/resources.h"

namespace pelorim {

void ShippedConfigAssets::Install(engine::ResourceFolder& resources) {
    for (const ShippedConfigAsset& asset : All())
        resources.SetText(std::string(asset.path), std::string(asset.text));
}

}  // namespace pelorim
