/*
 * Passes text through the current channel on its way to and from disk, giving the channel the path
 * as the text's name in both directions. No state is kept between calls.
 */
#include "framework/net/encrypted_local_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/net/channel.h"

namespace pelorim {

engine::FileWriteResult EncryptedLocalFile::Write(const std::string& path, std::string_view text,
                                                  std::string_view key) {
    return engine::WriteFileAtomically(path, Channel::Current().encryptedString(path, text, key));
}

std::optional<std::string> EncryptedLocalFile::Read(const std::string& path, std::string_view key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return Channel::Current().decryptedString(path, text.str(), key);
}

std::optional<json::Json> EncryptedLocalFile::ReadJson(const std::string& path,
                                                       std::string_view key) {
    std::optional<std::string> text = Read(path, key);
    // An empty text is no value here, because the parser would throw on it; Read itself returns it
    // as is.
    if (!text || text->empty()) return std::nullopt;
    return json::Json::parse(*text);
}

bool EncryptedLocalFile::Exists(const std::string& path) {
    // With an error_code, a path that cannot be examined gives false instead of an exception.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace pelorim
