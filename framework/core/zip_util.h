// Zip archives with UTF-8 entry names: extraction of the shipped archive and building an archive
// of a folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorim {

class ZipUtil {
  public:
    static constexpr size_t kReadChunk = 2048;
    static constexpr int kCompressionLevel = 5;

    // Extracts every entry below `folder` (created when missing); "\" in entry names separates
    // folders as "/" does, and a name ending in "/" is a folder. A missing archive gives false
    // and creates nothing. An archive with an entry that would land outside `folder` (absolute
    // name, drive letter, "..") or that is a link is refused as a whole before anything is
    // written. Failures are logged; the result is true only when every entry was extracted.
    [[nodiscard]] static bool Unzip(const std::filesystem::path& archive,
                                    const std::filesystem::path& folder,
                                    std::string_view password = {});

    // The entry names of the archive as Unzip reads them ("\\" turned into "/"); nothing (logged)
    // when it cannot be opened.
    static std::optional<std::vector<std::string>> EntryNames(const std::filesystem::path& archive);

    // Writes an archive of `folder`: an entry "<name>/" for it and each folder below it, and one
    // for each file except ".meta" files, named below the folder's own name. Linked folders are
    // not followed. Returns false (logged) when the folder is missing or writing fails.
    [[nodiscard]] static bool Zip(const std::filesystem::path& folder,
                                  const std::filesystem::path& archive);
};

}  // namespace pelorim
