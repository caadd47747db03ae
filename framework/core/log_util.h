// LogUtil: the one door through which the program writes log lines. Ordinary lines can be
// switched off; warnings and errors always pass. Every line is "[Tag]" followed by the text.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format.h"

namespace engine {
class Object;
}

namespace pelorim {

using engine::FormatArg;

class LogUtil {
  public:
    using SerializeFunction = std::function<std::string(const nlohmann::ordered_json&)>;

    static bool IsEnableLog();
    static void EnableLog(bool on, SerializeFunction serializer);
    static const SerializeFunction& SerializeFunc();

    static void Log(std::string_view message, const engine::Object* context = nullptr);
    template <class... Args>
    static void LogFormat(std::string_view format, Args&&... args) {
        if (!IsEnableLog()) return;
        WriteFormat(Level::Info, format, {FormatArg(std::forward<Args>(args))...});
    }
    // Writes the prefix, a line break, then the object as compact JSON.
    template <class T>
    static void LogObject(std::string_view prefix, const T& obj) {
        if (!IsEnableLog()) return;
        nlohmann::ordered_json j = obj;
        LogObjectJson(prefix, j);
    }
    static void LogObjectJson(std::string_view prefix, const nlohmann::ordered_json& j);

    static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
    template <class... Args>
    static void LogWarningFormat(std::string_view format, Args&&... args) {
        WriteFormat(Level::Warning, format, {FormatArg(std::forward<Args>(args))...});
    }
    static void LogError(std::string_view message, const engine::Object* context = nullptr);
    template <class... Args>
    static void LogErrorFormat(std::string_view format, Args&&... args) {
        WriteFormat(Level::Error, format, {FormatArg(std::forward<Args>(args))...});
    }

  private:
    enum class Level { Info, Warning, Error };
    static void WriteFormat(Level level, std::string_view format,
                            const std::vector<FormatArg>& args);
};

// One-line texts of collections for log output: "{1, 2, 3}", "{a:1}", "null".
namespace CollectionStringExtensions {
template <class T>
std::string ToString(const std::vector<T>* list) {
    if (!list) return "null";
    std::string s = "{";
    for (size_t i = 0; i < list->size(); ++i)
        s += (i ? ", " : "") + FormatArg((*list)[i]).ToString();
    return s + "}";
}
template <class T>
std::string ToString(const std::vector<T>& list) {
    return ToString(&list);
}
template <class M>
requires requires(M m) {
    m.begin()->first;
    m.begin()->second;
}
std::string ToString(const M* map) {
    if (!map) return "null";
    std::string s = "{";
    bool first = true;
    for (auto& [k, v] : *map) {
        s += (first ? "" : ", ") + FormatArg(k).ToString() + ":" + FormatArg(v).ToString();
        first = false;
    }
    return s + "}";
}
template <class K, class V>
std::string ToString(const std::map<K, V>& map) {
    return ToString(&map);
}
}  // namespace CollectionStringExtensions

}  // namespace pelorim
