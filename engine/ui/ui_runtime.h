// The per-engine state of the UI toolkit stand-in (internal to engine/ui).
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/ui_package.h"
#include "engine/ui/ui_stage.h"

namespace engine::ui {

struct UiRuntime {
    UiRuntime();
    // The stage goes last: the root's display object unlinks itself from it.
    std::unique_ptr<Stage> stage;
    std::shared_ptr<GRoot> root;
    ToolkitConfig config;
    std::vector<std::unique_ptr<UIPackage>> packages;

    static UiRuntime& Get();
};

}  // namespace engine::ui
