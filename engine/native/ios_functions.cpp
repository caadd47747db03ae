#include "engine/native/ios_functions.h"

#include "engine/engine.h"

namespace engine::native {

NotImplementedError::NotImplementedError(std::string_view function)
    : NativeError("native function " + std::string(function) +
                  " is not implemented in this build") {}

IosFunctionTable::IosFunctionTable(Engine&) {}

IosFunctionTable& IosFunctionTable::Get() {
    return Engine::Get().Service<IosFunctionTable>();
}

void IosFunctionTable::Define(std::string name, IosFunction fn) {
    std::lock_guard lock(mutex_);
    functions_[std::move(name)] = std::move(fn);
}

void IosFunctionTable::Answer(std::string name, NativeValue answer) {
    Define(std::move(name), [answer](const std::vector<NativeValue>&) { return answer; });
}

void IosFunctionTable::Remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (auto it = functions_.find(name); it != functions_.end()) functions_.erase(it);
}

bool IosFunctionTable::Has(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return functions_.find(name) != functions_.end();
}

NativeValue IosFunctionTable::Invoke(std::string_view name, std::vector<NativeValue> args) {
    IosFunction fn;
    {
        std::lock_guard lock(mutex_);
        if (auto it = functions_.find(name); it != functions_.end()) fn = it->second;
        calls_.push_back({std::string(name), args, static_cast<bool>(fn)});
    }
    if (!fn) throw NotImplementedError(name);
    return fn(args);
}

std::vector<IosCall> IosFunctionTable::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<IosCall> IosFunctionTable::CallsTo(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<IosCall> out;
    for (const auto& c : calls_)
        if (c.function == name) out.push_back(c);
    return out;
}

void IosFunctionTable::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace engine::native
