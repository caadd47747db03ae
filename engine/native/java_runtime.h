// The simulated Java runtime of an Android device: Java classes by name with static methods,
// static fields, constructors and object methods, answered by functions that tests (or a
// simulated plug-in) install. Game code reaches it through two handles, as it would reach a real
// device's runtime through the engine's bridge:
//
//   engine::native::JavaClass plugin("com.example.Plugin");     // throws when the class is absent
//   plugin.CallStatic("init", nullptr);                         // a void call with a null text
//   bool ok = plugin.CallStatic<bool>("hasVideo", "wheel");
//   auto map = engine::native::JavaObject::New("java.util.HashMap");
//   map.CallWithSignature<engine::native::NativeValue>("put", kPutSignature, key, value);
//
// Failures are exceptions, as the device's bridge raises them: a `JavaException` for a missing
// class ("java.lang.ClassNotFoundException"), method ("java.lang.NoSuchMethodError"), field
// ("java.lang.NoSuchFieldError") or constructor, and for any Java exception a method throws; a
// `NativeError` when no Java runtime exists on this platform (anything but "Android", unless a
// test attaches one) or a call goes to a null handle.
//
// Every call made through the handles, also a failing one, is recorded in order, with its class,
// method, arguments and signature, so tests read what was called. Handles count while alive;
// `liveHandles()` tells whether every handle was released.
//
// Built in: "java.util.HashMap" (constructor; put with the signature
// "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;", get, size), "java.lang.String"
// (constructor from one text; toString) and "java.lang.Object" (constructor with no value or one
// value it boxes; toString).
//
// Threads: any thread may call; the tables and the record are guarded by one lock, which is never
// held while a method's function runs (a function may call the runtime again).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/native/native_value.h"

namespace engine {
class Engine;
}

namespace engine::native {

class JavaRuntime;

inline constexpr const char* kHashMapPutSignature =
    "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;";

// A Java exception as it reaches the caller: what() is "<class>: <message>".
class JavaException : public NativeError {
  public:
    JavaException(std::string javaClass, std::string message);
    const std::string& javaClass() const { return javaClass_; }
    const std::string& message() const { return message_; }

  private:
    std::string javaClass_;
    std::string message_;
};

// A simulated Java object: its class and id, the value a String or Object boxes, the entries of a
// HashMap in the order they were put (a put of an equal key replaces the value in place), and free
// fields for simulated classes.
struct JavaObjectData {
    std::string className;
    int64_t id = 0;
    NativeValue boxed;
    std::vector<std::pair<NativeValue, NativeValue>> entries;
    std::map<std::string, NativeValue, std::less<>> fields;

    // The HashMap's entries as texts (keys and values unboxed to their texts; null values stay
    // none). For tests.
    std::vector<std::pair<std::string, std::optional<std::string>>> EntryTexts() const;
};

// One call as the runtime saw it. `method` is "<init>" for a constructor and "<field>" plus the
// field name for a static field read; `objectId` is 0 for static calls.
struct JavaCall {
    std::string className;
    std::string method;
    bool isStatic = false;
    int64_t objectId = 0;
    std::string signature;
    std::vector<NativeValue> args;
    // The result the caller asked for: "void", "bool", "int", "long", "float", "double", "text",
    // "object" or "any".
    std::string returns;
    // False when the call failed before reaching a method: missing method, no runtime, a
    // signature that did not match.
    bool reached = false;
};

// What a method's function is given: the runtime, the call, and the object (null when static).
struct JavaInvocation {
    JavaRuntime& runtime;
    const JavaCall& call;
    std::shared_ptr<JavaObjectData> self;

