/*
 * Composes the program's folder paths and does the folder clean-up. The base paths get their
 * closing "/" here, which lets GetBundleDir join the asset root and the bundle sub-folder by plain
 * concatenation. The folder operations use the throwing std::filesystem calls, whereas
 * WhyUnreadable reports a failure as text.
 */
#include "framework/core/path_util.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/format.h"
#include "framework/core/app_const.h"
#include "framework/core/plugin_platform.h"

namespace pelorim {

namespace fs = std::filesystem;

std::string PathUtil::GetStreamingAssetsPath() {
    return engine::Application::streamingAssetsPath() + "/";
}

std::string PathUtil::GetPersistentPath() {
    return engine::Application::persistentDataPath() + "/";
}

std::optional<std::string> PathUtil::GetAssetRoot() {
    // Reading in place is decided before any platform check, so it applies on every platform.
    if (AppConst().IsReadInPlace) return GetStreamingAssetsPath();
    const std::string& platform = engine::Application::platform();
    bool editor = engine::Application::isEditor();
    if (editor || platform == PluginPlatform::Android || platform == PluginPlatform::iOS ||
        platform == PluginPlatform::Windows)
        return GetPersistentPath();
    return std::nullopt;
}

std::string PathUtil::GetBundleSubDir() {
    return engine::Format("{0}/{1}/", "www", PluginPlatform::CurrentName());
}

std::string PathUtil::GetBundleDir() {
    return engine::Format("{0}{1}", GetAssetRoot().value_or(""), GetBundleSubDir());
}

void PathUtil::CreateDirectory(const std::string& path) {
    fs::create_directories(path);
}

void PathUtil::ClearDirectory(const std::string& path) {
    if (fs::exists(path)) fs::remove_all(path);
    fs::create_directories(path);
}

void FileUtil::DeleteDirectoryContents(const std::string& path) {
    // The entries are collected before anything is deleted, because it is unspecified whether a
    // running directory_iterator notices changes to its folder.
    std::vector<fs::path> files, dirs;
    for (const auto& entry : fs::directory_iterator(path))
        (entry.is_directory() ? dirs : files).push_back(entry.path());
    for (const auto& f : files) fs::remove(f);
    for (const auto& d : dirs) fs::remove_all(d);
}

std::optional<std::string> FileUtil::WhyUnreadable(const std::filesystem::path& file) {
    std::error_code ec;
    // The folder test comes first because on some systems opening a folder as a stream succeeds.
    // The error_code form keeps a missing file from throwing here.
    if (std::filesystem::is_directory(file, ec)) return "it is a folder";
    // Cleared so that an error left by an earlier call is not reported as this one's. The stream
    // need not set errno, hence the general text at the end.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (in) return std::nullopt;
    const int error = errno;
    return error ? std::strerror(error) : "cannot open it";
}

}  // namespace pelorim
