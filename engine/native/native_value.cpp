/*
 * Turns a NativeValue into readable text by switching on its kind, for logs and for the message
 * that As throws when the kind asked for is wrong.
 */
#include "engine/native/native_value.h"

#include <sstream>

#include "engine/native/java_runtime.h"

namespace engine::native {

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Long:
            return "long";
        case ValueKind::Float:
            return "float";
        case ValueKind::Double:
            return "double";
        case ValueKind::Text:
            return "text";
        case ValueKind::Object:
            return "object";
    }
    // Reached when the value matches no enumerator; the switch has no default.
    return "unknown";
}

std::optional<std::string> NativeValue::AsOptionalText() const {
    // Null has to be handled before AsText, which throws a NativeError on it as on any other
    // non-text kind.
    if (IsNull()) return std::nullopt;
    return AsText();
}

std::string NativeValue::ToString() const {
    std::ostringstream out;
    switch (kind()) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return AsBool() ? "true" : "false";
        case ValueKind::Int:
            return std::to_string(AsInt());
        case ValueKind::Long:
            return std::to_string(AsLong()) + "L";
        case ValueKind::Float:
            // A stream prints the short form, 1.5f, where std::to_string would give 1.500000.
            out << AsFloat() << "f";
            return out.str();
        case ValueKind::Double:
            out << AsDouble();
            return out.str();
        case ValueKind::Text:
            // The quotes keep the text "null" apart from a null value.
            return "\"" + AsText() + "\"";
        case ValueKind::Object: {
            const auto& o = AsObject();
            std::string s = o->className + "@" + std::to_string(o->id);
            // A boxed value follows in brackets through a recursive call: class Foo with id 3
            // boxing the int 7 gives Foo@3(7).
            if (!o->boxed.IsNull()) s += "(" + o->boxed.ToString() + ")";
            return s;
        }
    }
    return "?";
}

}  // namespace engine::native
