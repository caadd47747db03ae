/*
 * Draws the console's information pages as headed boxes of rows, building the rows anew at every
 * draw so that they carry the values of that moment. Each page takes references into the engine's
 * state, turns numbers, flags and enums into text with the small helpers at the top, and passes
 * its title and rows to Page, which puts a label above the box that Box fills through DrawItem.
 * The quality page lays out its four boxes itself, because the first also holds a toggle and a
 * grid that can write a new level back to the engine. Apart from that toggle's flag, nothing is
 * kept between draws here.
 */
#include "game/devtools/debugger/info_windows.h"

#include <initializer_list>
#include <utility>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/gui.h"
#include "engine/system_info.h"

namespace pelorim {

using engine::GUI;

namespace {
using Row = std::pair<const char*, std::string>;

// Spells a flag out as a word, where std::to_string on a bool would give 1 or 0.
std::string Yes(bool v) {
    return v ? "True" : "False";
}
// Takes int64_t so that plain ints and wider integers share one helper. The digits are not
// grouped: 16384 stays "16384".
std::string Num(int64_t v) {
    return std::to_string(v);
}
// Goes through the engine's own number text rather than std::to_string, which would pad every
// float to six decimals and show 0.5 as "0.500000".
std::string Flt(float v) {
    return engine::FormatArg(v).ToString();
}
// Fixed at two decimals, so a DPI of 96 reads "96.00".
std::string F2(float v) {
    return engine::FormatArg(v).ToString("F2");
}
// Shared by the current resolution and the list of supported ones, so that both read alike: 1920,
// 1080 and 60 give "1920 x 1080 @ 60Hz".
std::string ResolutionText(const engine::Resolution& r) {
    return engine::Format("{0} x {1} @ {2}Hz", r.width, r.height, r.refreshRate);
}

// The pairs live in the caller's list and are only read during this call, so a title may point
// into a string that the caller keeps alive until it returns. BeginVertical and EndVertical have
// to stay paired around the loop, or whatever is drawn next would land inside this box. An empty
// list draws a box without rows.
void Box(std::initializer_list<Row> rows) {
    GUI::BeginVertical("box");
    for (const auto& [title, value] : rows) ScrollableDebuggerWindow::DrawItem(title, value);
    GUI::EndVertical();
}

// The label comes before BeginVertical, so the heading stands above the box and not in it. The
// value texts are complete before this is entered, so none of them is computed between the layout
// calls.
void Page(const char* title, std::initializer_list<Row> rows) {
    GUI::Label(title);
    Box(rows);
}

// Hands out a reference to the engine's values, not a copy. The pages bind their part of it as
// const, so they cannot write through it by accident.
engine::SystemInfoValues& Values() {
    return engine::SystemInfo::values();
}
}  // namespace

// The level is a fraction: "P0" scales it by 100 and drops the decimals, so 0.5 gives "50 %". Only
// a negative level means there is no reading; 0 is a real level and is shown as a percentage.
std::string InfoText::Battery(float level) {
    return level < 0 ? "Unavailable" : engine::FormatArg(level).ToString("P0");
}

// -1 and -2 are codes and not durations, so they have to be caught before the number is printed.
// Any other value passes through as digits: 30 gives "30".
std::string InfoText::SleepTimeout(int timeout) {
    if (timeout == -1) return "Never Sleep";
    if (timeout == -2) return "System Setting";
    return Num(timeout);
}

std::string InfoText::TimeScale(float scale) {
    // The order of the tests matters, because 0 is also below 1 and would read "Slower" if the
    // pause test did not come first. A scale of 0 or less gives "Pause", 0.5 "Slower" and 2
    // "Faster", while 1 falls through to "Normal".
    const char* pace = scale <= 0  ? "Pause"
                       : scale < 1 ? "Slower"
                       : scale > 1 ? "Faster"
                                   : "Normal";
    return Flt(scale) + " [" + pace + "]";
}

// The level holds major and minor version in one number, as major * 10 + minor. 45 splits into 45
// / 10 = 4 and 45 % 10 = 5, and 50 gives "Shader Model 5.0".
std::string InfoText::ShaderLevel(int level) {
    return engine::Format("Shader Model {0}.{1}", level / 10, level % 10);
}

// Units are only appended as text and nothing is converted, so a memory size of 8192 reads "8192
// MB" and the engine's value must already be in that unit. Enum fields need the engine's name
// functions to become text.
void SystemInfoWindow::OnDrawScrollableWindow() {
    const auto& d = Values().device;
    Page("<b>System Information</b>",
         {{"Device Unique ID", d.deviceUniqueIdentifier},
          {"Device Name", d.deviceName},
          {"Device Type", engine::DeviceTypeName(d.deviceType)},
          {"Device Model", d.deviceModel},
          {"Processor Type", d.processorType},
          {"Processor Count", Num(d.processorCount)},
          {"Processor Frequency", Num(d.processorFrequency) + " MHz"},
          {"System Memory Size", Num(d.systemMemorySize) + " MB"},
          {"Operating System Family", engine::OperatingSystemFamilyName(d.operatingSystemFamily)},
          {"Operating System", d.operatingSystem},
          {"Battery Status", engine::BatteryStatusName(d.batteryStatus)},
          {"Battery Level", InfoText::Battery(d.batteryLevel)},
          {"Supports Audio", Yes(d.supportsAudio)},
          {"Supports Location Service", Yes(d.supportsLocationService)},
          {"Supports Accelerometer", Yes(d.supportsAccelerometer)},
          {"Supports Gyroscope", Yes(d.supportsGyroscope)},
          {"Supports Vibration", Yes(d.supportsVibration)}});
}

// Combines two sources: the engine::Application accessors, asked during the draw, and the
// environment record for what those accessors are not used for.
void EnvironmentInfoWindow::OnDrawScrollableWindow() {
    const auto& e = Values().environment;
    const std::string& platform = engine::Application::platform();
    // A row stores only the pointer to its title, so this string has to outlive the Page call
    // below. As a named local it does; keeping the c_str() of a temporary from an earlier
    // statement would leave the row with a dangling title.
    const std::string engineRow = "Engine Version";
    // The reachability row tests two states by name and lets anything else read
    // "ReachableViaLocalAreaNetwork". A state added to that enum would therefore show up under
    // this text until it gets a branch of its own.
    Page("<b>Environment Information</b>",
         {{"Product Name", engine::Application::productName()},
          {"Company Name", e.companyName},
          {"Game Identifier", engine::Application::identifier()},
          {"Framework Version", "1"},
          {"Game Version", "1"},
          {"Resource Version", "1"},
          {"Application Version", engine::Application::version()},
          {engineRow.c_str(), engine::Application::engineVersion()},
          {"Platform", platform},
          {"System Language", e.systemLanguage},
          {"Cloud Project Id", e.cloudProjectId},
          {"Build Guid", e.buildGUID},
          {"Target Frame Rate", Num(engine::Application::targetFrameRate())},
          {"Internet Reachability",
           engine::Application::internetReachability() == engine::NetworkReachability::NotReachable
               ? "NotReachable"
           : engine::Application::internetReachability() ==
                   engine::NetworkReachability::ReachableViaCarrierDataNetwork
               ? "ReachableViaCarrierDataNetwork"
               : "ReachableViaLocalAreaNetwork"},
          {"Background Loading Priority", e.backgroundLoadingPriority},
          {"Is Playing", Yes(e.isPlaying)},
          {"Splash Screen Is Finished", Yes(e.splashScreenIsFinished)},
          {"Run In Background", Yes(engine::Application::runInBackground())},
          {"Install Name", e.installerName},
          {"Install Mode", e.installMode},
          {"Sandbox Type", e.sandboxType},
          {"Is Mobile Platform", Yes(e.isMobilePlatform)},
          {"Is Console Platform", Yes(e.isConsolePlatform)},
          {"Is Editor", Yes(engine::Application::isEditor())},
          {"Is Focused", Yes(engine::Application::isFocused())},
          {"Is Batch Mode", Yes(e.isBatchMode)}});
}

// A row holds a single text, so the cutouts and the supported resolutions are each joined into one
// string before the page is built.
void ScreenInfoWindow::OnDrawScrollableWindow() {
    const auto& s = Values().screen;
    std::string cutouts, resolutions;
    // The separator goes in front of an entry, and is left out while the text is still empty. Two
    // cutouts read "a; b" with nothing trailing, and no cutouts leave the row's value empty.
    for (const auto& c : s.cutouts) cutouts += (cutouts.empty() ? "" : "; ") + engine::ToText(c);
    // Joined the same way, for example "1280 x 720 @ 60Hz; 1920 x 1080 @ 60Hz".
    for (const auto& r : s.resolutions)
        resolutions += (resolutions.empty() ? "" : "; ") + ResolutionText(r);
    // Needed for the full-screen flag alone; the other rows come from the engine::Screen accessors
    // or the screen record.
    auto& app = engine::Engine::Get().app();
    Page("<b>Screen Information</b>",
         {{"Current Resolution", ResolutionText(s.currentResolution)},
          {"Screen Width", Num(engine::Screen::width())},
          {"Screen Height", Num(engine::Screen::height())},
          {"Screen DPI", F2(engine::Screen::dpi())},
          {"Screen Orientation", engine::ScreenOrientationName(s.orientation)},
          {"Is Full Screen", Yes(app.fullScreen)},
          {"Full Screen Mode", s.fullScreenMode},
          {"Sleep Timeout", InfoText::SleepTimeout(engine::Screen::sleepTimeout())},
          {"Brightness", F2(s.brightness)},
          {"Cursor Visible", Yes(s.cursorVisible)},
          {"Cursor Lock State", s.cursorLockState},
          {"Auto Landscape Left", Yes(s.autorotateToLandscapeLeft)},
          {"Auto Landscape Right", Yes(s.autorotateToLandscapeRight)},
          {"Auto Portrait", Yes(s.autorotateToPortrait)},
          {"Auto Portrait Upside Down", Yes(s.autorotateToPortraitUpsideDown)},
          {"Safe Area", engine::ToText(s.safeArea)},
          {"Cutouts", cutouts},
          {"Support Resolutions", resolutions}});
}

// Two of the "Supports" rows, texture wrap mirror once and multisampled textures, go through Num
// because their values are shown as numbers; the other "Supports" rows are flags. When adding a
// row, pick the helper by the field's meaning, since a bool passed to Num compiles as well and
// would print 1 or 0.
void GraphicsInfoWindow::OnDrawScrollableWindow() {
    const auto& g = Values().graphics;
    Page("<b>Graphics Information</b>",
         {{"Device ID", Num(g.deviceID)},
          {"Device Name", g.deviceName},
          {"Device Vendor ID", Num(g.deviceVendorID)},
          {"Device Vendor", g.deviceVendor},
          {"Device Type", g.deviceType},
          {"Device Version", g.deviceVersion},
          {"Memory Size", Num(g.memorySize) + " MB"},
          {"Multi Threaded", Yes(g.multiThreaded)},
          {"Shader Level", InfoText::ShaderLevel(g.shaderLevel)},
          {"Global Maximum LOD", Num(g.globalMaximumLOD)},
          {"Global Render Pipeline", g.renderPipeline},
          {"Active Tier", g.activeTier},
          {"Active Color Gamut", g.activeColorGamut},
          {"Preserve Frame Buffer Alpha", Yes(g.preserveFramebufferAlpha)},
          {"NPOT Support", g.npotSupport},
          {"Max Texture Size", Num(g.maxTextureSize)},
          {"Supported Render Target Count", Num(g.supportedRenderTargetCount)},
          {"Copy Texture Support", g.copyTextureSupport},
          {"Uses Reversed ZBuffer", Yes(g.usesReversedZBuffer)},
          {"Max Cubemap Size", Num(g.maxCubemapSize)},
          {"Graphics UV Starts At Top", Yes(g.graphicsUVStartsAtTop)},
          {"Min Constant Buffer Offset Alignment", Yes(g.minConstantBufferOffsetAlignment)},
          {"Has Hidden Surface Removal On GPU", Yes(g.hasHiddenSurfaceRemovalOnGPU)},
          {"Has Dynamic Uniform Array Indexing In Fragment Shaders",
           Yes(g.hasDynamicUniformArrayIndexingInFragmentShaders)},
          {"Has Mip Max Level", Yes(g.hasMipMaxLevel)},
          {"Supports Sparse Textures", Yes(g.supportsSparseTextures)},
          {"Supports 3D Textures", Yes(g.supports3DTextures)},
          {"Supports Shadows", Yes(g.supportsShadows)},
          {"Supports Raw Shadow Depth Sampling", Yes(g.supportsRawShadowDepthSampling)},
          {"Supports Compute Shader", Yes(g.supportsComputeShaders)},
          {"Supports Instancing", Yes(g.supportsInstancing)},
          {"Supports 2D Array Textures", Yes(g.supports2DArrayTextures)},
          {"Supports Motion Vectors", Yes(g.supportsMotionVectors)},
          {"Supports Cubemap Array Textures", Yes(g.supportsCubemapArrayTextures)},
          {"Supports 3D Render Textures", Yes(g.supports3DRenderTextures)},
          {"Supports Texture Wrap Mirror Once", Num(g.supportsTextureWrapMirrorOnce)},
          {"Supports Graphics Fence", Yes(g.supportsGraphicsFence)},
          {"Supports Async Compute", Yes(g.supportsAsyncCompute)},
          {"Supports Multisampled Textures", Num(g.supportsMultisampledTextures)},
          {"Supports Async GPU Readback", Yes(g.supportsAsyncGPUReadback)},
          {"Supports 32bits Index Buffer", Yes(g.supports32bitsIndexBuffer)},
          {"Supports Hardware Quad Topology", Yes(g.supportsHardwareQuadTopology)},
          {"Supports Mip Streaming", Yes(g.supportsMipStreaming)},
          {"Supports Multisample Auto Resolve", Yes(g.supportsMultisampleAutoResolve)},
          {"Supports Separated Render Targets Blend", Yes(g.supportsSeparatedRenderTargetsBlend)},
          {"Supports Set Constant Buffer", Yes(g.supportsSetConstantBuffer)}});
}

// Only the name and the root count of the active scene are taken from the live engine; the counts,
// path, build index and dirty flag come from the scene record.
void SceneInfoWindow::OnDrawScrollableWindow() {
    const auto& s = Values().scene;
    engine::Engine& eng = engine::Engine::Get();
    const std::string& active = eng.activeScene();
    // The engine's root list is not limited to the active scene, so the roots that belong to it
    // are found by comparing scene names. With roots in "Menu", "Level" and "Level" and "Level"
    // active, the result is 2. The walk covers all roots at every draw, so its cost grows with
    // their number.
    int roots = 0;
    for (const auto& root : eng.roots())
        if (root->scene() == active) ++roots;
    // Loaded and valid are both derived from the name: an empty active scene name makes both rows
    // read "False", any other makes both "True".
    Page("<b>Scene Information</b>",
         {{"Scene Count", Num(s.sceneCount)},
          {"Scene Count In Build Settings", Num(s.sceneCountInBuildSettings)},
          {"Active Scene Name", active},
          {"Active Scene Path", s.activeScenePath},
          {"Active Scene Build Index", Num(s.activeSceneBuildIndex)},
          {"Active Scene Is Dirty", Yes(s.activeSceneIsDirty)},
          {"Active Scene Is Loaded", Yes(!active.empty())},
          {"Active Scene Is Valid", Yes(!active.empty())},
          {"Active Scene Root Count", Num(roots)}});
}

// The paths are passed on unchanged, so one that is empty still gets its row, with an empty value.
void PathInfoWindow::OnDrawScrollableWindow() {
    const auto& p = Values().paths;
    Page("<b>Path Information</b>",
         {{"Data Path", engine::Application::dataPath()},
          {"Persistent Data Path", engine::Application::persistentDataPath()},
          {"Streaming Assets Path", engine::Application::streamingAssetsPath()},
          {"Temporary Cache Path", p.temporaryCachePath},
          {"Console Log Path", p.consoleLogPath}});
}

// The rows draw on three places: the engine's time state, the clock record, and the realtime
// accessor, which is asked while the rows are being built. Only the time scale gets an added word,
// as in "1 [Normal]".
void TimeInfoWindow::OnDrawScrollableWindow() {
    const auto& c = Values().clock;
    const auto& t = engine::Engine::Get().time();
    Page("<b>Time Information</b>",
         {{"Time Scale", InfoText::TimeScale(t.timeScale)},
          {"Realtime Since Startup", Flt(engine::Time::realtimeSinceStartup())},
          {"Time Since Level Load", Flt(c.timeSinceLevelLoad)},
          {"Time", Flt(t.time)},
          {"Fixed Time", Flt(t.fixedTime)},
          {"Unscaled Time", Flt(t.unscaledTime)},
          {"Fixed Unscaled Time", Flt(t.fixedUnscaledTime)},
          {"Delta Time", Flt(t.deltaTime)},
          {"Fixed Delta Time", Flt(t.fixedDeltaTime)},
          {"Unscaled Delta Time", Flt(t.unscaledDeltaTime)},
          {"Fixed Unscaled Delta Time", Flt(t.fixedUnscaledDeltaTime)},
          {"Smooth Delta Time", Flt(t.smoothDeltaTime)},
          {"Maximum Delta Time", Flt(t.maximumDeltaTime)},
          {"Maximum Particle Delta Time", Flt(c.maximumParticleDeltaTime)},
          {"Frame Count", Num(t.frameCount)},
          {"Rendered Frame Count", Num(c.renderedFrameCount)},
          {"Capture Framerate", Num(c.captureFramerate)},
          {"Capture Delta Time", Flt(c.captureDeltaTime)},
          {"In Fixed Time Step", Yes(t.inFixedTimeStep)}});
}

// Its first box mixes rows with controls, which Page and Box cannot do, so the layout calls are
// written out here. The later boxes hold plain rows and go through Box again.
void QualityInfoWindow::OnDrawScrollableWindow() {
    const auto& q = Values().quality;
    const auto& app = engine::Engine::Get().app();
    // Read once, before the controls, so that the text, the grid's selection and the comparison
    // below all work with the same level. After a switch, the text shows the new level from the
    // next draw on.
    const int current = engine::QualityLevels::GetQualityLevel();
    GUI::Label("<b>Quality Level</b>");
    GUI::BeginVertical("box");
    const auto& names = engine::QualityLevels::names();
    // The index is checked at both ends before it is used on the names. A level outside the list,
    // or an empty list, gives an empty value instead of an out-of-range read.
    DrawItem("Current Quality Level",
             current >= 0 && current < static_cast<int>(names.size()) ? names[current] : "");
    // Toggle returns the state after this event, and it has to be stored or the click would be
    // lost at the next draw. It runs before the grid, so a level switch further down uses the
    // latest state.
    applyExpensiveChanges_ =
        GUI::Toggle(applyExpensiveChanges_, "Apply expensive changes on quality level change.");
    // Lays the names out in three columns with the current one marked, and gives back the selected
    // index: with level 1 current and a click on the third name, chosen is 2.
    const int chosen = GUI::SelectionGrid(current, names, 3, GUI::skin().toggle);
    // This runs at every GUI event, so without the comparison the level would be set again and
    // again while the page is open, with the expensive changes too when the toggle is on.
    if (chosen != current) engine::QualityLevels::SetQualityLevel(chosen, applyExpensiveChanges_);
    GUI::EndVertical();

    GUI::Label("<b>Rendering Information</b>");
    // Anti aliasing here, and VSync count and LOD bias in the last box, come from the app state;
    // the other rows of these three boxes come from the quality record.
    Box({{"Active Color Space", q.activeColorSpace},
         {"Desired Color Space", q.desiredColorSpace},
         {"Max Queued Frames", Num(q.maxQueuedFrames)},
         {"Pixel Light Count", Num(q.pixelLightCount)},
         {"Master Texture Limit", Num(q.masterTextureLimit)},
         {"Anisotropic Filtering", q.anisotropicFiltering},
         {"Anti Aliasing", Num(app.antiAliasing)},
         {"Soft Particles", Yes(q.softParticles)},
         {"Soft Vegetation", Yes(q.softVegetation)},
         {"Realtime Reflection Probes", Yes(q.realtimeReflectionProbes)},
         {"Billboards Face Camera Position", Yes(q.billboardsFaceCameraPosition)},
         {"Resolution Scaling Fixed DPI Factor", Flt(q.resolutionScalingFixedDPIFactor)},
         {"Texture Streaming Enabled", Yes(q.streamingMipmapsActive)},
         {"Texture Streaming Add All Cameras", Yes(q.streamingMipmapsAddAllCameras)},
         {"Texture Streaming Memory Budget", Flt(q.streamingMipmapsMemoryBudget)},
         {"Texture Streaming Renderers Per Frame", Num(q.streamingMipmapsRenderersPerFrame)},
         {"Texture Streaming Max Level Reduction", Num(q.streamingMipmapsMaxLevelReduction)},
         {"Texture Streaming Max File IO Requests", Num(q.streamingMipmapsMaxFileIORequests)}});

    GUI::Label("<b>Shadows Information</b>");
    // The split for two cascades is a single float, while the one for four cascades is a composite
    // value and needs the engine's ToText.
    Box({{"Shadowmask Mode", q.shadowmaskMode},
         {"Shadow Quality", q.shadows},
         {"Shadow Resolution", q.shadowResolution},
         {"Shadow Projection", q.shadowProjection},
         {"Shadow Distance", Flt(q.shadowDistance)},
         {"Shadow Near Plane Offset", Flt(q.shadowNearPlaneOffset)},
         {"Shadow Cascades", Num(q.shadowCascades)},
         {"Shadow Cascade 2 Split", Flt(q.shadowCascade2Split)},
         {"Shadow Cascade 4 Split", engine::ToText(q.shadowCascade4Split)}});

    GUI::Label("<b>Other Information</b>");
    // The two async upload rows carry different units, milliseconds for the time slice and
    // megabytes for the buffer, appended without any conversion.
    Box({{"Skin Weights", q.skinWeights},
         {"VSync Count", Num(app.vSyncCount)},
         {"LOD Bias", Flt(app.lodBias)},
         {"Maximum LOD Level", Num(q.maximumLODLevel)},
         {"Particle Raycast Budget", Num(q.particleRaycastBudget)},
         {"Async Upload Time Slice", Num(q.asyncUploadTimeSlice) + " ms"},
         {"Async Upload Buffer Size", Num(q.asyncUploadBufferSize) + " MB"},
         {"Async Upload Persistent Buffer", Yes(q.asyncUploadPersistentBuffer)}});
}

// Reads the environment record, as the environment page does, and goes through Page although it
// has only one row, so that it looks like the others.
void WebPlayerInfoWindow::OnDrawScrollableWindow() {
    Page("<b>Web Player Information</b>", {{"Absolute URL", Values().environment.absoluteURL}});
}

}  // namespace pelorim
