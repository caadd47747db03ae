// The engine's own JSON writer and reader for plain records. A record lists the fields the engine
// may see with ENGINE_SERIALIZABLE(Type, field, ...); only those are written, in that order, as
// compact text. Field kinds: bool, integers, floats (shortest form), text, enums (as numbers),
// lists of these, and nested records. Reading ignores members the record does not list and
// leaves absent ones at their constructor values; text that is not a JSON object, or a member of
// the wrong kind, raises JsonParseError.
#pragma once

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class JsonParseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace json_detail {

using Tree = nlohmann::ordered_json;

template <class T>
concept Record = requires(T& t) {
    EngineVisitFields(t, [](const char*, auto&) {});
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
Tree Write(const T& v);

template <class T>
Tree WriteValue(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        // The float's shortest text, so 0.1f is written as 0.1.
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        *res.ptr = '\0';
        return std::strtod(buf, nullptr);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return v;
    } else if constexpr (IsVector<T>::value) {
        Tree arr = Tree::array();
        for (const auto& e : v) arr.push_back(WriteValue(e));
        return arr;
    } else {
        static_assert(Record<T>, "a field the engine cannot write");
        return Write(v);
    }
}

template <class T>
Tree Write(const T& v) {
    Tree obj = Tree::object();
    EngineVisitFields(v,
                      [&](const char* name, const auto& field) { obj[name] = WriteValue(field); });
    return obj;
}

template <class T>
void Read(const Tree& j, T& out);

template <class T>
void ReadValue(const Tree& j, T& out) {
    if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(j.get<std::underlying_type_t<T>>());
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array())
            throw JsonParseError("expected a list, got " + std::string(j.type_name()));
        out.clear();
        for (const Tree& e : j) ReadValue(e, out.emplace_back());
    } else if constexpr (Record<T>) {
        Read(j, out);
    } else {
        out = j.get<T>();
    }
}

template <class T>
void Read(const Tree& j, T& out) {
    if (!j.is_object())
        throw JsonParseError("expected an object, got " + std::string(j.type_name()));
    EngineVisitFields(out, [&](const char* name, auto& field) {
        auto it = j.find(name);
        if (it == j.end()) return;
        try {
            ReadValue(*it, field);
        } catch (const Tree::exception& e) {
            throw JsonParseError(std::string(name) + ": " + e.what());
        }
    });
}

}  // namespace json_detail

struct JsonUtility {
    template <class T>
    static std::string ToJson(const T& record) {
        return json_detail::Write(record).dump();
    }
    template <class T>
    [[nodiscard]] static T FromJson(std::string_view text) {
        json_detail::Tree tree = json_detail::Tree::parse(text, nullptr, false);
        if (tree.is_discarded()) throw JsonParseError("JSON parse error: invalid text");
        T out{};
        json_detail::Read(tree, out);
        return out;
    }
};

}  // namespace engine

#define ENGINE_JSON_VISIT_FIELD(field) engine_visit(#field, engine_record.field);

// Lists the fields of a record for the engine's JSON writer (invoke in the record's namespace).
#define ENGINE_SERIALIZABLE(Type, ...)                                                  \
    template <class Visit>                                                              \
    void EngineVisitFields(Type& engine_record, Visit&& engine_visit) {                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_VISIT_FIELD, __VA_ARGS__)) \
    }                                                                                   \
    template <class Visit>                                                              \
    void EngineVisitFields(const Type& engine_record, Visit&& engine_visit) {           \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_VISIT_FIELD, __VA_ARGS__)) \
    }
