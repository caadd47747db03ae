/*
 * Formats and joins text in buffers that are kept between calls. Format of SharedBufferFormatUtil
 * hands out a view of its buffer, GetBuilder a reference, and StringBuilderUtil's Format and
 * Concat return copies.
 */
#include "framework/core/shared_text_builders.h"

namespace pelorim {

namespace {
struct SharedBuffer {
    std::string chars = std::string(SharedBufferFormatUtil::Capacity, ' ');
    size_t length = 0;
};
SharedBuffer g_shared;
std::string g_first;
std::string g_second;
}  // namespace

std::string_view SharedBufferFormatUtil::Format(const char* format,
                                                const std::vector<engine::FormatArg>* args) {
    // A null argument gives an empty view and leaves the previous text and length in place.
    if (!format || !args) return {};
    std::string text = engine::FormatV(format, *args);
    // The view covers the padded buffer, not just the text: for "abc" it is Capacity characters
    // long and Length() is 3. Longer text makes the buffer grow to fit.
    g_shared.chars.assign(std::max(Capacity, text.size()), ' ');
    g_shared.chars.replace(0, text.size(), text);
    g_shared.length = text.size();
    return g_shared.chars;
}

std::string_view SharedBufferFormatUtil::Current() {
    return g_shared.chars;
}

void SharedBufferFormatUtil::Clear() {
    // Resets the length alone; Current() still shows the old characters.
    g_shared.length = 0;
}

size_t SharedBufferFormatUtil::Length() {
    return g_shared.length;
}

std::string StringBuilderUtil::Format(std::string_view format,
                                      const std::vector<engine::FormatArg>& args) {
    g_first.clear();
    g_first += engine::FormatV(format, args);
    return g_first;
}

std::string StringBuilderUtil::Concat(std::string_view a, std::string_view b) {
    g_first.clear();
    g_first.append(a).append(b);
    return g_first;
}

std::string StringBuilderUtil::Concat(std::string_view a, std::string_view b, std::string_view c) {
    g_first.clear();
    g_first.append(a).append(b).append(c);
    return g_first;
}

std::string& StringBuilderUtil::GetBuilder() {
    // Its own string, so Format and Concat leave it untouched, but the next GetBuilder call
    // empties it for earlier holders too.
    g_second.clear();
    return g_second;
}

}  // namespace pelorim
