// An engine for one fuzz input, made and destroyed around it so that nothing of one input
// reaches the next: a data folder of this process under the temporary folder, the framework's
// root objects, the settings applied (run from the source folder: the development settings),
// and the detached state cleared before and after.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/settings.h"

namespace pelorim::fuzz {

class FuzzEngine {
  public:
    explicit FuzzEngine(const std::string& name) {
        DetachedState::Clear();
        engine::EngineConfig cfg;
        cfg.persistentDataPath = std::filesystem::temp_directory_path() /
                                 ("pelorim-" + name + "-" + std::to_string(getpid()));
        engine_ = std::make_unique<engine::Engine>(cfg);
        auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
        auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
        singletons->transform()->SetParent(root->transform(), false);
        FrameObjects().FrameRoot = root;
        FrameObjects().EngineSingleton = singletons;
        // The development keys and settings, as the start-up applies them.
        FrameworkAppConfig().ApplySettings(Settings::Current());
    }
    ~FuzzEngine() {
        engine_.reset();
        DetachedState::Clear();
    }
    FuzzEngine(const FuzzEngine&) = delete;
    FuzzEngine& operator=(const FuzzEngine&) = delete;

    void Frame() { engine_->Step(0.02f); }

  private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace pelorim::fuzz
