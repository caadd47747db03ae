/*
 * Turns an asset path into the name of the bundle that holds it. GetBundleName cuts the first
 * folder off the path, looks up its pack mode and hands the folder or the whole path to the rule
 * for that mode. Both lookups scan constant tables, so calls share no mutable state and need no
 * particular order.
 */
#include "framework/res/asset_path_util.h"

#include <array>
#include <utility>

namespace pelorim {

namespace {

using enum BundlePackMode;

// Keys end in a slash, matching what GetRootFolder returns. The count must equal the number of
// rows: a larger one would add rows with an empty key and mode 0 (OneShared), which a path without
// a slash would then match.
constexpr std::array<std::pair<std::string_view, BundlePackMode>, 17> kPackModes{{
    {BundlePackRules::Anim, Multi_Group},
    {BundlePackRules::Atlas, Multi_Group},
    {BundlePackRules::Audio, Alone_ObjPath},
    {BundlePackRules::Data, Multi_Group},
    {BundlePackRules::Effect, Alone_SecFolderPath},
    {BundlePackRules::Frames, Alone_SecFolderPath},
    {BundlePackRules::DynamicFont, Single_Group},
    {BundlePackRules::Module, Multi_Group},
    {BundlePackRules::Prefab, Multi_Group},
    {BundlePackRules::Skeleton, Alone_SecFolderPath},
    {BundlePackRules::Sprite, Alone_ObjPath},
    {BundlePackRules::Texture, Alone_ObjPath},
    {BundlePackRules::Video, Alone_ObjPath},
    {BundlePackRules::Shader, OneShared},
    {BundlePackRules::Material, OneShared},
    {BundlePackRules::StaticFont, OneShared},
    {BundlePackRules::EffectLib, OneShared},
}};

// A folder marked OneShared above needs a row here; without one the shared name comes back empty
// and GetBundleName would yield just ".bytes".
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSharedBundles{{
    {BundlePackRules::Shader, "shared/staticshared"},
    {BundlePackRules::Material, "shared/staticshared"},
    {BundlePackRules::StaticFont, "shared/staticshared"},
    {BundlePackRules::EffectLib, "shared/effectlibshared"},
}};

}  // namespace

bool BundlePackRules::FindPackMode(std::string_view folder, BundlePackMode& mode) {
    for (const auto& [name, m] : kPackModes)
        if (name == folder) {
            mode = m;
            return true;
        }
    return false;
}

std::string BundlePackRules::SharedBundleName(std::string_view folder) {
    for (const auto& [name, bundle] : kSharedBundles)
        if (name == folder) return std::string(bundle);
    return {};
}

std::string AssetPathUtil::GetRootFolder(const std::string& path) {
    const size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

BundlePackMode AssetPathUtil::GetPackMode(const std::string& path) {
    // This default stands when the lookup misses, because FindPackMode writes mode on a hit alone;
    // a path without a slash ends up here too.
    BundlePackMode mode = Alone_ObjPath;
    BundlePackRules::FindPackMode(GetRootFolder(path), mode);
    return mode;
}

std::string AssetPathUtil::GetSharedBundleName(const std::string& rootFolder) {
    return BundlePackRules::SharedBundleName(rootFolder);
}

std::string AssetPathUtil::GetSingleGroupName(const std::string& rootFolder) {
    std::string name = rootFolder;
    if (!name.empty() && name.back() == '/') name.pop_back();
    return rootFolder + name;
}

std::string AssetPathUtil::GetMultiGroupName(const std::string& path) {
    const size_t first = path.find('/');
    // "Prefab/ui/main/root" has slashes at 6 and 9, so its first 9 characters remain;
    // "Atlas/icons" has one slash and stays whole.
    const size_t second = first == std::string::npos ? first : path.find('/', first + 1);
    return second == std::string::npos ? path : path.substr(0, second);
}

std::string AssetPathUtil::GetBundleName(const std::string& path) {
    const std::string root = GetRootFolder(path);
    std::string base;
    switch (GetPackMode(path)) {
        case OneShared:
            base = GetSharedBundleName(root);
            break;
        case Single_Group:
            base = GetSingleGroupName(root);
            break;
        case Multi_Group:
            base = GetMultiGroupName(path);
            break;
        case Alone_ObjPath:
        case Alone_SecFolderPath:
            base = path;
            break;
    }
    return base + ".bytes";
}

}  // namespace pelorim
