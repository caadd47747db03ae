// Templates that ship with the engine's built-in resources.
#pragma once

namespace engine {

class ResourceFolder;

// The event-system template ("Preset/EngineEventSystem/EngineEventSystem": an EventSystem and a
// StandaloneInputModule) and the log viewer's template ("Preset/LogViewer/LogViewer").
void RegisterBuiltinPrefabs(ResourceFolder& resources);

}  // namespace engine
