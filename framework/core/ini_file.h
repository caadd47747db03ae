// An INI-style reader and writer: "[section]" headers, "key=value" entries (the first "=" splits),
// comment lines starting with "//", "#" or ";". Entries before any header belong to the section
// with the empty name. Text is UTF-8.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelorim {

class IniFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct IniEntry {
    std::string Value;
    // The comment line written before the entry.
    std::string Comment;
    // A missing argument changes nothing.
    void Set(const std::optional<std::string>& value, const std::optional<std::string>& comment);
};

class IniSection {
  public:
    explicit IniSection(std::string name = "") : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    void Set(const std::string& key, const std::optional<std::string>& value,
             const std::optional<std::string>& comment);
    IniEntry* Get(const std::string& key);
    const IniEntry* Get(const std::string& key) const;
    void Remove(const std::string& key);
    // Entries in insertion order.
    const std::vector<std::pair<std::string, IniEntry>>& Entries() const { return entries_; }

  private:
    std::string name_;
    std::vector<std::pair<std::string, IniEntry>> entries_;
};

class IniFile {
  public:
    IniFile() = default;
    explicit IniFile(std::string_view text) { Parse(text); }
    explicit IniFile(const char* text) { Parse(text); }
    explicit IniFile(const std::filesystem::path& file) { LoadFile(file); }
    explicit IniFile(const std::vector<uint8_t>& bytes) { LoadBytes(bytes); }

    void LoadBytes(const std::vector<uint8_t>& bytes);
    // Creates an empty file when none exists.
    void LoadFile(const std::filesystem::path& file);
    // Replaces every section. A line without "=" fails with
    // "initialize is error : <line number> 行填写错误, ...".
    void Parse(std::string_view text);

    const std::map<std::string, IniSection>& Sections() const { return sections_; }
    // The section with the empty name, or null.
    const IniSection* GetSection() const { return GetSection(""); }
    const IniSection* GetSection(const std::string& name) const;
    std::optional<std::string> GetValue(const std::string& key) const { return GetValue("", key); }
    std::optional<std::string> GetValue(const std::string& section, const std::string& key) const;
    const IniEntry* GetEntry(const std::string& key) const { return GetEntry("", key); }
    const IniEntry* GetEntry(const std::string& section, const std::string& key) const;
    bool HasKey(const std::string& key) const { return HasKey("", key); }
    bool HasKey(const std::string& section, const std::string& key) const {
        return GetValue(section, key).has_value();
    }
    // Creates the section and the entry when missing; a missing value or comment keeps the stored
    // one.
    void SetValue(const std::string& section, const std::string& key,
                  const std::optional<std::string>& value,
                  const std::optional<std::string>& comment = std::nullopt);
    void RemoveKey(const std::string& section, const std::string& key);
    void RemoveSection(const std::string& section);
    // Sections by name, the empty one first without a header; each entry's comment line (when
    // not empty) before "key=value".
    std::string ToText() const;

  private:
    std::map<std::string, IniSection> sections_;
};

}  // namespace pelorim
