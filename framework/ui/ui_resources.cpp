/*
 * Forwards UI package and text lookups to the engine by resource path. Fonts and plain texts go
 * through the same text loader, and nothing is cached or remembered here between calls.
 */
#include "framework/ui/ui_resources.h"

#include "engine/garbage_collector.h"
#include "engine/resources.h"

namespace pelorim::ui_resources {

engine::ui::UiPackage* AddUIPackage(const std::string& path) {
    return engine::ui::UiPackage::AddPackageFromResource(path);
}

std::optional<std::string> LoadFont(const std::string& path) {
    return engine::Resources::LoadText(path);
}

std::optional<std::string> LoadText(const std::string& path) {
    return engine::Resources::LoadText(path);
}

void BeforeSceneSwitch() {}

void ClearDynamicAssets() {}

void UnloadUnusedAssets(bool collectFirst) {
    if (collectFirst) engine::GarbageCollector::Collect();
}

}  // namespace pelorim::ui_resources
