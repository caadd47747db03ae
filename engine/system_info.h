// What the engine reports about the device, the system, the screen, the graphics device, the
// quality settings, the scene, the paths, the clock and the profiler's memory counters. Every
// value is per engine and settable, so hosts and tests can stand in for a device. At first use the
// device and system values come from the host where Linux gives them (uname, sysconf,
// /proc/meminfo); the rest are fixed values of a plain desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
enum class DeviceType { Unknown, Handheld, Console, Desktop };
enum class OperatingSystemFamily { Other, MacOSX, Windows, Linux };
enum class ScreenOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight
};

const char* BatteryStatusName(BatteryStatus s);
const char* DeviceTypeName(DeviceType t);
const char* OperatingSystemFamilyName(OperatingSystemFamily f);
const char* ScreenOrientationName(ScreenOrientation o);

// The engine's texts of a rectangle, "(x:0.00, y:0.00, width:1080.00, height:1920.00)", and of a
// vector, "(0.07, 0.20, 0.47)".
std::string ToText(const Rect& r);
std::string ToText(const Vector3& v);

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

struct DeviceValues {
    std::string deviceUniqueIdentifier = "0000000000000000";
    std::string deviceName = "desktop";
    DeviceType deviceType = DeviceType::Desktop;
    std::string deviceModel = "PC";
    std::string processorType;
    int processorCount = 1;
    int processorFrequency = 0;  // MHz
    int systemMemorySize = 0;    // MB
    OperatingSystemFamily operatingSystemFamily = OperatingSystemFamily::Linux;
    std::string operatingSystem;
    BatteryStatus batteryStatus = BatteryStatus::Unknown;
    float batteryLevel = -1;  // 0 to 1; negative when unknown
    bool supportsAudio = true, supportsLocationService = false, supportsAccelerometer = false,
         supportsGyroscope = false, supportsVibration = false;
};

struct EnvironmentValues {
    std::string companyName = "Pelorim";
    std::string cloudProjectId;
    std::string buildGUID = "00000000000000000000000000000000";
    std::string systemLanguage = "English";
    std::string backgroundLoadingPriority = "Normal";
    bool isPlaying = true, splashScreenIsFinished = true;
    std::string installerName;
    std::string installMode = "Unknown";
    std::string sandboxType = "Unknown";
    bool isMobilePlatform = false, isConsolePlatform = false, isBatchMode = true;
    // The address of the page the application runs in; empty for an app.
    std::string absoluteURL;
};

struct ScreenValues {
    Resolution currentResolution{1080, 1920, 60};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    std::string fullScreenMode = "FullScreenWindow";
    float brightness = 1;
    bool cursorVisible = true;
    std::string cursorLockState = "None";
    bool autorotateToLandscapeLeft = true, autorotateToLandscapeRight = true,
         autorotateToPortrait = true, autorotateToPortraitUpsideDown = false;
    Rect safeArea{0, 0, 1080, 1920};
    std::vector<Rect> cutouts;
    std::vector<Resolution> resolutions{{1080, 1920, 60}};
};

struct GraphicsValues {
    int deviceID = 0;
    std::string deviceName = "Software Renderer";
    int deviceVendorID = 0;
    std::string deviceVendor = "None";
    std::string deviceType = "Null";
    std::string deviceVersion = "Null 1.0";
    int memorySize = 0;  // MB
    bool multiThreaded = false;
    int shaderLevel = 45;
    int globalMaximumLOD = 2147483647;
    std::string renderPipeline;
    std::string activeTier = "Tier3";
    std::string activeColorGamut = "sRGB";
    bool preserveFramebufferAlpha = false;
    std::string npotSupport = "Full";
    int maxTextureSize = 16384;
    int supportedRenderTargetCount = 8;
    std::string copyTextureSupport = "None";
    bool usesReversedZBuffer = true;
    int maxCubemapSize = 16384;
    bool graphicsUVStartsAtTop = false, minConstantBufferOffsetAlignment = false,
         hasHiddenSurfaceRemovalOnGPU = false,
         hasDynamicUniformArrayIndexingInFragmentShaders = true, hasMipMaxLevel = true;
    bool supportsSparseTextures = false, supports3DTextures = true, supportsShadows = true,
         supportsRawShadowDepthSampling = true, supportsComputeShaders = false,
         supportsInstancing = true, supports2DArrayTextures = true, supportsMotionVectors = true,
         supportsCubemapArrayTextures = true, supports3DRenderTextures = true;
    int supportsTextureWrapMirrorOnce = 0;
    bool supportsGraphicsFence = false, supportsAsyncCompute = false;
    int supportsMultisampledTextures = 0;
    bool supportsAsyncGPUReadback = false, supports32bitsIndexBuffer = true,
         supportsHardwareQuadTopology = false, supportsMipStreaming = true,
         supportsMultisampleAutoResolve = false, supportsSeparatedRenderTargetsBlend = true,
         supportsSetConstantBuffer = true;
};

