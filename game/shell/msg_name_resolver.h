// Message ids by name: "Table.Field" to the id and back, over the framework's and the game's
// id tables, and sending an id with no argument on its table's dispatcher. A debugging aid; no
// part of the game resolves its own ids by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelorim {

class MsgNameResolver {
  public:
    // Splits at the first "."; 0 when the table or the field is unknown.
    static uint32_t GetId(std::string_view name);
    static uint32_t GetId(std::string_view table, std::string_view field);
    // "Table.Field" of the first field of the table with that id; nothing when none matches or
    // the table is unknown.
    static std::optional<std::string> GetName(std::string_view table, uint32_t id);
    // Sends the id with no argument; an unknown table sends nothing. Returns whether it was sent.
    static bool Dispatch(std::string_view name);
    static bool Dispatch(std::string_view table, uint32_t id);
};

}  // namespace pelorim
