#include "framework/core/encoding_util.h"

#include <gtest/gtest.h>

namespace pelorim {
namespace {

TEST(Base64Util, EncodesAndDecodesStandardAlphabetWithPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF", "+/8="},
    };
    for (const auto& [plain, b64] : cases) {
        EXPECT_EQ(Base64Util::EncodeText(plain), b64);
        EXPECT_EQ(Base64Util::DecodeText(b64), plain);
    }
    EXPECT_EQ(Base64Util::DecodeText("Zm9v\r\nYg=="), "foob");  // line breaks are skipped
}

TEST(Base64Util, RejectsMalformedText) {
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!", "Zg==Zg==", "Zm9-", "=Zm9"}) {
        EXPECT_THROW((void)Base64Util::Decode(bad), EncodingError) << bad;
    }
}

TEST(ByteUtil, ConcatsAndListsBytes) {
    Bytes a{1, 2}, b{3, 4, 5};
    EXPECT_EQ(ByteUtil::Concat(a, b), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(ByteUtil::Concat(a, b, 1), (Bytes{1, 2, 3}));
    EXPECT_THROW(ByteUtil::Concat(a, b, 4), std::out_of_range);
    Bytes bytes{0x0A, 0xFF, 0x00};
    EXPECT_EQ(ByteUtil::ToHexList(bytes), "0A FF 00");
    EXPECT_EQ(ByteUtil::ToDecimalList(bytes), "10 255 0");
    EXPECT_EQ(ByteUtil::FromHexList(" 0a  FF 0 "), bytes);
    EXPECT_EQ(ByteUtil::FromDecimalList("10 255 0"), bytes);
    EXPECT_THROW(ByteUtil::FromDecimalList("256"), EncodingError);
    EXPECT_THROW(ByteUtil::FromHexList("0G"), EncodingError);
    EXPECT_EQ(ByteUtil::ToText(ByteUtil::ToBytes("h\xC3\xA9")), "h\xC3\xA9");
}

TEST(XorUtil, ApplyingTwiceRestoresTheBytes) {
    Bytes original = ByteUtil::ToBytes("a text longer than the twelve-byte mask");
    Bytes bytes = original;
    XorUtil::Apply(bytes);
    EXPECT_NE(bytes, original);
    EXPECT_EQ(XorUtil::ApplyToText(bytes), "a text longer than the twelve-byte mask");
}

}  // namespace
}  // namespace pelorim
