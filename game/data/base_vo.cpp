#include "game/data/base_vo.h"

namespace pelorim {

void BaseVO::ReadBaseColumns(const json::Json& row, bool hasStringKey, bool hasStaticField) {
    ReadColumn(row, VOFieldNames::id, id);
    if (hasStringKey) {
        auto it = row.find(std::string(VOFieldNames::key));
        if (it != row.end() && !it->is_null()) key = it->get<std::string>();
    }
    if (hasStaticField) {
        auto it = row.find(std::string(VOFieldNames::staticKey));
        if (it != row.end() && !it->is_null()) staticKey = it->get<std::string>();
        if (auto v = row.find(std::string(VOFieldNames::staticValue)); v != row.end())
            staticValue = *v;
    }
}

}  // namespace pelorim
