// Replacing a file whole: the data goes to a temporary file beside the target, is flushed and
// synced to the disk, and only then renamed over the target. A reader sees the old file or the
// new one, never half of either, and a failed write (full disk, size limit, I/O error) leaves the
// old file as it was and tells the caller what failed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

class [[nodiscard]] FileWriteResult {
  public:
    FileWriteResult() = default;
    FileWriteResult(std::error_code error, std::string message)
        : error_(error), message_(std::move(message)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const std::error_code& error() const { return error_; }
    // What failed, naming the step and the file ("" when the write succeeded).
    const std::string& message() const { return message_; }

  private:
    std::error_code error_;
    std::string message_;
};

// The temporary file beside `path` that WriteFileAtomically writes first.
std::filesystem::path AtomicWriteTempPath(const std::filesystem::path& path);

// Writes `data` to `path` through its temporary file: write every byte, flush and check, sync,
// rename over `path`. On failure the temporary file is removed and `path` is untouched.
[[nodiscard]] FileWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                                  std::string_view data);

}  // namespace engine
