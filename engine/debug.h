// The engine's log: levels, a console echo, and two kinds of callbacks that receive every line.
// Lines may come from any thread. Threaded callbacks are called on the writing thread, outside
// the lock; main-thread callbacks get the lines queued and delivered in the next frame, on the
// engine's thread, oldest first. Warnings, errors, asserts and exceptions carry the stack trace
// of the writing call while any callback listens; plain lines carry none.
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

    // Adds a threaded callback; returns an id for RemoveLogCallback.
    static int AddLogCallback(Callback cb);
    static void RemoveLogCallback(int id);
    // Adds a main-thread callback; returns an id for RemoveMainThreadLogCallback. Lines written
    // while none is registered are not queued.
    static int AddMainThreadLogCallback(Callback cb);
    static void RemoveMainThreadLogCallback(int id);
    // The frame loop's step: hands the queued lines to the main-thread callbacks. Lines written
    // by those callbacks wait for the next delivery.
    static void DeliverMainThreadLogs();

    // Echo of lines to standard error (on by default; tests switch it off).
    static void SetConsoleEcho(bool on);
    static bool ConsoleEcho();
};

}  // namespace engine
