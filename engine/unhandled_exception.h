// The process-wide notice of an exception that nothing caught: raised by the frame loop when an
// exception escapes a component hook, a frame hook or an end-of-frame call (the frame goes on),
// and by the terminate handler just before the process ends. Listeners may run on any thread.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace engine {

struct UnhandledExceptionEventArgs {
    // The exception; null when the run time has none to give (a terminate without one).
    std::exception_ptr exception;
    // Whether the process ends after the notice.
    bool isTerminating = false;
    // Where it escaped, e.g. "Player.Update" or "a frame hook".
    std::string source;
    // The call stack where it was caught.
    std::string stackTrace;
};

class UnhandledException {
  public:
    using Callback = std::function<void(const UnhandledExceptionEventArgs&)>;

    static int AddCallback(Callback cb);
    static void RemoveCallback(int id);
    // Tells every listener; a listener that throws is skipped.
    static void Raise(const UnhandledExceptionEventArgs& args);
    // Raises for the exception being handled now (call inside a catch block), not terminating.
    static void RaiseCurrent(const std::string& source);

    // Installs, once per process, a terminate handler that raises the notice with the current
    // exception (if any) and isTerminating, then aborts.
    static void InstallTerminateHandler();

    // Texts of an exception: its message (what()), its type's name, and the full text
    // "type: message". A value that is not a std::exception gives "unknown exception".
    static std::string MessageOf(const std::exception_ptr& e);
    static std::string TypeNameOf(const std::exception_ptr& e);
    static std::string FullTextOf(const std::exception_ptr& e);
};

}  // namespace engine
