// Checked reads of the fields of a client's request data, for the local game server's scripts.
//
// A field that is absent (or null: the client's message records write every unset field as null)
// reads as the fallback. A field that is there with the wrong type, or a number that is not finite
// or does not fit the type asked for, throws `BadField`; the server's dispatch answers the request
// with an "err" reply and goes on. Numbers are range-checked before they are converted, because a
// double outside a type's range converted to it is undefined behaviour, not an exception.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/core/json_record.h"

namespace pelorim::server::Field {

class BadField : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace detail {

[[noreturn]] inline void Refuse(std::string_view key, std::string_view wanted,
                                const json::Json& got) {
    throw BadField("field \"" + std::string(key) + "\" is " + std::string(got.type_name()) +
                   ", not " + std::string(wanted));
}

template <class T>
T Convert(std::string_view key, const json::Json& v) {
    if constexpr (std::same_as<T, bool>) {
        if (!v.is_boolean()) Refuse(key, "a boolean", v);
        return v.get<bool>();
    } else if constexpr (std::same_as<T, std::string>) {
        if (!v.is_string()) Refuse(key, "a string", v);
        return v.get<std::string>();
    } else if constexpr (std::integral<T>) {
        if (!v.is_number_integer()) Refuse(key, "an integer", v);
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                throw BadField("field \"" + std::string(key) + "\" is out of range");
            return static_cast<T>(u);
        }
        const int64_t i = v.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max())
                throw BadField("field \"" + std::string(key) + "\" is out of range");
        } else {
            if (i < 0 || static_cast<uint64_t>(i) > std::numeric_limits<T>::max())
                throw BadField("field \"" + std::string(key) + "\" is out of range");
        }
        return static_cast<T>(i);
    } else if constexpr (std::floating_point<T>) {
        if (!v.is_number()) Refuse(key, "a number", v);
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max()))
            throw BadField("field \"" + std::string(key) + "\" is out of range");
        return static_cast<T>(d);
    } else {
        static_assert(std::same_as<T, json::Json>, "a field is read as bool, text, number or JSON");
        return v;
    }
}

}  // namespace detail

// `data[key]` as a T; nullopt when `data` is not an object or the field is absent or null.
template <class T>
std::optional<T> Optional(const json::Json& data, std::string_view key) {
    if (!data.is_object()) return std::nullopt;
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return std::nullopt;
    return detail::Convert<T>(key, *it);
}

// `data[key]` as a T; nullopt also when it has the wrong type or does not fit, for the checks that
// answer a bad field with an error of their script's own.
template <class T>
std::optional<T> IfValid(const json::Json& data, std::string_view key) {
    try {
        return Optional<T>(data, key);
    } catch (const BadField&) {
        return std::nullopt;
    }
}

// `data[key]` as a T, `fallback` when it is absent or null.
template <class T>
T Read(const json::Json& data, std::string_view key, T fallback) {
    std::optional<T> value = Optional<T>(data, key);
    return value ? std::move(*value) : std::move(fallback);
}

inline std::string Text(const json::Json& data, std::string_view key, std::string fallback = {}) {
    return Read<std::string>(data, key, std::move(fallback));
}

// An array field (empty when absent or null) or an object field (empty when absent or null).
inline json::Json Array(const json::Json& data, std::string_view key) {
    json::Json value = Read<json::Json>(data, key, json::Json::array());
    if (!value.is_array()) detail::Refuse(key, "an array", value);
    return value;
}
inline json::Json Object(const json::Json& data, std::string_view key) {
    json::Json value = Read<json::Json>(data, key, json::Json::object());
    if (!value.is_object()) detail::Refuse(key, "an object", value);
    return value;
}

}  // namespace pelorim::server::Field
