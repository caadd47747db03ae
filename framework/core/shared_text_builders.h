// Shared text builders for formatting without new buffers: a fixed 2,048-character buffer whose
// text is handed out as a view, and two builders for formatting, joining and filling by callers.
// All are shared and main-thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/format.h"

namespace pelorim {

class SharedBufferFormatUtil {
  public:
    static constexpr size_t Capacity = 2048;

    // The formatted text followed by spaces up to the capacity, as a view of the shared buffer
    // that the next call changes; empty for a null format or arguments. A longer text grows the
    // buffer and is given whole.
    static std::string_view Format(const char* format, const std::vector<engine::FormatArg>* args);
    // The buffer as the last call left it.
    static std::string_view Current();
    // Empties the builder; the buffer keeps its characters until the next Format.
    static void Clear();
    // Characters the builder holds: the last formatted text's length, 0 after Clear.
    static size_t Length();
};

class StringBuilderUtil {
  public:
    static std::string Format(std::string_view format, const std::vector<engine::FormatArg>& args);
    static std::string Concat(std::string_view a, std::string_view b);
    static std::string Concat(std::string_view a, std::string_view b, std::string_view c);
    // The second shared builder, emptied.
    static std::string& GetBuilder();
    static bool StartsWithOrdinal(std::string_view text, std::string_view prefix) {
        return text.starts_with(prefix);
    }
    static bool EndsWithOrdinal(std::string_view text, std::string_view suffix) {
        return text.ends_with(suffix);
    }
    static bool EqualsOrdinal(std::string_view a, std::string_view b) { return a == b; }
};

}  // namespace pelorim
