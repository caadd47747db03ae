// DebugUtil: stack traces into the log, texts to the system clipboard, and one-line texts of
// lists and tables, for developers while debugging.
#pragma once

#include <string>
#include <vector>

#include "engine/stack_trace.h"
#include "framework/core/log_util.h"

namespace pelorim {

struct DebugUtil {
    // Logs "[DebugUtil]ExtractStackTrace:\n<the current call stack>\nEND".
    static void PrintStackTrace();
    // Logs "[DebugUtil]CurrStackTrace:\n<the caller's frame: its text, file, method, line and
    // column>\nEND".
    static void PrintCurrStackTrace(
        engine::SourceLocation caller = engine::SourceLocation::current());
    // The text of PrintCurrStackTrace for a frame.
    static std::string DescribeFrame(engine::SourceLocation caller);
    static void CopyToClipboard(const std::string& text);

    // "null" for no list, else "{" + the elements' texts joined by ", " + "}".
    template <class T>
    static std::string ToString(const std::vector<T>* list) {
        return CollectionStringExtensions::ToString(list);
    }
    template <class T>
    static std::string ToString(const std::vector<T>& list) {
        return CollectionStringExtensions::ToString(&list);
    }
    // "null" for no table, else "{" + key:value entries joined by ", " + "}", in the table's order.
    template <class M>
    requires requires(M m) {
        m.begin()->first;
        m.begin()->second;
    }
    static std::string ToString(const M* map) { return CollectionStringExtensions::ToString(map); }
    template <class M>
    requires requires(M m) {
        m.begin()->first;
        m.begin()->second;
    }
    static std::string ToString(const M& map) { return CollectionStringExtensions::ToString(&map); }
};

}  // namespace pelorim