    const NativeValue& Arg(size_t i) const;
};

using JavaMethod = std::function<NativeValue(JavaInvocation&)>;

// The definition of one class; made by JavaRuntime::DefineClass. Defining a name again replaces
// the method or field of that name.
class JavaClassDef {
  public:
    // A method with its function; with a signature, a call must pass exactly that signature.
    JavaClassDef& StaticMethod(std::string name, JavaMethod fn, std::string signature = {});
    JavaClassDef& Method(std::string name, JavaMethod fn, std::string signature = {});
    // Methods with a fixed answer (null for a void method).
    JavaClassDef& StaticAnswer(std::string name, NativeValue answer);
    JavaClassDef& Answer(std::string name, NativeValue answer);
    // Methods that raise a Java exception of the class given.
    JavaClassDef& StaticThrows(std::string name, std::string exceptionClass, std::string message);
    JavaClassDef& Throws(std::string name, std::string exceptionClass, std::string message);
    JavaClassDef& StaticField(std::string name, NativeValue value);
    // The constructor's function gets the new object as `self`; without one, only a constructor
    // with no arguments exists.
    JavaClassDef& Constructor(JavaMethod fn);
    // Answers every static (or object) method the class does not define, as a simulated object
    // that takes any call does; `JavaInvocation::call.returns` tells what the caller expects.
    JavaClassDef& StaticFallback(JavaMethod fn);
    JavaClassDef& Fallback(JavaMethod fn);
    JavaClassDef& RemoveMethod(std::string_view name);

  private:
    friend class JavaRuntime;
    struct MethodDef {
        JavaMethod fn;
        std::string signature;
    };
    std::map<std::string, MethodDef, std::less<>> statics_, methods_;
    std::map<std::string, NativeValue, std::less<>> fields_;
    JavaMethod constructor_;
    JavaMethod staticFallback_, fallback_;
};

// The runtime of one engine (an engine service).
class JavaRuntime {
  public:
    explicit JavaRuntime(Engine& engine);
    ~JavaRuntime() { life_->alive = false; }
    JavaRuntime(const JavaRuntime&) = delete;
    JavaRuntime& operator=(const JavaRuntime&) = delete;

    // The current engine's runtime.
    static JavaRuntime& Get();

    // Whether a Java runtime exists: on the "Android" platform, or when a test attached one.
    bool attached() const { return attached_.load(); }
    void SetAttached(bool on) { attached_.store(on); }

    // Defines the class or returns its definition for more methods. Main thread, before the calls
    // that use it (the definition is not guarded against calls running at the same time).
    JavaClassDef& DefineClass(std::string name);
    bool HasClass(std::string_view name) const;
    void RemoveClass(std::string_view name);

    // An object of a defined class made without running its constructor and without a record:
    // how a simulated native side sets up the objects it hands out (an activity, an instance).
    std::shared_ptr<JavaObjectData> MakeObject(std::string_view className);

    // Every call so far, in order; the calls of one method name; forgetting them.
    std::vector<JavaCall> calls() const;
    std::vector<JavaCall> CallsTo(std::string_view method) const;
    void ClearCalls();

    // Handles alive now.
    int liveHandles() const { return life_->handles.load(); }

    // What a handle keeps of its runtime: the count of live handles and whether the runtime is
    // still there. A handle can outlive the runtime (an object held by an engine service that
    // goes after it); releasing it then touches only this block, and a call on it fails.
    struct Life {
        std::atomic<int> handles{0};
        std::atomic<bool> alive{true};
    };

    // Used by the handles.
    void RequireAttached(std::string_view what) const;
    NativeValue Invoke(const std::shared_ptr<JavaObjectData>& self, std::string_view className,
                       std::string_view method, std::string_view signature,
                       std::string_view returns, std::vector<NativeValue> args);
    NativeValue ReadStaticField(std::string_view className, std::string_view field);
    std::shared_ptr<JavaObjectData> Construct(std::string_view className,
                                              std::vector<NativeValue> args);
    void RequireClass(std::string_view className);
    std::shared_ptr<Life> HandleOpened() {
        ++life_->handles;
        return life_;
    }

  private:
    void DefineBuiltIns();
    std::shared_ptr<JavaObjectData> NewData(std::string_view className);

    mutable std::mutex mutex_;
    std::map<std::string, JavaClassDef, std::less<>> classes_;
    std::vector<JavaCall> calls_;
    int64_t nextObjectId_ = 1;
    std::atomic<bool> attached_{false};
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

class JavaObject;

namespace detail {
template <class R>
R JavaResult(JavaRuntime& runtime, NativeValue value, std::string_view className,
             std::string_view method);
template <class R>
const char* JavaResultKind();
}  // namespace detail

// A handle on a Java object. Move-only; released when destroyed or disposed. A default-made
// handle is null: every call on it raises a NativeError.
class JavaObject {
  public:
    JavaObject() = default;
    JavaObject(JavaRuntime& runtime, std::shared_ptr<JavaObjectData> data);
    JavaObject(JavaObject&& other) noexcept;
    JavaObject& operator=(JavaObject&& other) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;
    ~JavaObject() { Dispose(); }

