// JSON mapping of the program's records, over nlohmann::ordered_json (field order is part of
// several formats, so records always write their members in declared order).
//
// Conventions every record follows (declare them with PELORIM_JSON_RECORD):
// - every member is written, nulls included (std::optional<T> empty -> null);
// - reading ignores unknown members and leaves missing ones at their constructor values;
// - enums are written as numbers;
// - single-precision floats are written in their shortest form ("0.1", not 0.10000000149011612).
// Include this header (not <nlohmann/json.hpp> alone) wherever records are converted, so the float
// and optional conversions below are the ones used.
#pragma once

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelorim::json {
using Json = nlohmann::ordered_json;

// The double whose shortest text equals the float's shortest text.
inline double FloatToDouble(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

template <class T>
void ReadField(const Json& j, T& out) {
    j.get_to(out);
}
// A null text reads as the empty text.
inline void ReadField(const Json& j, std::string& out) {
    if (j.is_null())
        out.clear();
    else
        j.get_to(out);
}
// A null list reads as the empty list.
template <class T>
void ReadField(const Json& j, std::vector<T>& out) {
    if (j.is_null()) out.clear();
    else j.get_to(out);
}
}  // namespace pelorim::json

namespace nlohmann {
template <>
struct adl_serializer<float> {
    template <class BasicJsonType>
    static void to_json(BasicJsonType& j, float f) {
        j = static_cast<typename BasicJsonType::number_float_t>(pelorim::json::FloatToDouble(f));
    }
    template <class BasicJsonType>
    static void from_json(const BasicJsonType& j, float& f) {
        f = static_cast<float>(j.template get<double>());
    }
};

template <class T>
struct adl_serializer<std::optional<T>> {
    template <class BasicJsonType>
    static void to_json(BasicJsonType& j, const std::optional<T>& v) {
        if (v)
            j = *v;
        else
            j = nullptr;
    }
    template <class BasicJsonType>
    static void from_json(const BasicJsonType& j, std::optional<T>& v) {
        if (j.is_null())
            v.reset();
        else
            v = j.template get<T>();
    }
};
}  // namespace nlohmann

#define PELORIM_JSON_TO_FIELD(field) pelorim_json_j[#field] = pelorim_json_v.field;
#define PELORIM_JSON_FROM_FIELD(field)                      \
    if (auto pelorim_json_it = pelorim_json_j.find(#field); \
        pelorim_json_it != pelorim_json_j.end())            \
        ::pelorim::json::ReadField(*pelorim_json_it, pelorim_json_v.field);

// Defines to_json/from_json for a record (invoke in the record's namespace, after it).
#define PELORIM_JSON_RECORD(Type, ...)                                                         \
    inline void to_json(::pelorim::json::Json& pelorim_json_j, const Type& pelorim_json_v) {   \
        pelorim_json_j = ::pelorim::json::Json::object();                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELORIM_JSON_TO_FIELD, __VA_ARGS__))          \
    }                                                                                          \
    inline void from_json(const ::pelorim::json::Json& pelorim_json_j, Type& pelorim_json_v) { \
        if (!pelorim_json_j.is_object()) return;                                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELORIM_JSON_FROM_FIELD, __VA_ARGS__))        \
    }

// The same for a record whose members are private (invoke inside the class).
#define PELORIM_JSON_RECORD_FRIEND(Type, ...)                                                  \
    friend void to_json(::pelorim::json::Json& pelorim_json_j, const Type& pelorim_json_v) {   \
        pelorim_json_j = ::pelorim::json::Json::object();                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELORIM_JSON_TO_FIELD, __VA_ARGS__))          \
    }                                                                                          \
    friend void from_json(const ::pelorim::json::Json& pelorim_json_j, Type& pelorim_json_v) { \
        if (!pelorim_json_j.is_object()) return;                                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELORIM_JSON_FROM_FIELD, __VA_ARGS__))        \
    }
