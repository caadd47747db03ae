#include "engine/native/java_runtime.h"

#include "engine/engine.h"

namespace engine::native {

namespace {

constexpr const char* kNoClass = "java.lang.ClassNotFoundException";
constexpr const char* kNoMethod = "java.lang.NoSuchMethodError";
constexpr const char* kNoField = "java.lang.NoSuchFieldError";

// Two HashMap keys are equal when both box the same value (String and Object keys compare by the
// text they hold), or when they are the same object.
bool SameKey(const NativeValue& a, const NativeValue& b) {
    auto unbox = [](const NativeValue& v) -> const NativeValue& {
        if (v.kind() == ValueKind::Object && v.AsObject() && !v.AsObject()->boxed.IsNull())
            return v.AsObject()->boxed;
        return v;
    };
    return unbox(a) == unbox(b);
}

std::optional<std::string> TextOf(const NativeValue& v) {
    if (v.IsNull()) return std::nullopt;
    if (v.kind() == ValueKind::Object) {
        const auto& o = v.AsObject();
        if (o->boxed.IsNull()) return o->className + "@" + std::to_string(o->id);
        return TextOf(o->boxed);
    }
    if (v.IsText()) return v.AsText();
    return v.ToString();
}

}  // namespace

JavaException::JavaException(std::string javaClass, std::string message)
    : NativeError(javaClass + ": " + message),
      javaClass_(std::move(javaClass)),
      message_(std::move(message)) {}

std::vector<std::pair<std::string, std::optional<std::string>>> JavaObjectData::EntryTexts() const {
    std::vector<std::pair<std::string, std::optional<std::string>>> out;
    for (const auto& [k, v] : entries) out.emplace_back(TextOf(k).value_or("null"), TextOf(v));
    return out;
}

const NativeValue& JavaInvocation::Arg(size_t i) const {
    if (i >= call.args.size())
        throw JavaException(
            "java.lang.IllegalArgumentException",
            call.method + " takes more than " + std::to_string(call.args.size()) + " arguments");
    return call.args[i];
}

// --- class definitions ---------------------------------------------------------------------

JavaClassDef& JavaClassDef::StaticMethod(std::string name, JavaMethod fn, std::string signature) {
    statics_[std::move(name)] = {std::move(fn), std::move(signature)};
    return *this;
}

JavaClassDef& JavaClassDef::Method(std::string name, JavaMethod fn, std::string signature) {
    methods_[std::move(name)] = {std::move(fn), std::move(signature)};
    return *this;
}

JavaClassDef& JavaClassDef::StaticAnswer(std::string name, NativeValue answer) {
    return StaticMethod(std::move(name), [answer](JavaInvocation&) { return answer; });
}

JavaClassDef& JavaClassDef::Answer(std::string name, NativeValue answer) {
    return Method(std::move(name), [answer](JavaInvocation&) { return answer; });
}

JavaClassDef& JavaClassDef::StaticThrows(std::string name, std::string exceptionClass,
                                         std::string message) {
    return StaticMethod(std::move(name), [exceptionClass, message](JavaInvocation&) -> NativeValue {
        throw JavaException(exceptionClass, message);
    });
}

JavaClassDef& JavaClassDef::Throws(std::string name, std::string exceptionClass,
                                   std::string message) {
    return Method(std::move(name), [exceptionClass, message](JavaInvocation&) -> NativeValue {
        throw JavaException(exceptionClass, message);
    });
}

JavaClassDef& JavaClassDef::StaticField(std::string name, NativeValue value) {
    fields_[std::move(name)] = std::move(value);
    return *this;
}

JavaClassDef& JavaClassDef::Constructor(JavaMethod fn) {
    constructor_ = std::move(fn);
    return *this;
}

JavaClassDef& JavaClassDef::StaticFallback(JavaMethod fn) {
    staticFallback_ = std::move(fn);
    return *this;
}

JavaClassDef& JavaClassDef::Fallback(JavaMethod fn) {
    fallback_ = std::move(fn);
    return *this;
}

JavaClassDef& JavaClassDef::RemoveMethod(std::string_view name) {
    if (auto it = statics_.find(name); it != statics_.end()) statics_.erase(it);
    if (auto it = methods_.find(name); it != methods_.end()) methods_.erase(it);
    return *this;
}

// --- runtime -------------------------------------------------------------------------------

JavaRuntime::JavaRuntime(Engine& engine) : attached_(engine.config().platform == "Android") {
    DefineBuiltIns();
}

JavaRuntime& JavaRuntime::Get() {
    return Engine::Get().Service<JavaRuntime>();
}

void JavaRuntime::DefineBuiltIns() {
    DefineClass("java.lang.Object")
        .Constructor([](JavaInvocation& in) -> NativeValue {
            if (in.call.args.size() > 1)
                throw JavaException(kNoMethod, "java.lang.Object.<init> takes at most one value");
            if (!in.call.args.empty()) in.self->boxed = in.call.args[0];
            return {};
        })
        .Method("toString", [](JavaInvocation& in) -> NativeValue {
            return NativeValue(TextOf(NativeValue(in.self)));
        });
    DefineClass("java.lang.String")
        .Constructor([](JavaInvocation& in) -> NativeValue {
            if (in.call.args.size() != 1 || !in.call.args[0].IsText())
                throw JavaException(kNoMethod, "java.lang.String.<init> takes one text");
            in.self->boxed = in.call.args[0];
            return {};
        })
        .Method("toString", [](JavaInvocation& in) -> NativeValue { return in.self->boxed; });
    DefineClass("java.util.HashMap")
        .Method(
            "put",
            [](JavaInvocation& in) -> NativeValue {
                const NativeValue& key = in.Arg(0);
                const NativeValue& value = in.Arg(1);
                for (auto& [k, v] : in.self->entries) {
                    if (SameKey(k, key)) {
                        NativeValue previous = v;
                        v = value;
                        return previous;
                    }
                }
                in.self->entries.emplace_back(key, value);
                return {};
            },
            kHashMapPutSignature)
        .Method("get",
                [](JavaInvocation& in) -> NativeValue {
                    for (auto& [k, v] : in.self->entries)
                        if (SameKey(k, in.Arg(0))) return v;
                    return {};
                })
        .Method("size", [](JavaInvocation& in) -> NativeValue {
            return static_cast<int32_t>(in.self->entries.size());
        });
}

JavaClassDef& JavaRuntime::DefineClass(std::string name) {
    std::lock_guard lock(mutex_);
    return classes_[std::move(name)];
}

bool JavaRuntime::HasClass(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return classes_.find(name) != classes_.end();
}

void JavaRuntime::RemoveClass(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (auto it = classes_.find(name); it != classes_.end()) classes_.erase(it);
}

std::shared_ptr<JavaObjectData> JavaRuntime::NewData(std::string_view className) {
    auto data = std::make_shared<JavaObjectData>();
    data->className = std::string(className);
    data->id = nextObjectId_++;
    return data;
}

std::shared_ptr<JavaObjectData> JavaRuntime::MakeObject(std::string_view className) {
    std::lock_guard lock(mutex_);
    if (classes_.find(className) == classes_.end())
        throw JavaException(kNoClass, std::string(className));
    return NewData(className);
}

std::vector<JavaCall> JavaRuntime::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<JavaCall> JavaRuntime::CallsTo(std::string_view method) const {
    std::lock_guard lock(mutex_);
    std::vector<JavaCall> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

void JavaRuntime::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void JavaRuntime::RequireAttached(std::string_view what) const {
    if (!attached())
        throw NativeError("no Java runtime on this platform (" + std::string(what) + ")");
}

void JavaRuntime::RequireClass(std::string_view className) {
    RequireAttached(className);
    if (!HasClass(className)) throw JavaException(kNoClass, std::string(className));
}

NativeValue JavaRuntime::Invoke(const std::shared_ptr<JavaObjectData>& self,
                                std::string_view className, std::string_view method,
                                std::string_view signature, std::string_view returns,
                                std::vector<NativeValue> args) {
    JavaCall call{
        std::string(className), std::string(method), self == nullptr,      self ? self->id : 0,
        std::string(signature), std::move(args),     std::string(returns), false};
    JavaMethod fn;
    std::string failure;
    {
        std::lock_guard lock(mutex_);
        auto cls = classes_.find(className);
        const JavaClassDef::MethodDef* def = nullptr;
        if (cls != classes_.end()) {
            auto& table = self ? cls->second.methods_ : cls->second.statics_;
            if (auto it = table.find(method); it != table.end()) def = &it->second;
        }
        const JavaMethod* fallback = nullptr;
        if (def == nullptr && cls != classes_.end()) {
            const JavaMethod& f = self ? cls->second.fallback_ : cls->second.staticFallback_;
            if (f) fallback = &f;
        }
        if (fallback != nullptr) {
            fn = *fallback;
            call.reached = true;
        } else if (def == nullptr) {
            failure = std::string(self ? "no method " : "no static method ") + std::string(method) +
                      " in class " + std::string(className);
        } else if (!def->signature.empty() && def->signature != signature) {
            failure = std::string(className) + "." + std::string(method) + " has the signature " +
                      def->signature + ", not " +
                      (signature.empty() ? "none" : std::string(signature));
        } else {
            fn = def->fn;
            call.reached = true;
        }
        calls_.push_back(call);
    }
    if (!fn) throw JavaException(kNoMethod, failure);
    JavaInvocation in{*this, call, self};
    return fn(in);
}

NativeValue JavaRuntime::ReadStaticField(std::string_view className, std::string_view field) {
    std::lock_guard lock(mutex_);
    JavaCall call{
        std::string(className), "<field>" + std::string(field), true, 0, {}, {}, "any", false};
    auto cls = classes_.find(className);
    if (cls != classes_.end()) {
        if (auto it = cls->second.fields_.find(field); it != cls->second.fields_.end()) {
            call.reached = true;
            calls_.push_back(std::move(call));
            return it->second;
        }
    }
    calls_.push_back(std::move(call));
    throw JavaException(
        kNoField, "no static field " + std::string(field) + " in class " + std::string(className));
}

std::shared_ptr<JavaObjectData> JavaRuntime::Construct(std::string_view className,
                                                       std::vector<NativeValue> args) {
    JavaCall call{std::string(className), "<init>", false, 0, {}, std::move(args), "object", false};
    JavaMethod ctor;
    std::shared_ptr<JavaObjectData> data;
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        auto cls = classes_.find(className);
        if (cls != classes_.end()) {
            known = true;
            ctor = cls->second.constructor_;
            if (ctor || call.args.empty()) {
                data = NewData(className);
                call.objectId = data->id;
                call.reached = true;
            }
        }
        calls_.push_back(call);
    }
    if (!known) throw JavaException(kNoClass, std::string(className));
    if (!data)
        throw JavaException(kNoMethod, "no constructor of " + std::string(className) + " takes " +
                                           std::to_string(call.args.size()) + " arguments");
    if (ctor) {
        JavaInvocation in{*this, call, data};
        ctor(in);
    }
    return data;
}

// --- handles -------------------------------------------------------------------------------

JavaObject::JavaObject(JavaRuntime& runtime, std::shared_ptr<JavaObjectData> data)
    : runtime_(&runtime), data_(std::move(data)) {
    if (data_) life_ = runtime_->HandleOpened();
}

JavaObject::JavaObject(JavaObject&& other) noexcept
    : runtime_(other.runtime_), life_(std::move(other.life_)), data_(std::move(other.data_)) {
    other.data_.reset();
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        Dispose();
        runtime_ = other.runtime_;
        life_ = std::move(other.life_);
        data_ = std::move(other.data_);
        other.data_.reset();
    }
    return *this;
}

