#include "engine/unhandled_exception.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "engine/stack_trace.h"

namespace engine {

namespace {
std::mutex& HandlerMutex() {
    static std::mutex m;
    return m;
}
std::map<int, UnhandledException::Callback>& Handlers() {
    static std::map<int, UnhandledException::Callback> c;
    return c;
}
int g_nextHandlerId = 1;

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

[[noreturn]] void OnTerminate() {
    UnhandledExceptionEventArgs args;
    args.exception = std::current_exception();
    args.isTerminating = true;
    args.source = "terminate";
    args.stackTrace = CurrentStackTrace(1);
    UnhandledException::Raise(args);
    // What the default handler would have said, so a crash still shows its cause.
    std::fprintf(stderr, "terminate called: %s\n",
                 args.exception ? UnhandledException::FullTextOf(args.exception).c_str()
                                : "without an active exception");
    std::abort();
}
}  // namespace

int UnhandledException::AddCallback(Callback cb) {
    std::lock_guard lock(HandlerMutex());
    const int id = g_nextHandlerId++;
    Handlers()[id] = std::move(cb);
    return id;
}

void UnhandledException::RemoveCallback(int id) {
    std::lock_guard lock(HandlerMutex());
    Handlers().erase(id);
}

void UnhandledException::Raise(const UnhandledExceptionEventArgs& args) {
    std::vector<Callback> copy;
    {
        std::lock_guard lock(HandlerMutex());
        for (auto& [id, cb] : Handlers()) copy.push_back(cb);
    }
    for (auto& cb : copy) {
        try {
            cb(args);
        } catch (...) {
        }
    }
}

void UnhandledException::RaiseCurrent(const std::string& source) {
    {
        std::lock_guard lock(HandlerMutex());
        if (Handlers().empty()) return;
    }
    Raise({std::current_exception(), false, source, CurrentStackTrace(1)});
}

void UnhandledException::InstallTerminateHandler() {
    static std::once_flag once;
    std::call_once(once, [] { std::set_terminate(OnTerminate); });
}

std::string UnhandledException::MessageOf(const std::exception_ptr& e) {
    if (!e) return std::string();
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

std::string UnhandledException::TypeNameOf(const std::exception_ptr& e) {
    if (!e) return std::string();
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return Demangle(typeid(ex).name());
    } catch (...) {
        return "unknown exception";
    }
}

std::string UnhandledException::FullTextOf(const std::exception_ptr& e) {
    if (!e) return std::string();
    const std::string type = TypeNameOf(e);
    const std::string message = MessageOf(e);
    return message == type ? type : type + ": " + message;
}

}  // namespace engine
