/*
 * Converts prop counts and integer map keys between JSON and typed values, builds a gift-card
 * offer from a server entry, and decides whether a cash-out order shows. Both directions of the
 * prop conversion search one name table, so a count written under a kind's name reads back as the
 * same kind.
 */
#include "game/data/shared_records.h"

#include <charconv>

namespace pelorim {

namespace {
constexpr std::array<std::pair<PropType, std::string_view>, 3> kPropNames = {{
    {PropType::Universal, "Universal"},
    {PropType::Skip, "Skip"},
    {PropType::Bomb, "Bomb"},
}};
}  // namespace

std::string_view PropTypeName(PropType type) {
    for (const auto& [kind, name] : kPropNames)
        if (kind == type) return name;
    return {};
}

std::optional<PropType> PropTypeFromName(std::string_view name) {
    for (const auto& [kind, kindName] : kPropNames)
        if (kindName == name) return kind;
    return std::nullopt;
}

int32_t ParseIntKey(const std::string& key) {
    int32_t value = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, value);
    // The whole text must be consumed: "12a" parses as 12 but stops before `end` and is refused.
    // "+5" and " 5" are refused too, since from_chars takes neither a plus sign nor leading space.
    if (key.empty() || ec != std::errc() || ptr != end)
        throw json::Json::type_error::create(
            302, "map key must be a decimal 32-bit integer, but is \"" + key + "\"", nullptr);
    return value;
}

void to_json(json::Json& j, const PropCounts& props) {
    j = json::Json::object();
    for (const auto& [kind, count] : props) {
        const std::string_view name = PropTypeName(kind);
        // A kind without a name in the table is left out of the object, so its count is not
        // stored.
        if (!name.empty()) j[std::string(name)] = count;
    }
}

void from_json(const json::Json& j, PropCounts& props) {
    // Cleared before the check, so an early return leaves an empty map rather than the previous
    // counts.
    props.clear();
    if (!json::BeginRecord(j)) return;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (auto kind = PropTypeFromName(it.key())) props[*kind] = it->get<int32_t>();
}

DiamondCardData::DiamondCardData(const proto::GiftsData& gift)
    : id(gift.id),
      currency(gift.currency.value_or("")),
      type(gift.type.value_or("")),
      credit(gift.credit),
      amount(gift.amount),
      expire(static_cast<int32_t>(gift.expire)) {}

bool ExchangeRecord::IsCanShow() const {
    if (isSpecial) return CardType != 0 && amount > 0;
    return CardType != 0 && amount > 0 && exchangeTime > 0;
}

}  // namespace pelorim
