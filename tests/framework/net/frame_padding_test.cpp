// The padding of the encrypted binary frames: drawn in bulk from the shared random source, mapped
// onto the alphabet without bias, and checked byte by byte when a frame is read.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/crypto_util.h"
#include "framework/net/json_encrypt_util.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_random.h"

namespace pelorim {
namespace {

const FrameCodecSettings kPaddingSettings{"0123456789abcdef", "fedcba9876543210", ""};

TEST(FramePadding, BytesComeFromTheSharedSourceAndTheTopFewAreDrawnAgain) {
    // 252 = 7 * 36: bytes from 252 up would favour the first four characters, so they are skipped.
    std::vector<double> draws = {0, 35, 252, 36, 255, 251, 1, 107};
    draws.resize(40, 2);
    test::ScriptedRandom random(draws);
    EXPECT_EQ(JsonEncryptUtil::RandomPadding(6), "0z0z1z");
    ASSERT_FALSE(random.requests().empty());
    EXPECT_TRUE(random.requests().front().integer);
    EXPECT_EQ(random.requests().front().min, 0);
    EXPECT_EQ(random.requests().front().max, 256);
}

TEST(FramePadding, TheSameSeedGivesTheSameFrame) {
    RandomSource::SeedShared(99);
    Bytes first = JsonEncryptUtil::BuildBinaryFrame(R"({"a":1})", 200, kPaddingSettings);
    RandomSource::SeedShared(99);
    Bytes second = JsonEncryptUtil::BuildBinaryFrame(R"({"a":1})", 200, kPaddingSettings);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 1u + 200u + 16u);
    RandomSource::SeedShared(1);
}

TEST(FramePadding, EveryPositionOfPaddingOfAnyLengthIsChecked) {
    const Bytes cipher = AesUtil::Encrypt("{}", kPaddingSettings.aesKey, kPaddingSettings.aesIv);
    // The bytes next to each end of both ranges, and bytes with the high bit set that would be
    // in range without it.
    const uint8_t outside[] = {'/', ':', '`', '{', 0, 0xB0, 0xE1, 0xFF};
    for (size_t length : {1u, 7u, 8u, 9u, 16u, 35u, 255u}) {
        const std::string padding = JsonEncryptUtil::RandomPadding(int(length));
        Bytes frame = ByteUtil::Concat(ByteUtil::ToBytes(" " + padding), cipher);
        frame[0] = uint8_t(length);
        EXPECT_EQ(JsonEncryptUtil::DecodeOtherFrame(frame, kPaddingSettings), "{}") << length;
        for (size_t at = 1; at <= length; ++at)
            for (uint8_t bad : outside) {
                Bytes damaged = frame;
                damaged[at] = bad;
                test::LogCapture log;
                EXPECT_FALSE(JsonEncryptUtil::DecodeOtherFrame(damaged, kPaddingSettings))
                    << "length " << length << " at " << at << " byte " << int(bad);
                EXPECT_EQ(log.Count("[JsonEncryptUtil]DecodeOtherFrame Fail: padding outside the "
                                    "alphabet"),
                          1u);
            }
    }
}

}  // namespace
}  // namespace pelorim
