// The start-up set-ups of the application object. ManagerSetup adds the framework-level
// managers and runs the game's registries; AppSetup adds the game-level managers and the
// start-up resources. The manager list itself lives in game/app/manager_list.json; the code that
// adds it is generated (manager_list.gen.cpp). Everything here runs once, inside
// ProjectApplication::Enable, before the first manager's Init.
#pragma once

#include <span>

namespace pelorim {

// The generated manager list, for the checks of its order and kinds.
class ManagerList {
  public:
    struct Entry {
        const char* name;
        bool engineObject;  // an engine-object manager (under "[MonoManager]")
        bool appSetup;      // added by AppSetup, not ManagerSetup
    };
    static std::span<const Entry> Entries();
};

class ManagerSetup {
  public:
    // Entries 1 to 28 of the manager list, in list order.
    static void RegisterManagers();
    // Stages, configuration tables, message types, modules (models, views, controllers, view
    // controllers), the player facade's references, then the UI package binders and the common
    // packages.
    static void RunRegistries();
};

class AppSetup {
  public:
    // "Shader/" folder of the start-up shaders, loaded with the permanent assets.
    static constexpr const char* ShaderFolder = "Shader/";
    static constexpr const char* SkeletonSharedBundle = "shared/skeleton.bytes";
    static constexpr const char* DefaultFont = "方正准圆简体";

    // CameraMgr, AudioMgr, UIMgr, GpMgr.
    static void RegisterManagers();
    // Permanent shaders, resident bundles, fonts, UIMgr's instance, heartbeat log filters.
    static void RunSetup();
    // Runs after GlobalMgr::StartUp; nothing to do.
    static void AfterStartUp() {}
};

class UIPackageCommon {
  public:
    // "A000_common": recorded with the UI manager as "UI/A000_common".
    static void RegisterCommonPackages();
};

}  // namespace pelorim
