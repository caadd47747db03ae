// Where the program's folders are, and emptying folders. Folder paths end in "/".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pelorim {

struct PathUtil {
    static std::string GetStreamingAssetsPath();
    static std::string GetPersistentPath();
    // Reading in place: the streaming-assets folder. Otherwise the persistent-data folder in the
    // editor, on Android and iOS and on the Windows player; no root (nullopt) anywhere else.
    static std::optional<std::string> GetAssetRoot();
    // "www/" followed by the platform name and "/".
    static std::string GetBundleSubDir();
    // The asset root (nothing when there is none) followed by the bundle sub-folder.
    static std::string GetBundleDir();
    // Creates the folder and its missing parents.
    static void CreateDirectory(const std::string& path);
    // Deletes the folder with everything in it when it exists, then creates it empty.
    static void ClearDirectory(const std::string& path);
};

struct FileUtil {
    // Deletes every file directly in the folder, then every sub-folder with its contents; the
    // folder stays. Throws std::filesystem::filesystem_error for a missing folder.
    static void DeleteDirectoryContents(const std::string& path);
    // Why the file cannot be read ("it is a folder", or the system's reason), or nothing when it
    // opens: for a start-up message that names what to mend.
    static std::optional<std::string> WhyUnreadable(const std::filesystem::path& file);
};

}  // namespace pelorim