void JavaObject::Dispose() {
    if (life_) --life_->handles;
    life_.reset();
    data_.reset();
}

JavaRuntime& JavaObject::Require(std::string_view method) const {
    if (!data_ || !runtime_ || !life_)
        throw NativeError("call of " + std::string(method) + " on a null Java object");
    if (!life_->alive)
        throw NativeError("call of " + std::string(method) + " after the Java runtime ended");
    runtime_->RequireAttached(method);
    return *runtime_;
}

JavaClass::JavaClass(std::string_view className) : name_(className) {
    auto& runtime = JavaRuntime::Get();
    runtime.RequireClass(className);
    runtime_ = &runtime;
    life_ = runtime_->HandleOpened();
}

JavaClass::JavaClass(JavaClass&& other) noexcept
    : runtime_(other.runtime_), life_(std::move(other.life_)), name_(std::move(other.name_)) {
    other.runtime_ = nullptr;
}

JavaClass& JavaClass::operator=(JavaClass&& other) noexcept {
    if (this != &other) {
        Dispose();
        runtime_ = other.runtime_;
        life_ = std::move(other.life_);
        name_ = std::move(other.name_);
        other.runtime_ = nullptr;
    }
    return *this;
}

void JavaClass::Dispose() {
    if (life_) --life_->handles;
    life_.reset();
    runtime_ = nullptr;
}

JavaRuntime& JavaClass::Require(std::string_view what) const {
    if (!runtime_ || !life_)
        throw NativeError("call of " + std::string(what) + " on a released Java class");
    if (!life_->alive)
        throw NativeError("call of " + std::string(what) + " after the Java runtime ended");
    runtime_->RequireAttached(what);
    return *runtime_;
}

}  // namespace engine::native
