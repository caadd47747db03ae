#include "framework/kernel/log_util.h"

#include <atomic>

#include "engine/debug.h"

namespace pelorim {

namespace {
std::atomic<bool> g_enabled{true};
LogUtil::SerializeFunction& Serializer() {
    static LogUtil::SerializeFunction f;
    return f;
}
}  // namespace

bool LogUtil::IsEnableLog() {
    return g_enabled.load(std::memory_order_relaxed);
}

void LogUtil::EnableLog(bool on, SerializeFunction serializer) {
    g_enabled = on;
    Serializer() = std::move(serializer);
}

const LogUtil::SerializeFunction& LogUtil::SerializeFunc() {
    return Serializer();
}

void LogUtil::Log(std::string_view message, const engine::Object* context) {
    if (!IsEnableLog()) return;
    engine::Debug::Log(message, context);
}

void LogUtil::LogObjectJson(std::string_view prefix, const nlohmann::ordered_json& j) {
    if (!IsEnableLog()) return;
    // Before a serializer is installed the object is still written, as compact JSON.
    std::string text = Serializer() ? Serializer()(j) : j.dump();
    LogFormat("{0}\n{1}", prefix, text);
}

void LogUtil::LogWarning(std::string_view message, const engine::Object* context) {
    engine::Debug::LogWarning(message, context);
}

void LogUtil::LogError(std::string_view message, const engine::Object* context) {
    engine::Debug::LogError(message, context);
}

void LogUtil::WriteFormat(Level level, std::string_view format,
                          const std::vector<FormatArg>& args) {
    std::string text = engine::FormatV(format, args);
    switch (level) {
        case Level::Info:
            engine::Debug::Log(text);
            break;
        case Level::Warning:
            engine::Debug::LogWarning(text);
            break;
        case Level::Error:
            engine::Debug::LogError(text);
            break;
    }
}

}  // namespace pelorim

#include "framework/kernel/static_state.h"

namespace pelorim {
namespace {
// Each run starts with logging on and no serializer installed.
const bool g_resetRegistered =
    (StaticState::OnReset([] { LogUtil::EnableLog(true, nullptr); }), true);
}  // namespace
}  // namespace pelorim
