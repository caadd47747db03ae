// The key-value preference store: ints, floats and strings under string keys, kept in one file.
// Changes are written at the end of the frame in which they happen (and on Save and shutdown),
// through a temporary file and a rename, so a crash never leaves a half-written store. An entry of
// the file that does not hold a value of its stated type is skipped with a warning naming its key;
// the others are kept.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PrefsStore {
  public:
    using Value = std::variant<int, float, std::string>;
    // The entries read from a store file's text.
    struct Parsed {
        bool readable = false;  // false: not a JSON object, nothing kept
        std::map<std::string, Value> values;
        std::vector<std::string> skippedKeys;  // entries of a wrong shape or type, in file order
    };
    [[nodiscard]] static Parsed Parse(std::string_view text);

    explicit PrefsStore(std::filesystem::path file);

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes pending changes now.
    void Save();
    bool dirty() const;
    const std::filesystem::path& file() const { return file_; }

  private:
    void Load();
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    mutable std::mutex mutex_;
};

// Static access to the current engine's store.
struct PlayerPrefs {
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

}  // namespace engine
