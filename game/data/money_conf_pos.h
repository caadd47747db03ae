// The configuration cell behind an amount of money, as the server's change requests name it:
// "conf_pos" is [table name, row index, column or tag] and "from" the three joined with "_".
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/json_record.h"

namespace pelorim {

// What a money request takes of a configuration-table row: its table's name and its index.
struct MoneyConfRow {
    std::string table;
    int32_t index = 0;
};

// [table, index, tag]; the empty tag where the caller names no column.
json::Json MakeMoneyConfPos(const MoneyConfRow& row, const std::string& tag);
// "table_index_tag": the index in decimal digits, the texts unchanged (an empty tag leaves the
// text ending in "_").
std::string MoneyConfFrom(const MoneyConfRow& row, const std::string& tag);

}  // namespace pelorim