    // new className(args...): the constructor of a defined class.
    template <class... A>
    static JavaObject New(std::string_view className, A&&... args) {
        auto& runtime = JavaRuntime::Get();
        runtime.RequireAttached(className);
        auto data = runtime.Construct(className, {NativeValue(std::forward<A>(args))...});
        return JavaObject(runtime, std::move(data));
    }

    // An object method; R is void, bool, int32_t, int64_t, float, double, std::string,
    // std::optional<std::string>, NativeValue or JavaObject.
    template <class R = void, class... A>
    R Call(std::string_view method, A&&... args) {
        return CallWithSignature<R>(method, {}, std::forward<A>(args)...);
    }
    template <class R = void, class... A>
    R CallWithSignature(std::string_view method, std::string_view signature, A&&... args) {
        auto& runtime = Require(method);
        auto value =
            runtime.Invoke(data_, data_->className, method, signature, detail::JavaResultKind<R>(),
                           {NativeValue(std::forward<A>(args))...});
        return detail::JavaResult<R>(runtime, std::move(value), data_->className, method);
    }

    bool IsNull() const { return data_ == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    const std::shared_ptr<JavaObjectData>& data() const { return data_; }
    void Dispose();

    // The handle's object as a value to pass on.
    operator NativeValue() const { return NativeValue(data_); }

  private:
    JavaRuntime& Require(std::string_view method) const;
    JavaRuntime* runtime_ = nullptr;
    std::shared_ptr<JavaRuntime::Life> life_;
    std::shared_ptr<JavaObjectData> data_;
};

// A handle on a Java class: its static methods and fields. Making one raises a JavaException when
// the class is not defined. Move-only; released when destroyed or disposed.
class JavaClass {
  public:
    explicit JavaClass(std::string_view className);
    JavaClass(JavaClass&& other) noexcept;
    JavaClass& operator=(JavaClass&& other) noexcept;
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;
    ~JavaClass() { Dispose(); }

    const std::string& name() const { return name_; }

    template <class R = void, class... A>
    R CallStatic(std::string_view method, A&&... args) {
        return CallStaticWithSignature<R>(method, {}, std::forward<A>(args)...);
    }
    template <class R = void, class... A>
    R CallStaticWithSignature(std::string_view method, std::string_view signature, A&&... args) {
        auto& runtime = Require(method);
        auto value = runtime.Invoke(nullptr, name_, method, signature, detail::JavaResultKind<R>(),
                                    {NativeValue(std::forward<A>(args))...});
        return detail::JavaResult<R>(runtime, std::move(value), name_, method);
    }
    // A static field; R as for calls. A missing field raises a JavaException.
    template <class R>
    R GetStatic(std::string_view field) {
        auto& runtime = Require(field);
        auto value = runtime.ReadStaticField(name_, field);
        return detail::JavaResult<R>(runtime, std::move(value), name_, field);
    }

    void Dispose();

  private:
    JavaRuntime& Require(std::string_view what) const;
    JavaRuntime* runtime_ = nullptr;
    std::shared_ptr<JavaRuntime::Life> life_;
    std::string name_;
};

namespace detail {
template <class R>
const char* JavaResultKind() {
    if constexpr (std::is_same_v<R, JavaObject>)
        return "object";
    else
        return ResultKindName<R>();
}

template <class R>
R JavaResult(JavaRuntime& runtime, NativeValue value, std::string_view className,
             std::string_view method) {
    if constexpr (std::is_same_v<R, JavaObject>) {
        if (value.IsNull()) return JavaObject();
        if (value.kind() != ValueKind::Object)
            throw JavaException(
                "java.lang.NoSuchMethodError",
                std::string(className) + "." + std::string(method) + " does not return an object");
        return JavaObject(runtime, value.AsObject());
    } else {
        if (!ResultFits<R>(value))
            throw JavaException("java.lang.NoSuchMethodError",
                                std::string(className) + "." + std::string(method) + " returns " +
                                    ValueKindName(value.kind()) + ", not " + ResultKindName<R>());
        return ResultAs<R>(value);
    }
}
}  // namespace detail

}  // namespace engine::native
