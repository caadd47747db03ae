// JsonUtil: the program's one JSON form, over the record mapping of json_record.h. Output is
// compact (no blanks or line breaks), members in declared order, nulls and default values
// written, enums as numbers, dates as "yyyy-MM-dd HH:mm:ss"; reading ignores unknown members and
// leaves missing ones at their constructor values. Text that is not valid JSON, or does not fit
// the target type, raises JsonError. nlohmann's own dump() of a tree is the same compact form,
// so code that writes a tree directly matches JsonUtil. Stateless: callable from any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/json_utility.h"
#include "framework/core/json_record.h"

namespace pelorim {

class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class JsonUtil {
  public:
    using Json = json::Json;

    template <class T>
    static std::string ToJson(const T& value) {
        return Dump(ToTree(value));
    }
    // For a text value or a value whose declared type is text; the same output as ToJson.
    template <class T>
    static std::string ToJsonAsString(const T& value) {
        return ToJson(value);
    }
    template <class T>
    static std::string ToJsonIndented(const T& value) {
        return Dump(ToTree(value), kIndent);
    }

    template <class T>
    [[nodiscard]] static T FromJson(std::string_view text) {
        Json tree = Parse(text);
        try {
            return tree.template get<T>();
        } catch (const Json::exception& e) {
            throw JsonError(e.what());
        }
    }

    // Parses a text whose top level is an object (anything else raises JsonError).
    [[nodiscard]] static Json ParseTree(std::string_view text);
    template <class T>
    static Json ToTree(const T& value) {
        try {
            return Json(value);
        } catch (const Json::exception& e) {
            throw JsonError(e.what());
        }
    }

    // The engine's own JSON form (records declared with ENGINE_SERIALIZABLE): compact, only the
    // fields the record lists. Failures raise JsonError like the other readers.
    template <class T>
    static std::string ToJsonEngine(const T& value) {
        return engine::JsonUtility::ToJson(value);
    }
    template <class T>
    [[nodiscard]] static T FromJsonEngine(std::string_view text) {
        try {
            return engine::JsonUtility::FromJson<T>(text);
        } catch (const engine::JsonParseError& e) {
            throw JsonError(e.what());
        }
    }

    // The text of a tree: compact by default, or indented by `indent` blanks per level. Invalid
    // UTF-8 in strings is written as U+FFFD rather than failing.
    static std::string Dump(const Json& tree, int indent = -1);

  private:
    static constexpr int kIndent = 2;
    [[nodiscard]] static Json Parse(std::string_view text);
};

}  // namespace pelorim
