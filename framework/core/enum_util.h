// EnumUtil: the names and descriptions of an enumeration's members. The names come from the
// enumeration's Boost.Describe declaration, which names its members once beside it:
//
//     enum class Fruit { Apple, Pear };
//     BOOST_DESCRIBE_ENUM(Fruit, Apple, Pear)
//
// A description is a text attached to a member. An enumeration that has some declares, in its
// own namespace, a function found by argument lookup that lists them:
//
//     constexpr EnumDescriptions<Fruit, 1> DescribeTexts(Fruit) { return {{{Fruit::Pear, "..."}}};
//     }
#pragma once

#include <array>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pelorim {

template <class E, size_t N>
using EnumDescriptions = std::array<std::pair<E, std::string_view>, N>;

template <class E>
concept DescribedEnum = std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value;

struct EnumUtil {
    // The text attached to the member, or nullopt when it has none (or is no member).
    template <class E>
    requires std::is_enum_v<E>
    static std::optional<std::string_view> GetDescription(E value) {
        if constexpr (requires { DescribeTexts(value); }) {
            for (const auto& [member, text] : DescribeTexts(value))
                if (member == value) return text;
        }
        return std::nullopt;
    }

    // The enumeration's underlying integer type, as `typename decltype(...)::type`.
    template <class E>
    requires std::is_enum_v<E>
    static constexpr std::type_identity<std::underlying_type_t<E>> GetUnderlyingType() {
        return {};
    }

    // The member names in declaration order.
    template <DescribedEnum E>
    static std::vector<std::string_view> GetNames() {
        std::vector<std::string_view> names;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
            [&names](auto member) { names.emplace_back(member.name); });
        return names;
    }

    // The member of E named by the text (case-sensitive); std::invalid_argument for any other.
    template <DescribedEnum E>
    static E Parse(std::string_view text) {
        std::optional<E> found;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
            if (!found && text == member.name) found = member.value;
        });
        if (!found)
            throw std::invalid_argument("Requested value '" + std::string(text) +
                                        "' was not found.");
        return *found;
    }
};

}  // namespace pelorim
