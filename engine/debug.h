// The engine's log: levels, a console echo, and callbacks that receive every line.
// Lines may come from any thread; callbacks are called on the writing thread, outside the lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);  // "Error", "Assert", "Warning", "Log", "Exception"

class Debug {
  public:
    using Callback = std::function<void(const std::string& condition, const std::string& stackTrace,
                                        LogType type)>;

    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(std::string_view message, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    // Adds a callback; returns an id for RemoveLogCallback.
    static int AddLogCallback(Callback cb);
    static void RemoveLogCallback(int id);

    // Echo of lines to standard error (on by default; tests switch it off).
    static void SetConsoleEcho(bool on);
    static bool ConsoleEcho();
};

}  // namespace engine
