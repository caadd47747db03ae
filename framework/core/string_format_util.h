// StringFormatUtil: composite formatting ("{0}", "{1:F2}") with a null check on the format and on
// an argument array, for texts that may come from outside.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format.h"

namespace pelorim {

// A format text that may be missing (a null C string).
class FormatText {
  public:
    FormatText(const char* text) {
        if (text) text_ = text;
    }
    FormatText(std::string_view text) : text_(text) {}
    FormatText(const std::string& text) : text_(text) {}
    const std::optional<std::string_view>& text() const { return text_; }

  private:
    std::optional<std::string_view> text_;
};

class StringFormatUtil {
  public:
    using Arg = engine::FormatArg;
    // Each throws engine::FormatError: "Format is invalid." for a missing or malformed format,
    // "Args is invalid." for a placeholder without an argument or a missing argument array.
    static std::string Format(FormatText format, Arg arg0);
    static std::string Format(FormatText format, Arg arg0, Arg arg1);
    static std::string Format(FormatText format, Arg arg0, Arg arg1, Arg arg2);
    static std::string Format(FormatText format, const std::vector<Arg>* args);
};

}  // namespace pelorim
