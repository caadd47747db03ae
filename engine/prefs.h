// The key-value preference store: ints, floats and strings under string keys, kept in one file.
// Changes are written at the end of the frame in which they happen (and on Save and shutdown),
// through a temporary file and a rename, so a crash never leaves a half-written store.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace engine {

class PrefsStore {
  public:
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
    using Value = std::variant<int, float, std::string>;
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
