// Stack trace texts: the current call stack as the engine's log attaches it to warnings and
// errors, and the source frame of a caller.
#pragma once

#include <cstdint>
#include <string>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace engine {

// Where a call was written, taken as a default argument. std::source_location where the standard
// library has it; clang 14 (the fuzz build) lacks the builtin libstdc++ 12 needs for it, so there
// the same four values come from the compiler builtins both compilers know.
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
  public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            uint32_t line = __builtin_LINE()) noexcept {
        SourceLocation where;
        where.file_ = file;
        where.function_ = function;
        where.line_ = line;
        return where;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr uint32_t line() const noexcept { return line_; }
    constexpr uint32_t column() const noexcept { return 0; }  // the builtins give no column

  private:
    const char* file_ = "";
    const char* function_ = "";
    uint32_t line_ = 0;
};
#endif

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
    static StackFrame Of(SourceLocation where = SourceLocation::current());
};

}  // namespace engine
