/*
 * Parses INI text into sections and entries held in memory, lets callers query and edit them, and
 * writes them back as text. LoadFile reads bytes for LoadBytes, which passes them to Parse.
 * Parsing and editing both store through SetValue, so a repeated key overwrites the earlier value
 * and keeps its place. Edits stay in memory: the path isn't remembered, and saving the result of
 * ToText is up to the caller.
 */
#include "framework/core/ini_file.h"

#include <fstream>
#include <sstream>

namespace pelorim {

namespace {
std::string_view TrimBlanks(std::string_view s) {
    // Parse splits lines at the line feed only, so CRLF text leaves a carriage return on each line
    // for this to remove.
    const char* blanks = " \t\r";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}
bool StartsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}
}  // namespace

void IniEntry::Set(const std::optional<std::string>& value,
                   const std::optional<std::string>& comment) {
    // An empty string is a real value and clears the field; only nullopt keeps it.
    if (value) Value = *value;
    if (comment) Comment = *comment;
}

void IniSection::Set(const std::string& key, const std::optional<std::string>& value,
                     const std::optional<std::string>& comment) {
    if (IniEntry* e = Get(key)) {
        e->Set(value, comment);
        return;
    }
    entries_.emplace_back(key, IniEntry{value.value_or(""), comment.value_or("")});
}

IniEntry* IniSection::Get(const std::string& key) {
    // The returned pointer goes into the vector, so adding or removing an entry can invalidate it.
    for (auto& [k, e] : entries_)
        if (k == key) return &e;
    return nullptr;
}

const IniEntry* IniSection::Get(const std::string& key) const {
    return const_cast<IniSection*>(this)->Get(key);
}

void IniSection::Remove(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == key) {
            entries_.erase(it);
            return;
        }
}

void IniFile::LoadBytes(const std::vector<uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Left in, the byte order mark would hide a "[" or a comment sign at the start of the first
    // line.
    if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    Parse(text);
}

void IniFile::LoadFile(const std::filesystem::path& file) {
    // Opening for output truncates, so only a missing file is opened this way.
    if (!std::filesystem::exists(file)) std::ofstream(file, std::ios::binary).close();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw IniFileError("cannot read " + file.generic_string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    LoadBytes(bytes);
}

void IniFile::Parse(std::string_view text) {
    sections_.clear();
    try {
        std::string section;
        std::string comment;
        int number = 0;
        size_t start = 0;
        // The last line ends the loop by setting start past the size. Two lines "a=1" and "b=2"
        // with one line feed between them have size 7; they start at 0 and 4, and then start is 8.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            std::string_view raw = text.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            start = end == std::string_view::npos ? text.size() + 1 : end + 1;
            // Blank and comment lines count too, so the number in an error matches the text.
            ++number;
            std::string_view line = TrimBlanks(raw);
            if (line.empty()) continue;
            if (StartsWith(line, "//") || StartsWith(line, "#") || StartsWith(line, ";")) {
                comment = std::string(line);
            } else if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
                // A header alone stores nothing; the section appears with its first entry.
                section = std::string(line.substr(1, line.size() - 2));
            } else {
                size_t eq = line.find('=');
                if (eq == std::string_view::npos)
                    throw IniFileError(
                        std::to_string(number) +
                        " 行填写错误, 注释使用 # ; //  数据格式为 key=value, 不支持回车");
                SetValue(section, std::string(TrimBlanks(line.substr(0, eq))),
                         std::string(TrimBlanks(line.substr(eq + 1))), comment);
            }
        }
    } catch (const std::exception& e) {
        throw IniFileError(std::string("initialize is error : ") + e.what());
    }
}

const IniSection* IniFile::GetSection(const std::string& name) const {
    auto it = sections_.find(name);
    return it == sections_.end() ? nullptr : &it->second;
}

std::optional<std::string> IniFile::GetValue(const std::string& section,
                                             const std::string& key) const {
    // A key with an empty value gives an empty string, not nullopt, so HasKey still finds it.
    const IniEntry* e = GetEntry(section, key);
    return e ? std::optional<std::string>(e->Value) : std::nullopt;
}

const IniEntry* IniFile::GetEntry(const std::string& section, const std::string& key) const {
    const IniSection* s = GetSection(section);
    return s ? s->Get(key) : nullptr;
}

void IniFile::SetValue(const std::string& section, const std::string& key,
                       const std::optional<std::string>& value,
                       const std::optional<std::string>& comment) {
    // The name is passed twice, as the map key and as IniSection's constructor argument; an
    // existing section isn't replaced.
    auto it = sections_.try_emplace(section, section).first;
    it->second.Set(key, value, comment);
}

void IniFile::RemoveKey(const std::string& section, const std::string& key) {
    auto it = sections_.find(section);
    // Removing the last key keeps the section, and ToText still writes the header of a named one.
    if (it != sections_.end()) it->second.Remove(key);
}

void IniFile::RemoveSection(const std::string& section) {
    sections_.erase(section);
}

std::string IniFile::ToText() const {
    std::ostringstream out;
    // The map sorts the empty name first, which keeps headerless entries from landing under
    // another section's header.
    for (const auto& [name, section] : sections_) {
        if (!name.empty()) out << "[" << name << "]\n";
        for (const auto& [key, entry] : section.Entries()) {
            if (!entry.Comment.empty()) out << entry.Comment << "\n";
            out << key << "=" << entry.Value << "\n";
        }
    }
    return out.str();
}

}  // namespace pelorim
