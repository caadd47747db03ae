#include "game/data/base_vo.h"

namespace pelorim {

namespace {
// A text column that stays absent when the row lacks it or holds null.
void ReadOptionalText(const json::Json& row, std::string_view name,
                      std::optional<std::string>& out) {
    auto it = row.find(std::string(name));
    if (it == row.end() || it->is_null()) return;
    std::string text;
    ReadColumn(row, name, text);
    out = std::move(text);
}
}  // namespace

void BaseVO::ReadBaseColumns(const json::Json& row, bool hasStringKey, bool hasStaticField) {
    ReadColumn(row, VOFieldNames::id, id);
    if (hasStringKey) ReadOptionalText(row, VOFieldNames::key, key);
    if (hasStaticField) {
        ReadOptionalText(row, VOFieldNames::staticKey, staticKey);
        if (auto v = row.find(std::string(VOFieldNames::staticValue)); v != row.end())
            staticValue = *v;
    }
}

}  // namespace pelorim
