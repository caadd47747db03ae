// Values that cross the border to the simulated native side (the Java runtime and the iOS
// function table): null, booleans, 32- and 64-bit integers, floats, doubles, texts and Java
// objects. A null text stays null: a `const char*` that is null, a `std::nullptr_t` and an empty
// `std::optional<std::string>` all make the null value, never an empty text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine::native {

struct JavaObjectData;

enum class ValueKind { Null, Bool, Int, Long, Float, Double, Text, Object };

// "null", "bool", "int", "long", "float", "double", "text", "object".
const char* ValueKindName(ValueKind kind);

// Every failure of a native call: no runtime on this platform, a call on a null handle, a
// result of another kind than asked for. Java exceptions and missing iOS functions derive from it.
class NativeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class NativeValue {
  public:
    NativeValue() = default;
    NativeValue(std::nullptr_t) {}
    NativeValue(bool v) : v_(v) {}
    NativeValue(int32_t v) : v_(v) {}
    NativeValue(int64_t v) : v_(v) {}
    NativeValue(float v) : v_(v) {}
    NativeValue(double v) : v_(v) {}
    NativeValue(const char* v) {
        if (v != nullptr) v_ = std::string(v);
    }
    NativeValue(std::string v) : v_(std::move(v)) {}
    NativeValue(std::string_view v) : v_(std::string(v)) {}
    NativeValue(const std::optional<std::string>& v) {
        if (v) v_ = *v;
    }
    NativeValue(std::shared_ptr<JavaObjectData> object) {
        if (object) v_ = std::move(object);
    }

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    bool IsNull() const { return kind() == ValueKind::Null; }
    bool IsText() const { return kind() == ValueKind::Text; }

    // The value of the kind named; a NativeError when it holds another kind.
    bool AsBool() const { return As<bool>(ValueKind::Bool); }
    int32_t AsInt() const { return As<int32_t>(ValueKind::Int); }
    int64_t AsLong() const { return As<int64_t>(ValueKind::Long); }
    float AsFloat() const { return As<float>(ValueKind::Float); }
    double AsDouble() const { return As<double>(ValueKind::Double); }
    const std::string& AsText() const { return As<std::string>(ValueKind::Text); }
    const std::shared_ptr<JavaObjectData>& AsObject() const {
        return As<std::shared_ptr<JavaObjectData>>(ValueKind::Object);
    }
    // The text, or none for null; a NativeError for any other kind.
    std::optional<std::string> AsOptionalText() const;

    // Readable form for logs and test messages: null, true, 7, 7L, 1.5f, 1.5, "text", or the
    // object's class and id.
    std::string ToString() const;

    bool operator==(const NativeValue& other) const { return v_ == other.v_; }

  private:
    template <class T>
    const T& As(ValueKind want) const {
        if (const T* p = std::get_if<T>(&v_)) return *p;
        throw NativeError(std::string("native value is ") + ValueKindName(kind()) + ", not " +
                          ValueKindName(want));
    }

    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                 std::shared_ptr<JavaObjectData>>
        v_;
};

}  // namespace engine::native

namespace engine::native {

// Whether a result fits the C++ type a caller asked for: void takes anything, a text type takes a
// text or null, the numeric and boolean types only their own kind, NativeValue anything.
template <class R>
bool ResultFits(const NativeValue& v) {
    if constexpr (std::is_void_v<R> || std::is_same_v<R, NativeValue>) {
        return true;
    } else if constexpr (std::is_same_v<R, bool>) {
        return v.kind() == ValueKind::Bool;
    } else if constexpr (std::is_same_v<R, int32_t>) {
        return v.kind() == ValueKind::Int;
    } else if constexpr (std::is_same_v<R, int64_t>) {
        return v.kind() == ValueKind::Long;
    } else if constexpr (std::is_same_v<R, float>) {
        return v.kind() == ValueKind::Float;
    } else if constexpr (std::is_same_v<R, double>) {
        return v.kind() == ValueKind::Double;
    } else if constexpr (std::is_same_v<R, std::string> ||
                         std::is_same_v<R, std::optional<std::string>>) {
        return v.kind() == ValueKind::Text || v.IsNull();
    } else {
        static_assert(sizeof(R) == 0, "unsupported native result type");
    }
}

// The result as R; call only when ResultFits<R> holds. A null text becomes "" for std::string and
// none for std::optional<std::string>.
template <class R>
R ResultAs(const NativeValue& v) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, NativeValue>) {
        return v;
    } else if constexpr (std::is_same_v<R, bool>) {
        return v.AsBool();
    } else if constexpr (std::is_same_v<R, int32_t>) {
        return v.AsInt();
    } else if constexpr (std::is_same_v<R, int64_t>) {
        return v.AsLong();
    } else if constexpr (std::is_same_v<R, float>) {
        return v.AsFloat();
    } else if constexpr (std::is_same_v<R, double>) {
        return v.AsDouble();
    } else if constexpr (std::is_same_v<R, std::string>) {
        return v.IsNull() ? std::string() : v.AsText();
    } else {
        return v.AsOptionalText();
    }
}

// The C++ result type's kind name for error texts.
template <class R>
const char* ResultKindName() {
    if constexpr (std::is_void_v<R>)
        return "void";
    else if constexpr (std::is_same_v<R, NativeValue>)
        return "any";
    else if constexpr (std::is_same_v<R, bool>)
        return "bool";
    else if constexpr (std::is_same_v<R, int32_t>)
        return "int";
    else if constexpr (std::is_same_v<R, int64_t>)
        return "long";
    else if constexpr (std::is_same_v<R, float>)
        return "float";
    else if constexpr (std::is_same_v<R, double>)
        return "double";
    else
        return "text";
}

}  // namespace engine::native
