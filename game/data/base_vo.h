// The row base of every configuration table, the table sources and the base column names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/json_record.h"
#include "framework/core/json_util.h"

namespace pelorim {

class AbstractVOModel;

// Where a table comes from. The loader only tells Local (read in the local pass, at start-up)
// from the rest (read in the client pass, after login).
enum class ConfigSource : int32_t {
    None = 0,
    Base = 1,
    All = 2,
    Local = 3,
    Client = 4,
    Server = 5
};

struct VOFieldNames {
    static constexpr std::string_view id = "id";
    static constexpr std::string_view key = "key";
    static constexpr std::string_view staticKey = "staticKey";
    static constexpr std::string_view staticValue = "staticValue";
};

class BaseVO {
  public:
    BaseVO() = default;
    explicit BaseVO(AbstractVOModel* model) : voModel(model) {}
    virtual ~BaseVO() = default;

    // Keeps the owning model; a null model is ignored.
    void SeVOModel(AbstractVOModel* model) {
        if (model) voModel = model;
    }
    AbstractVOModel* GetVOModel() const { return voModel; }

    // Reads the base columns of a row: "id" always, "key" and the static pair only when the table
    // has them. A missing or null member keeps its empty value; a member of the wrong JSON type
    // throws JsonError naming the column.
    void ReadBaseColumns(const json::Json& row, bool hasStringKey, bool hasStaticField);

    AbstractVOModel* voModel = nullptr;
    // Position in the table's row list, from 0.
    int32_t index = 0;
    int32_t id = 0;
    // Absent when the row has no "key" (the row is then not in the key index).
    std::optional<std::string> key;
    std::optional<std::string> staticKey;
    // Any JSON value: number, text, boolean or array.
    json::Json staticValue;
};

// Reads the member `name` of a row object into `out`; a missing or null member leaves `out` as it
// is. Throws JsonError naming the column for a value of another type.
template <class T>
void ReadColumn(const json::Json& row, std::string_view name, T& out) {
    auto it = row.find(std::string(name));
    if (it == row.end() || it->is_null()) return;
    try {
        it->get_to(out);
    } catch (const json::Json::exception& e) {
        throw JsonError("column " + std::string(name) + ": " + e.what());
    }
}

}  // namespace pelorim
