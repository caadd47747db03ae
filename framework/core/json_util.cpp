#include "framework/core/json_util.h"

namespace pelorim {

JsonUtil::Json JsonUtil::Parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        throw JsonError(e.what());
    }
}

JsonUtil::Json JsonUtil::ParseTree(std::string_view text) {
    Json tree = Parse(text);
    if (!tree.is_object())
        throw JsonError(std::string("JSON text is not an object but ") + tree.type_name());
    return tree;
}

std::string JsonUtil::Dump(const Json& tree, int indent) {
    return tree.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace pelorim
