// JSON mapping of the program's records, over nlohmann::ordered_json (field order is part of
// several formats, so records always write their members in declared order).
//
// Conventions every record follows (declare them with PELORIM_JSON_RECORD):
// - every member is written, nulls included (std::optional<T> empty -> null);
// - reading ignores unknown members and leaves missing ones at their constructor values;
// - enums are written as numbers;
// - single-precision floats are written in their shortest form ("0.1", not 0.10000000149011612);
// - dates (json::DateTime) are written as "yyyy-MM-dd HH:mm:ss";
// - a record read from null keeps its constructor values; from any other non-object it fails.
// Include this header (not <nlohmann/json.hpp> alone) wherever records are converted, so the float
// and optional conversions below are the ones used.
#pragma once

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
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
    if (j.is_null())
        out.clear();
    else
        j.get_to(out);
}

// Whether a record's members are to be read from `j`: yes for an object, no for null (the
// record keeps its constructor values); any other kind is a type error.
inline bool BeginRecord(const Json& j) {
    if (j.is_object()) return true;
    if (j.is_null()) return false;
    throw Json::type_error::create(302, std::string("type must be object, but is ") + j.type_name(),
                                   &j);
}

// A date and time to the second. Its calendar fields are written as they stand, with no zone:
// "yyyy-MM-dd HH:mm:ss" on a 24-hour clock.
using DateTime = std::chrono::sys_seconds;

inline std::string FormatDate(DateTime t) {
    auto day = std::chrono::floor<std::chrono::days>(t);
    std::chrono::year_month_day ymd{day};
    std::chrono::hh_mm_ss hms{t - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(hms.hours().count()),
                  int(hms.minutes().count()), int(hms.seconds().count()));
    return buf;
}

// Reads exactly "yyyy-MM-dd HH:mm:ss"; no value for anything else or an impossible date.
[[nodiscard]] inline std::optional<DateTime> ParseDate(std::string_view text) {
    constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";
    if (text.size() != kPattern.size()) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    std::chrono::year_month_day ymd{std::chrono::year(num(0, 4)),
                                    std::chrono::month(unsigned(num(5, 2))),
                                    std::chrono::day(unsigned(num(8, 2)))};
    int h = num(11, 2), m = num(14, 2), sec = num(17, 2);
    if (!ymd.ok() || h > 23 || m > 59 || sec > 59) return std::nullopt;
    return std::chrono::sys_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(m) +
           std::chrono::seconds(sec);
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

template <>
struct adl_serializer<pelorim::json::DateTime> {
    template <class BasicJsonType>
    static void to_json(BasicJsonType& j, const pelorim::json::DateTime& t) {
        j = pelorim::json::FormatDate(t);
    }
    template <class BasicJsonType>
    static void from_json(const BasicJsonType& j, pelorim::json::DateTime& t) {
        auto parsed = pelorim::json::ParseDate(j.template get<std::string>());
        if (!parsed)
            throw BasicJsonType::type_error::create(
                302, "date must be \"yyyy-MM-dd HH:mm:ss\", but is " + j.dump(), &j);
        t = *parsed;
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
        if (!::pelorim::json::BeginRecord(pelorim_json_j)) return;                             \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELORIM_JSON_FROM_FIELD, __VA_ARGS__))        \
    }

// The same for a record whose members are private (invoke inside the class).
#define PELORIM_JSON_RECORD_FRIEND(Type, ...)                                                  \
    friend void to_json(::pelorim::json::Json& pelorim_json_j, const Type& pelorim_json_v) {   \
        pelorim_json_j = ::pelorim::json::Json::object();                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELORIM_JSON_TO_FIELD, __VA_ARGS__))          \
    }                                                                                          \
    friend void from_json(const ::pelorim::json::Json& pelorim_json_j, Type& pelorim_json_v) { \
        if (!::pelorim::json::BeginRecord(pelorim_json_j)) return;                             \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELORIM_JSON_FROM_FIELD, __VA_ARGS__))        \
    }
