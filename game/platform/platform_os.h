// The platform-OS object the app configuration lists (or the default), and its holder. The object
// only names its platform; the holder keeps it on "[PlatformOS]" under the framework root.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/object.h"
#include "framework/core/framework_app_config.h"

namespace pelorim {

enum class PlatformKind : int32_t { None = 0, Window = 1, Android = 2, iOS = 3 };

class BasePlatformOS : public ISDK {
  public:
    virtual PlatformKind Kind() const { return PlatformKind::None; }
};

class WindowsPlatformOS : public BasePlatformOS {
  public:
    PlatformKind Kind() const override { return PlatformKind::Window; }
};

class AndroidPlatformOS : public BasePlatformOS {
  public:
    PlatformKind Kind() const override { return PlatformKind::Android; }
};

class iOSPlatformOS : public BasePlatformOS {
  public:
    PlatformKind Kind() const override { return PlatformKind::iOS; }
};

// The receiver on "[PlatformOS]"; the native side sends it nothing.
class PlatformOSCallBackApi : public engine::Component {};

class PlatformOSMgr {
  public:
    static void PreInit() {}
    // Makes "[PlatformOS]" under the framework root with its receiver and makes `os` (an
    // AndroidPlatformOS when null) the active object.
    static void Init(std::shared_ptr<BasePlatformOS> os);
    static void Dispose();
    static PlatformKind GetPlatformKind();
    // Null before Init.
    static BasePlatformOS* Instance();
    static PlatformOSCallBackApi* CallBackApi();
    static engine::GameObject* OSObject();
};

}  // namespace pelorim
