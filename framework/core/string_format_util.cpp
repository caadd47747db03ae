/*
 * Checks that the format, and the argument array where one is passed, is present, then leaves the
 * formatting to engine::FormatV.
 */
#include "framework/core/string_format_util.h"

namespace pelorim {

namespace {

// The returned view points into the caller's text, which must outlive the formatting.
std::string_view Checked(const FormatText& format) {
    if (!format.text()) throw engine::FormatError("Format is invalid.");
    return *format.text();
}

}  // namespace

std::string StringFormatUtil::Format(FormatText format, Arg arg0) {
    return engine::FormatV(Checked(format), {std::move(arg0)});
}

std::string StringFormatUtil::Format(FormatText format, Arg arg0, Arg arg1) {
    return engine::FormatV(Checked(format), {std::move(arg0), std::move(arg1)});
}

std::string StringFormatUtil::Format(FormatText format, Arg arg0, Arg arg1, Arg arg2) {
    return engine::FormatV(Checked(format), {std::move(arg0), std::move(arg1), std::move(arg2)});
}

// The format is checked first, so when both are missing the error names the format.
std::string StringFormatUtil::Format(FormatText format, const std::vector<Arg>* args) {
    std::string_view text = Checked(format);
    if (!args) throw engine::FormatError("Args is invalid.");
    return engine::FormatV(text, *args);
}

}  // namespace pelorim
