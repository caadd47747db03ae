// The name of the asset bundle that holds an asset path, for a build that ships its assets as
// bundles. The first folder of the path picks a pack mode:
//
//   OneShared            one bundle shared by several folders ("Material/glow" ->
//                        "shared/staticshared.bytes")
//   Single_Group         one bundle for the folder ("DynamicFont/Arial" ->
//                        "DynamicFont/DynamicFont.bytes")
//   Multi_Group          one bundle per second-level folder ("Prefab/ui/main/root" ->
//                        "Prefab/ui.bytes")
//   Alone_ObjPath,
//   Alone_SecFolderPath  one bundle per asset ("Audio/click" -> "Audio/click.bytes")
//
// Names keep the case of the path; the bundle manager lower-cases them when it checks a name.
// The rules are fixed tables, so nothing needs building at start-up.
#pragma once

#include <string>
#include <string_view>

namespace pelorim {

enum class BundlePackMode : int {
    OneShared = 0,
    Single_Group = 1,
    Multi_Group = 2,
    Alone_ObjPath = 3,
    Alone_SecFolderPath = 4,
};

struct BundlePackRules {
    static constexpr const char* Anim = "Anim/";
    static constexpr const char* Atlas = "Atlas/";
    static constexpr const char* Audio = "Audio/";
    static constexpr const char* Data = "Data/";
    static constexpr const char* Effect = "Effect/";
    static constexpr const char* Frames = "Frames/";
    static constexpr const char* DynamicFont = "DynamicFont/";
    static constexpr const char* Module = "Module/";
    static constexpr const char* Prefab = "Prefab/";
    static constexpr const char* Skeleton = "Skeleton/";
    static constexpr const char* Sprite = "Sprite/";
    static constexpr const char* Texture = "Texture/";
    static constexpr const char* Video = "Video/";
    static constexpr const char* Shader = "Shader/";
    static constexpr const char* Material = "Material/";
    static constexpr const char* StaticFont = "StaticFont/";
    static constexpr const char* EffectLib = "EffectLib/";

    // The mode of a first folder ("Atlas/"); false for a folder without a rule.
    static bool FindPackMode(std::string_view folder, BundlePackMode& mode);
    // The shared bundle of a OneShared folder, without extension; empty for any other folder.
    static std::string SharedBundleName(std::string_view folder);
};

struct AssetPathUtil {
    // The path up to and including its first "/"; empty without one.
    static std::string GetRootFolder(const std::string& path);
    // The mode of the path's first folder. A folder without a rule is packed alone.
    static BundlePackMode GetPackMode(const std::string& path);
    static std::string GetSharedBundleName(const std::string& rootFolder);
    // "DynamicFont/" -> "DynamicFont/DynamicFont".
    static std::string GetSingleGroupName(const std::string& rootFolder);
    // The path up to, not including, its second "/" (the whole path when it has no second one).
    static std::string GetMultiGroupName(const std::string& path);
    // The bundle that holds the asset, with the ".bytes" extension, in the case of the path.
    static std::string GetBundleName(const std::string& path);
};

}  // namespace pelorim
