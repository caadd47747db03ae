// The framework's engine objects and their names: sixteen slots, each filled by the code that makes
// the object, and the names that code uses for them.
#pragma once

#include "engine/object.h"

namespace pelorim {

struct FrameObjectsTable {
    static constexpr const char* FrameRootName = "[ZephrinFrame]";
    static constexpr const char* LauncherName = "[Launcher]";
    static constexpr const char* EngineEventSystemName = "[EngineEventSystem]";
    static constexpr const char* ApplicationName = "[Application]";
    static constexpr const char* PlatformOSName = "[PlatformOS]";
    static constexpr const char* ChannelName = "[Channel]";
    static constexpr const char* EngineSingletonName = "[EngineSingleton]";
    static constexpr const char* MonoManagerName = "[MonoManager]";
    static constexpr const char* DispatcherName = "[Dispatcher]";
    static constexpr const char* LoaderName = "[Loader]";
    static constexpr const char* SingletonName = "[Singleton]";
    static constexpr const char* WorldSpaceName = "[WorldSpace]";
    static constexpr const char* CameraName = "[Camera]";
    static constexpr const char* UIName = "[UI]";
    static constexpr const char* UICacheName = "[UICache]";
    static constexpr const char* GamePlayName = "[GamePlay]";
    // The roots that the tweening library and the delayed-invocation scheduler make for themselves.
    static constexpr const char* TweenRootName = "[Tween]";
    static constexpr const char* DelayInvokeRootName = "[DelayInvoke]";
    // The suffix the engine gives to instantiated copies.
    static constexpr const char* CloneSuffix = "(Clone)";

    engine::Ref<engine::GameObject> FrameRoot;
    engine::Ref<engine::GameObject> Launcher;
    engine::Ref<engine::GameObject> EngineEventSystem;
    engine::Ref<engine::GameObject> Application;
    engine::Ref<engine::GameObject> PlatformOS;
    engine::Ref<engine::GameObject> Channel;
    engine::Ref<engine::GameObject> EngineSingleton;
    engine::Ref<engine::GameObject> MonoManager;
    engine::Ref<engine::GameObject> Dispatcher;
    engine::Ref<engine::GameObject> Loader;
    engine::Ref<engine::GameObject> Singleton;
    engine::Ref<engine::GameObject> WorldSpace;
    engine::Ref<engine::GameObject> Camera;
    engine::Ref<engine::GameObject> UI;
    engine::Ref<engine::GameObject> UICache;
    engine::Ref<engine::GameObject> GamePlay;
};

FrameObjectsTable& FrameObjects();

}  // namespace pelorim
