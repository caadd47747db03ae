#include "framework/core/enum_util.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pelorim::enum_test {

enum class Suit : uint8_t { Hearts, Spades = 7, Clubs };
BOOST_DESCRIBE_ENUM(Suit, Hearts, Spades, Clubs)
constexpr EnumDescriptions<Suit, 2> DescribeTexts(Suit) {
    return {{{Suit::Hearts, "red"}, {Suit::Clubs, "black, three leaves"}}};
}

enum Plain : int64_t { PlainA, PlainB };
BOOST_DESCRIBE_ENUM(Plain, PlainA, PlainB)

TEST(EnumUtil, NamesComeInDeclarationOrderAndParseBackCaseSensitively) {
    EXPECT_EQ(EnumUtil::GetNames<Suit>(),
              (std::vector<std::string_view>{"Hearts", "Spades", "Clubs"}));
    EXPECT_EQ(EnumUtil::Parse<Suit>("Spades"), Suit::Spades);
    EXPECT_EQ(EnumUtil::Parse<Suit>("Clubs"), Suit::Clubs);
    EXPECT_EQ(EnumUtil::Parse<Plain>("PlainB"), PlainB);
    for (const char* bad : {"spades", "", "Spades ", "7"}) {
        EXPECT_THROW(EnumUtil::Parse<Suit>(bad), std::invalid_argument) << bad;
    }
}

TEST(EnumUtil, DescriptionsAreTheAttachedTextsOrNone) {
    EXPECT_EQ(EnumUtil::GetDescription(Suit::Hearts), "red");
    EXPECT_EQ(EnumUtil::GetDescription(Suit::Clubs), "black, three leaves");
    EXPECT_EQ(EnumUtil::GetDescription(Suit::Spades), std::nullopt);
    EXPECT_EQ(EnumUtil::GetDescription(static_cast<Suit>(3)), std::nullopt);
    EXPECT_EQ(EnumUtil::GetDescription(PlainA), std::nullopt);  // no texts declared at all
}

TEST(EnumUtil, UnderlyingTypeIsTheDeclaredOne) {
    static_assert(std::is_same_v<decltype(EnumUtil::GetUnderlyingType<Suit>())::type, uint8_t>);
    static_assert(std::is_same_v<decltype(EnumUtil::GetUnderlyingType<Plain>())::type, int64_t>);
}

}  // namespace pelorim::enum_test
