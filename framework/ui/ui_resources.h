// The UI layer's doors to the resources it needs: UI packages and font resources by path, and
// the clean-up steps of a stage switch. They go to the engine's resource folder and garbage
// collector directly for now; when the resource facade offers the same operations
// (ResMgr::AddUIPackage, BeforeSceneSwitch, ClearDynamicAssets, UnloadUnusedAssets), these
// bodies switch to it and the callers stay as they are.
#pragma once

#include <optional>
#include <string>

#include "engine/ui/ui_package.h"

namespace pelorim::ui_resources {

// The package at that resource path ("UI/G001_main"); null when it cannot be added (reported by
// the toolkit).
engine::ui::UiPackage* AddUIPackage(const std::string& path);
// The content of the font resource at that path ("DynamicFont/HYLiLiangHeiJ"), or none.
std::optional<std::string> LoadFont(const std::string& path);
// A text asset of the built-in resources, or none.
std::optional<std::string> LoadText(const std::string& path);
// Before the assets of the old stage are released, and the release of the dynamic cache.
void BeforeSceneSwitch();
void ClearDynamicAssets();
// Frees what nothing references; `collectFirst` runs a full collection before. The engine
// stand-in finishes the unloading at once.
void UnloadUnusedAssets(bool collectFirst);

}  // namespace pelorim::ui_resources
