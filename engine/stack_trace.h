// Stack trace texts: the current call stack as the engine's log attaches it to warnings and
// errors, and the source frame of a caller.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>

namespace engine {

// The current call stack, innermost frame first, one frame a line ("at <symbol>"), leaving out
// this function and the `skip` frames above it. Symbol names are demangled where the binary
// exports them; other frames show their module and offset.
std::string CurrentStackTrace(int skip = 0);

// One source frame: where a call was written.
struct StackFrame {
    std::string file;      // empty when unknown
    std::string function;  // the function's name as the compiler writes it
    uint32_t line = 0;     // 0 when unknown
    uint32_t column = 0;   // 0 when unknown

    // "function (at file:line:column)".
    std::string ToString() const;
    // The frame of the code that calls the function taking this as its default argument.
    static StackFrame Of(std::source_location where = std::source_location::current());
};

}  // namespace engine
