/*
 * Exercises two compression paths: zlib data, optionally carried as Base64, and LZ4 blocks behind
 * a header or with a size attached. The zlib calls report failure as an empty optional, though
 * malformed Base64 throws. The LZ4 calls return a result whose length is zero or negative on
 * failure. LZ4 decoding reuses one buffer, so the bytes of a result hold only until the next
 * decode.
 */
#include "framework/core/compress_util.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pelorim {
namespace {

TEST(CompressUtil, Base64RoundTripsAtEveryLevel) {
    std::string text = R"({"settings":[1,2,3],"name":"Pelorim \u00e9"})";
    // zlib levels run from 0, which stores without compressing, to 9; level 10 must give an empty
    // optional and not an exception.
    for (int level = 0; level <= 9; ++level) {
        auto packed = CompressUtil::CompressToBase64(text, level);
        ASSERT_TRUE(packed) << level;
        EXPECT_EQ(CompressUtil::DecompressBase64String(*packed), text) << level;
    }
    EXPECT_EQ(CompressUtil::CompressToBase64(text, 10), std::nullopt);
    EXPECT_THROW((void)CompressUtil::DecompressBase64String("not base64!"), EncodingError);
}

TEST(CompressUtil, WritesZlibHeaderAndRejectsOtherData) {
    Bytes big(100000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 % 251);
    auto packed = CompressUtil::Compress(big, 6);
    ASSERT_TRUE(packed);
    EXPECT_EQ((*packed)[0], 0x78);  // zlib header: deflate, 32 KiB window
    EXPECT_EQ(CompressUtil::Decompress(*packed), big);
    EXPECT_EQ(CompressUtil::Decompress(ByteUtil::ToBytes("plain text, not zlib")), std::nullopt);
    EXPECT_EQ(CompressUtil::Decompress({}), std::nullopt);
    // Dropping ten bytes removes the four-byte checksum and the end of the deflate data, so the
    // stream never reaches its end.
    Bytes cut(packed->begin(), packed->end() - 10);
    EXPECT_EQ(CompressUtil::Decompress(cut), std::nullopt);
}

TEST(CompressUtil, CopyStreamCopiesEverything) {
    std::string data(25000, 'z');
    // The odd-sized ending shows whether a last, partly filled chunk gets lost.
    data += "tail";
    std::istringstream in(data);
    std::ostringstream out;
    CompressUtil::CopyStream(in, out);
    EXPECT_EQ(out.str(), data);
}

// A frame as the codec sees it: one kind byte, the plain length (4 bytes), then the block.
Bytes Frame(ByteSpan plain) {
    LZ4Result packed = LZ4Util::CompressToShared(plain);
    EXPECT_TRUE(packed.ok());
    // The length bytes stay zero because Decompress takes the plain length as an argument. Tests
    // can therefore declare a wrong length without changing the frame.
    return ByteUtil::Concat(Bytes{0x02, 0, 0, 0, 0}, packed.bytes());
}

TEST(LZ4Util, DecodesFramesUpToOneMebibyte) {
    Bytes full(size_t(LZ4Util::kSharedBufferSize), 'a');
    Bytes frame = Frame(full);
    // The 1 and 4 are the sizes of the kind byte and the length field, so the block starts at
    // offset 5.
    LZ4Result r = LZ4Util::Decompress(frame, 1, 4, LZ4Util::kSharedBufferSize);
    ASSERT_EQ(r.length, LZ4Util::kSharedBufferSize);
    EXPECT_TRUE(std::equal(full.begin(), full.end(), r.bytes().begin()));
    EXPECT_EQ(LZ4Util::Decompress(frame, 1, 4, LZ4Util::kSharedBufferSize + 1).length,
              LZ4Util::kTooLarge);
}

TEST(LZ4Util, SecondDecodeReusesAndOverwritesTheSharedBuffer) {
    Bytes first = Frame(ByteUtil::ToBytes("first message"));
    Bytes second = Frame(ByteUtil::ToBytes("second"));
    LZ4Result a = LZ4Util::Decompress(first, 1, 4, 13);
    ASSERT_EQ(ByteUtil::ToText(a.bytes()), "first message");
    LZ4Result b = LZ4Util::Decompress(second, 1, 4, 6);
    EXPECT_EQ(a.buffer, b.buffer);
    EXPECT_EQ(ByteUtil::ToText(b.bytes()), "second");
    // The second decode replaces only six of the thirteen bytes: "first " becomes "second" and
    // "message" remains. Callers must respect the result's length and copy what they want to keep.
    EXPECT_EQ(ByteUtil::ToText(ByteSpan(a.buffer->data(), 13)), "secondmessage");
}

TEST(LZ4Util, MalformedFramesFail) {
    Bytes frame = Frame(ByteUtil::ToBytes("some message text"));
    // The text has 17 bytes, so 16 and 18 miss the true length by one on either side.
    EXPECT_LE(LZ4Util::Decompress(frame, 1, 4, 16).length, 0);  // declared length too short
    EXPECT_LE(LZ4Util::Decompress(frame, 1, 4, 18).length, 0);  // declared length too long
    EXPECT_LE(LZ4Util::Decompress(frame, 1, 4, -1).length, 0);
    EXPECT_LE(LZ4Util::Decompress(frame, 10, 4000, 17).length, 0);  // header past the end
    // The run of 0xFF bytes announces more literals than the block holds.
    Bytes garbage{0x02, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_LE(LZ4Util::Decompress(garbage, 1, 4, 100).length, 0);
    EXPECT_FALSE(LZ4Util::Decompress(garbage, 1, 4, 100).ok());
}

TEST(LZ4Util, SizedFormRoundTripsAndRefusesImpossibleSizes) {
    Bytes plain = ByteUtil::ToBytes(std::string(5000, 'q') + "end");
    LZ4Result packed = LZ4Util::CompressWithSize(plain);
    ASSERT_TRUE(packed.ok());
    Bytes block(packed.bytes().begin(), packed.bytes().end());
    // The plain size follows the block as its last four bytes: 5003 is 0x138B, hence 8B 13.
    EXPECT_EQ(ByteUtil::ToHexList(ByteSpan(block).last(4)), "8B 13 00 00");  // 5003, little-endian
    LZ4Result unpacked = LZ4Util::DecompressWithSize(block);
    EXPECT_EQ(ByteUtil::ToText(unpacked.bytes()), ByteUtil::ToText(plain));
    Bytes huge = block;
    // The last byte is the highest of the size, which turns 0x0000138B into 0x7F00138B.
    huge[huge.size() - 1] = 0x7F;  // claims ~2 GiB from a tiny block
    EXPECT_LE(LZ4Util::DecompressWithSize(huge).length, 0);
    // Two bytes cannot even hold the four-byte size.
    EXPECT_LE(LZ4Util::DecompressWithSize(Bytes{1, 2}).length, 0);
}

}  // namespace
}  // namespace pelorim
