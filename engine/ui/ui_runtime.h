// The per-engine state of the UI toolkit stand-in (internal to engine/ui).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_font.h"
#include "engine/ui/ui_package.h"
#include "engine/ui/ui_stage.h"

namespace engine::ui {

struct UiRuntime {
    UiRuntime();
    ~UiRuntime();
    // The stage goes last: the root's display object unlinks itself from it.
    std::unique_ptr<UiStage> stage;
    std::shared_ptr<UiRoot> root;
    ToolkitConfig config;
    std::vector<std::unique_ptr<UiPackage>> packages;
    std::map<std::string, UiObjectFactory::Creator> extensions;
    // The extensions' URLs in the order of their first registration.
    std::vector<std::string> extensionOrder;
    std::map<std::string, std::shared_ptr<UiBaseFont>> fonts;
    std::map<std::string, std::string> strings;
    // How deep the item being built is nested in other items.
    int buildDepth = 0;

    static UiRuntime& Get();
};

}  // namespace engine::ui
