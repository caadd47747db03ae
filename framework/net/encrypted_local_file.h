// Encrypted local files: a text passed through the active channel's encryptedString and written
// whole, read back through its decryptedString. Writes go to a temporary file that then replaces
// the target, so a reader never sees half a file and a failed write keeps the old one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/atomic_file.h"
#include "framework/core/json_record.h"

namespace pelorim {

class EncryptedLocalFile {
  public:
    // Not ok (with what failed) when it cannot write; the old file is then kept.
    [[nodiscard]] static engine::FileWriteResult Write(const std::string& path,
                                                       std::string_view text, std::string_view key);
    // No value when the file is missing or does not decrypt.
    [[nodiscard]] static std::optional<std::string> Read(const std::string& path,
                                                         std::string_view key);
    // The same, parsed as JSON; throws json::Json::parse_error for text that is not JSON.
    [[nodiscard]] static std::optional<json::Json> ReadJson(const std::string& path,
                                                            std::string_view key);
    static bool Exists(const std::string& path);
};

}  // namespace pelorim
