/*
 * Turns the raw return addresses of the current call stack into readable lines, and formats a
 * single source location as text. The trace captures at most a fixed number of frames, has them
 * rendered as symbol strings, and demangles each one where possible.
 */
#include "engine/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace engine {

namespace {
constexpr int kMaxFrames = 64;

// "module(mangled+0x1f) [0x...]" becomes the demangled name when there is one.
std::string Describe(const char* symbol) {
    std::string_view text(symbol);
    const size_t open = text.find('(');
    // Searching from the parenthesis skips a plus sign in the module name, as in "libstdc++.so(".
    const size_t plus = text.find('+', open == std::string_view::npos ? 0 : open);
    // "app(_Z3foov+0x1f)" yields "_Z3foov" and then "foo()". With "app(+0x1f)" nothing lies
    // between the two marks, so the whole text is returned.
    if (open != std::string_view::npos && plus != std::string_view::npos && plus > open + 1) {
        std::string mangled(text.substr(open + 1, plus - open - 1));
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
        if (status == 0 && demangled) return demangled.get();
        // A name that does not demangle, such as a plain C function's, is shown unchanged.
        return mangled;
    }
    return std::string(text);
}
}  // namespace

std::string CurrentStackTrace(int skip) {
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // The strings share one malloc block with the array, so a single free releases everything.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string out;
    if (!symbols) return out;
    // Frame 0 is this function itself; a negative skip counts as 0.
    for (int i = 1 + (skip > 0 ? skip : 0); i < count; ++i) {
        out += "at ";
        out += Describe(symbols.get()[i]);
        out += '\n';
    }
    return out;
}

std::string StackFrame::ToString() const {
    return function + " (at " + file + ":" + std::to_string(line) + ":" + std::to_string(column) +
           ")";
}

StackFrame StackFrame::Of(SourceLocation where) {
    return StackFrame{where.file_name() ? where.file_name() : "",
                      where.function_name() ? where.function_name() : "", where.line(),
                      where.column()};
}

}  // namespace engine
