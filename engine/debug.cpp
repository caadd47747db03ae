/*
 * Sends each log line to the console and to registered callbacks. Write is the common path: it
 * echoes the line, calls the threaded callbacks at once and queues the line if a main-thread
 * callback exists; DeliverMainThreadLogs later empties that queue. One mutex guards both callback
 * maps and the queue, and another guards the console. Callbacks run from copies with neither lock
 * held, so they may log, add or remove callbacks themselves.
 */
#include "engine/debug.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "engine/stack_trace.h"

namespace engine {

namespace {
// The shared containers are function-local statics, built on first use, so logging also works
// while other static objects are still being constructed.
std::mutex& CallbackMutex() {
    static std::mutex m;
    return m;
}
std::map<int, Debug::Callback>& Callbacks() {
    static std::map<int, Debug::Callback> c;
    return c;
}
std::map<int, Debug::Callback>& MainThreadCallbacks() {
    static std::map<int, Debug::Callback> c;
    return c;
}
struct QueuedLine {
    std::string message, stackTrace;
    LogType type;
};
std::deque<QueuedLine>& MainThreadQueue() {
    static std::deque<QueuedLine> q;
    return q;
}
// Both kinds of callback draw from this counter, so an id given to the wrong remove function
// matches nothing there.
std::atomic<int> g_nextId{1};
std::atomic<bool> g_echo{true};
// Separate from the callback mutex, so slow console output does not hold up registration or
// delivery.
std::mutex g_consoleMutex;
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view m, const Object* c) {
    Write(LogType::Log, m, c);
}
void Debug::LogWarning(std::string_view m, const Object* c) {
    Write(LogType::Warning, m, c);
}
void Debug::LogError(std::string_view m, const Object* c) {
    Write(LogType::Error, m, c);
}
void Debug::LogException(std::string_view m, const Object* c) {
    Write(LogType::Exception, m, c);
}

void Debug::Write(LogType type, std::string_view message, const Object*) {
    std::string text(message);
    if (g_echo.load()) {
        std::lock_guard lock(g_consoleMutex);
        // Errors, asserts and exceptions share the "[E] " prefix.
        const char* prefix = type == LogType::Log ? "" : type == LogType::Warning ? "[W] " : "[E] ";
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    }
    std::vector<Callback> copy;
    bool queue = false;
    {
        std::lock_guard lock(CallbackMutex());
        // Copying under the lock means a callback removed by another thread just after this may
        // still receive the current line. The map is ordered by id, so callbacks run in the order
        // they were added.
        for (auto& [id, cb] : Callbacks()) copy.push_back(cb);
        queue = !MainThreadCallbacks().empty();
    }
    // Without listeners the line ends at the console, which saves capturing a stack trace.
    if (copy.empty() && !queue) return;
    // Skips this function's own frame.
    const std::string stack = type == LogType::Log ? std::string() : CurrentStackTrace(1);
    if (queue) {
        std::lock_guard lock(CallbackMutex());
        MainThreadQueue().push_back({text, stack, type});
    }
    for (auto& cb : copy) cb(text, stack, type);
}

int Debug::AddMainThreadLogCallback(Callback cb) {
    std::lock_guard lock(CallbackMutex());
    int id = g_nextId++;
    MainThreadCallbacks()[id] = std::move(cb);
    return id;
}

void Debug::RemoveMainThreadLogCallback(int id) {
    std::lock_guard lock(CallbackMutex());
    MainThreadCallbacks().erase(id);
    // With the last listener gone nobody is left to receive the waiting lines, and a listener
    // added later should not get them.
    if (MainThreadCallbacks().empty()) MainThreadQueue().clear();
}

void Debug::DeliverMainThreadLogs() {
    std::deque<QueuedLine> lines;
    std::vector<Callback> copy;
    {
        std::lock_guard lock(CallbackMutex());
        if (MainThreadQueue().empty()) return;
        // Takes the whole queue in one step; a line logged during delivery goes into the now empty
        // queue, so a callback that logs cannot keep this loop running.
        lines.swap(MainThreadQueue());
        for (auto& [id, cb] : MainThreadCallbacks()) copy.push_back(cb);
    }
    for (auto& line : lines)
        for (auto& cb : copy) {
            try {
                cb(line.message, line.stackTrace, line.type);
            } catch (...) {
                // A failing listener loses its line; the frame and the other listeners go on.
            }
        }
}

int Debug::AddLogCallback(Callback cb) {
    std::lock_guard lock(CallbackMutex());
    int id = g_nextId++;
    Callbacks()[id] = std::move(cb);
    return id;
}

void Debug::RemoveLogCallback(int id) {
    std::lock_guard lock(CallbackMutex());
    Callbacks().erase(id);
}

void Debug::SetConsoleEcho(bool on) {
    g_echo = on;
}
bool Debug::ConsoleEcho() {
    return g_echo.load();
}

}  // namespace engine
