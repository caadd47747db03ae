// Composite formatting with numbered placeholders: "{0}", "{1,5}", "{0:F2}", "{{" and "}}".
// A malformed format text throws FormatError("Format is invalid."); a placeholder whose index
// has no argument throws FormatError("Args is invalid.").
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One formatting argument. Floats keep their precision so that their text is the shortest one
// that reads back the same value ("0.1", not "0.100000001").
class FormatArg {
  public:
    using Value = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string>;

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : value_(v) {}
    FormatArg(char v) : value_(std::string(1, v)) {}
    template <class T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, bool> &&
             !std::is_same_v<T, char>) FormatArg(T v)
        : value_(static_cast<int64_t>(v)) {}
    template <class T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
        FormatArg(T v)
        : value_(static_cast<uint64_t>(v)) {}
    template <class T>
    requires std::is_enum_v<T> FormatArg(T v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(float v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(const char* v) : value_(v ? std::string(v) : std::string()) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const std::string& v) : value_(v) {}
    FormatArg(std::string&& v) : value_(std::move(v)) {}

    const Value& value() const { return value_; }
    // The argument's text under a format specifier such as "F2", "D3", "N0", "X" (empty: default).
    std::string ToString(std::string_view specifier = {}) const;

  private:
    Value value_;
};

std::string FormatV(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
std::string Format(std::string_view format, Args&&... args) {
    return FormatV(format, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

// Default text of single values, as the formatting above writes them.
std::string ToText(bool v);    // "True" / "False"
std::string ToText(float v);   // shortest round-trip
std::string ToText(double v);  // shortest round-trip

}  // namespace engine
