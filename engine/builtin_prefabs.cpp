/*
 * Registers two templates as callbacks that add components to the root object they are handed; the
 * event system and its input module share a single root.
 */
#include "engine/builtin_prefabs.h"

#include "engine/event_system.h"
#include "engine/log_viewer.h"
#include "engine/resources.h"

namespace engine {

void RegisterBuiltinPrefabs(ResourceFolder& resources) {
    resources.RegisterPrefab("Preset/EngineEventSystem/EngineEventSystem", [](GameObject& root) {
        root.AddComponent<EventSystem>();
        root.AddComponent<StandaloneInputModule>();
    });
    resources.RegisterPrefab("Preset/LogViewer/LogViewer",
                             [](GameObject& root) { root.AddComponent<LogViewer>(); });
}

}  // namespace engine
