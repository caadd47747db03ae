// Reads a configuration table's entry of a document into rows with the row class's own reader
// (T::ReadRow, generated from the table's columns). Every reader of a table goes through here:
// the table models in a configuration pass, and the board's configuration when it is given a
// document of its own (the board driver's tables), so two readers cannot disagree on a default,
// a null or a bad row.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/json_record.h"
#include "framework/core/json_util.h"

namespace pelorim {

// The rows of `entry` in order. Throws JsonError naming the table, the row (counted from 1) and,
// for a value of the wrong type, the column, when the entry is not a list, a row is not an object
// or a column does not read.
template <class T>
std::vector<std::shared_ptr<T>> ReadTableRows(std::string_view table, const json::Json& entry) {
    auto where = [&](size_t row) {
        return "table " + std::string(table) + " row " + std::to_string(row + 1);
    };
    if (!entry.is_array())
        throw JsonError("table " + std::string(table) + " is not a list of rows");
    std::vector<std::shared_ptr<T>> rows;
    rows.reserve(entry.size());
    for (size_t i = 0; i < entry.size(); ++i) {
        const json::Json& row = entry[i];
        if (!row.is_object()) throw JsonError(where(i) + " is not a JSON object");
        auto vo = std::make_shared<T>();
        try {
            T::ReadRow(row, *vo);
        } catch (const std::exception& e) {
            throw JsonError(where(i) + ": " + e.what());
        }
        rows.push_back(std::move(vo));
    }
    return rows;
}

}  // namespace pelorim
