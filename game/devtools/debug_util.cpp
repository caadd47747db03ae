/*
 * Small debugging helpers that log a stack trace or a single call site between a heading and an
 * END line, and copy text to the system clipboard.
 */
#include "game/devtools/debug_util.h"

#include "engine/application.h"
#include "engine/format.h"
#include "engine/stack_trace.h"

namespace pelorim {

void DebugUtil::PrintStackTrace() {
    LogUtil::LogFormat("[DebugUtil]ExtractStackTrace:\n{0}\nEND", engine::CurrentStackTrace(1));
}

// Builds the frame from the location passed in rather than by walking the stack, so the result
// describes `caller` itself.
std::string DebugUtil::DescribeFrame(engine::SourceLocation caller) {
    const engine::StackFrame frame = engine::StackFrame::Of(caller);
    return engine::Format("当前堆栈跟踪级别:{0}\n", frame.ToString()) +
           engine::Format("文件:{0}\n", frame.file) + engine::Format("方法:{0}\n", frame.function) +
           engine::Format("行号:{0}\n", frame.line) + engine::Format("列号:{0}", frame.column);
}

void DebugUtil::PrintCurrStackTrace(engine::SourceLocation caller) {
    LogUtil::LogFormat("[DebugUtil]CurrStackTrace:\n{0}\nEND", DescribeFrame(caller));
}

void DebugUtil::CopyToClipboard(const std::string& text) {
    engine::Application::set_systemCopyBuffer(text);
}

}  // namespace pelorim
