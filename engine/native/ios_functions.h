// The simulated iOS side: the app's native functions by name. A function exists only once a test
// (or a simulated native side) defines it; calling any other fails at once with a
// `NotImplementedError`, as the functions of the iOS code fail in every build they are not linked
// into.
//
//   auto& ios = engine::native::IosFunctionTable::Get();
//   ios.Answer("lang", "en-US");
//   auto lang = engine::native::IosFunctionTable::Call<std::string>("lang");
//
// Every call, also a failing one, is recorded with its arguments. Any thread may call; a
// function's body runs outside the table's lock.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/native_value.h"

namespace engine {
class Engine;
}

namespace engine::native {

class NotImplementedError : public NativeError {
  public:
    explicit NotImplementedError(std::string_view function);
};

struct IosCall {
    std::string function;
    std::vector<NativeValue> args;
    bool implemented = false;
};

using IosFunction = std::function<NativeValue(const std::vector<NativeValue>& args)>;

class IosFunctionTable {
  public:
    explicit IosFunctionTable(Engine& engine);
    IosFunctionTable(const IosFunctionTable&) = delete;
    IosFunctionTable& operator=(const IosFunctionTable&) = delete;

    static IosFunctionTable& Get();

    void Define(std::string name, IosFunction fn);
    // A function with a fixed answer (null for a function without a result).
    void Answer(std::string name, NativeValue answer);
    void Remove(std::string_view name);
    bool Has(std::string_view name) const;

    // Calls the function; a NotImplementedError when it is not defined, a NativeError when its
    // result is of another kind than R.
    NativeValue Invoke(std::string_view name, std::vector<NativeValue> args);
    template <class R = void, class... A>
    static R Call(std::string_view name, A&&... args) {
        auto value = Get().Invoke(name, {NativeValue(std::forward<A>(args))...});
        if (!ResultFits<R>(value))
            throw NativeError(std::string(name) + " returned " + ValueKindName(value.kind()) +
                              ", not " + ResultKindName<R>());
        return ResultAs<R>(value);
    }

    std::vector<IosCall> calls() const;
    std::vector<IosCall> CallsTo(std::string_view name) const;
    void ClearCalls();

  private:
    mutable std::mutex mutex_;
    std::map<std::string, IosFunction, std::less<>> functions_;
    std::vector<IosCall> calls_;
};

}  // namespace engine::native
