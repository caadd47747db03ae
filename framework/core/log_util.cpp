#include "framework/core/log_util.h"

#include "engine/debug.h"
#include "engine/engine.h"
#include "framework/core/engine_state.h"

namespace pelorim {

namespace {
struct SerializerKey {};
LogUtil::SerializeFunction& Serializer() {
    return EngineSlot<SerializerKey, LogUtil::SerializeFunction>();
}
// The switch without an engine (tests of plain helpers).
struct DetachedSwitch {
    bool on = true;
};
}  // namespace

// The switch lives in the engine (readable from any thread), so each engine starts with logging on.
bool LogUtil::IsEnableLog() {
    if (engine::Engine* eng = engine::Engine::Current()) return eng->logEnabled();
    return DetachedState::Get<DetachedSwitch>().on;
}

void LogUtil::EnableLog(bool on, SerializeFunction serializer) {
    if (engine::Engine* eng = engine::Engine::Current())
        eng->SetLogEnabled(on);
    else
        DetachedState::Get<DetachedSwitch>().on = on;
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
