/*
 * Translates the engine's platform name into one of the PluginPlatform constants, and marks
 * objects to outlive scene loads. A null component is ignored.
 */
#include "framework/core/plugin_platform.h"

#include "engine/application.h"

namespace pelorim {

const char* PluginPlatform::CurrentName() {
    const std::string& platform = engine::Application::platform();
    bool editor = engine::Application::isEditor();
    // OSX and Windows are settled before the general editor test because each treats the editor
    // differently; the names after that test count only outside the editor.
    if (platform == OSX) return editor ? nullptr : OSX;
    if (platform == Windows) return Windows;
    if (editor) return nullptr;
    if (platform == iOS) return iOS;
    if (platform == Android) return Android;
    if (platform == Webgl) return Webgl;
    return nullptr;
}

void KeepAlive::Keep(engine::GameObject* obj) {
    engine::DontDestroyOnLoad(obj);
}

void KeepAlive::Keep(engine::Component* component) {
    if (component) Keep(component->gameObject());
}

}  // namespace pelorim