struct QualityValues {
    std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int level = 0;
    std::string activeColorSpace = "Gamma", desiredColorSpace = "Gamma";
    int maxQueuedFrames = 2, pixelLightCount = 1, masterTextureLimit = 0;
    std::string anisotropicFiltering = "Enable";
    bool softParticles = false, softVegetation = false, realtimeReflectionProbes = false,
         billboardsFaceCameraPosition = false;
    float resolutionScalingFixedDPIFactor = 1;
    bool streamingMipmapsActive = false, streamingMipmapsAddAllCameras = true;
    float streamingMipmapsMemoryBudget = 512;
    int streamingMipmapsRenderersPerFrame = 512, streamingMipmapsMaxLevelReduction = 2,
        streamingMipmapsMaxFileIORequests = 1024;
    std::string shadowmaskMode = "Shadowmask", shadows = "All", shadowResolution = "Medium",
                shadowProjection = "StableFit";
    float shadowDistance = 40, shadowNearPlaneOffset = 3;
    int shadowCascades = 1;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3 shadowCascade4Split{0.0666667f, 0.2f, 0.466667f};
    std::string skinWeights = "TwoBones";
    int maximumLODLevel = 0, particleRaycastBudget = 4;
    int asyncUploadTimeSlice = 2, asyncUploadBufferSize = 16;
    bool asyncUploadPersistentBuffer = true;
    // Every SetQualityLevel call: (level, applyExpensiveChanges).
    std::vector<std::pair<int, bool>> setCalls;
};

struct SceneValues {
    int sceneCount = 1;
    int sceneCountInBuildSettings = 1;
    std::string activeScenePath;
    int activeSceneBuildIndex = 0;
    bool activeSceneIsDirty = false;
};

struct PathValues {
    std::string temporaryCachePath = "/tmp";
    std::string consoleLogPath;
};

struct ClockValues {
    float timeSinceLevelLoad = 0;
    float maximumParticleDeltaTime = 0.03f;
    int renderedFrameCount = 0;
    int captureFramerate = 0;
    float captureDeltaTime = 0;
};

// The profiler's memory counters, in bytes.
struct ProfilerMemoryValues {
    bool supported = true;
    int areaCount = 14;
    int64_t maxUsedMemory = 0;
    int64_t monoUsedSize = 0;
    int64_t monoHeapSize = 0;
    int64_t usedHeapSize = 0;
    int64_t totalAllocatedMemory = 0;
    int64_t totalReservedMemory = 0;
    int64_t totalUnusedReservedMemory = 0;
    int64_t allocatedMemoryForGraphicsDriver = 0;
    int64_t tempAllocatorSize = 0;
};

struct SystemInfoValues {
    DeviceValues device;
    EnvironmentValues environment;
    ScreenValues screen;
    GraphicsValues graphics;
    QualityValues quality;
    SceneValues scene;
    PathValues paths;
    ClockValues clock;
    ProfilerMemoryValues memory;
};

struct SystemInfo {
    // The current engine's values, made from the host at first use.
    static SystemInfoValues& values();
    // The values the host gives (uname, sysconf, /proc/meminfo on Linux; fixed ones elsewhere).
    static SystemInfoValues FromHost();
};

struct QualityLevels {
    static const std::vector<std::string>& names() { return SystemInfo::values().quality.names; }
    static int GetQualityLevel() { return SystemInfo::values().quality.level; }
    // Sets the level (kept within the names) and records the call.
    static void SetQualityLevel(int index, bool applyExpensiveChanges);
};

// The kinds of loaded engine objects that can be listed.
enum class ObjectKind {
    All,
    Texture,
    Mesh,
    Material,
    Shader,
    AnimationClip,
    AudioClip,
    Font,
    TextAsset,
    ScriptableObject,
};

// One loaded object as listed: its name, its type name and the runtime memory size it reports.
struct LoadedObjectInfo {
    std::string name;
    std::string typeName;
    int64_t runtimeMemorySize = 0;
};

// The loaded objects of the current engine. Assets register while loaded.
struct LoadedObjects {
    // Registers an object; answers an id for Remove.
    static int Add(ObjectKind kind, LoadedObjectInfo info);
    static void Remove(int id);
    static void Clear();
    // The objects of a kind in order of loading; All lists every one.
    static std::vector<LoadedObjectInfo> FindObjectsOfKind(ObjectKind kind);
};

}  // namespace engine
