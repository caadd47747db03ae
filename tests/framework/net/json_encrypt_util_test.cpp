/*
 * Exercises the frame codec in both directions, and the rules for building server addresses and
 * choosing text mode. Encoded output is compared with reference files or read back through a
 * decoder, while bad input must give an empty result and a logged error. In the frames decoded
 * here the first byte selects the form: 0 for plain text, 1 for LZ4 with a four-byte length, and
 * in the padded cases the number of padding characters before an AES cipher.
 */
#include "framework/net/json_encrypt_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/core/compress_util.h"
#include "framework/core/crypto_util.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_endpoints.h"
#include "tests/support/log_capture.h"

namespace pelorim {
namespace {

// Reference bytes made by tests/framework/net/vectors/make_vectors.sh with the openssl and lz4
// command-line tools, under these development values.
const FrameCodecSettings kSettings{"0123456789abcdef", "fedcba9876543210", "com.pelorim.game.dev"};
const char* const kLZ4Fail = "[JsonEncryptUtil]DecompressLZ4JsonProto Fail!";

// The path starts at the source directory, so the tests do not depend on the working directory. A
// file that cannot be opened fails the expectation with its name and yields no bytes.
Bytes ReadVector(const std::string& name) {
    std::ifstream in(std::string(PELORIM_SOURCE_DIR) + "/tests/framework/net/vectors/" + name,
                     std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
std::string ReadText(const std::string& name) {
    Bytes b = ReadVector(name);
    return std::string(b.begin(), b.end());
}
// An empty span passes, so callers check the padding length separately.
bool AllInAlphabet(ByteSpan bytes) {
    for (uint8_t b : bytes)
        if (JsonEncryptUtil::PaddingAlphabet.find(char(b)) == std::string_view::npos) return false;
    return true;
}

TEST(FrameCodec, BinaryFrameMatchesOpensslCipherAfterPadding) {
    proto::C2S_add_counter message;
    message.data->name = "cash_out";
    const std::string json =
        JsonEncryptUtil::EncodeText(message, proto::C2SProtoClassOf<proto::C2S_add_counter>());
    // The JSON is compared first, so that a later cipher mismatch points at the encryption and not
    // at the text.
    ASSERT_EQ(json, ReadText("aes_plain.json"));

    Bytes frame = JsonEncryptUtil::EncodeBinary(
        message, proto::C2SProtoClassOf<proto::C2S_add_counter>(), kSettings);
    const size_t n =
        std::string_view("C2S_add_counter").size() + kSettings.packageId.size();  // 15 + 20
    // The count byte holds 35, the padding takes bytes 1 to 35, and the cipher starts at byte 36.
    ASSERT_EQ(frame[0], n);
    // The padding has no fixed expected value, so only its alphabet is checked; the cipher after
    // it is compared byte for byte.
    EXPECT_TRUE(AllInAlphabet(ByteSpan(frame).subspan(1, n)));
    EXPECT_EQ(Bytes(frame.begin() + 1 + long(n), frame.end()), ReadVector("aes_cipher.bin"));
    // The same frame read back as the server reads a client's frame.
    EXPECT_EQ(JsonEncryptUtil::DecodeOtherFrame(frame, kSettings), json);
}

TEST(FrameCodec, PaddingCountIsTheLow8BitsOfBothLengths) {
    struct Case {
        // 200 + 56 is 256, whose low eight bits are 0, and 200 + 60 is 260, which leaves 4.
        size_t typeLength, packageLength, padding;
    } cases[] = {{10, 20, 30}, {200, 56, 0}, {200, 60, 4}, {0, 0, 0}};
    for (const auto& c : cases) {
        FrameCodecSettings s = kSettings;
        s.packageId.assign(c.packageLength, 'p');
        Bytes frame = JsonEncryptUtil::BuildBinaryFrame("{}", c.typeLength, s);
        ASSERT_EQ(frame[0], c.padding);
        // The two-byte text is padded up to one AES block of 16 bytes, which follows the count
        // byte and the padding.
        EXPECT_EQ(frame.size(), 1 + c.padding + 16);
        EXPECT_TRUE(AllInAlphabet(ByteSpan(frame).subspan(1, c.padding)));
    }
    // Lengths count UTF-16 units: "é" is one, an emoji two.
    EXPECT_EQ(JsonEncryptUtil::Utf16Length("com.\xC3\xA9t\xF0\x9F\x8E\xB2"), 8u);
    EXPECT_EQ(JsonEncryptUtil::RandomPadding(0), "");
    // A negative count gives an empty string, just as zero does.
    EXPECT_EQ(JsonEncryptUtil::RandomPadding(-3), "");
    EXPECT_TRUE(AllInAlphabet(ByteUtil::ToBytes(JsonEncryptUtil::RandomPadding(500))));
}

TEST(FrameCodec, Utf16LengthCountsEveryCodePointWhereverItFallsInTheText) {
    // Texts are read eight bytes at a time: the same sequences at every offset of a word, and
    // across the end of a word, count the same. A lead of four bytes is two units.
    struct Case {
        const char* sequence;
        // The second row of cases holds the highest code point of each encoded length, from U+007F
        // up to U+10FFFF.
        size_t units;
    } cases[] = {{"a", 1},    {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x8E\xB2", 2},
                 {"\x7F", 1}, {"\xDF\xBF", 1}, {"\xEF\xBF\xBF", 1}, {"\xF4\x8F\xBF\xBF", 2}};
    // Up to 11 characters before the sequence move it through all eight offsets of a word and into
    // the next one. Nine characters after it leave at least one more word to read.
    for (const auto& c : cases)
        for (size_t before = 0; before < 12; ++before)
            for (size_t after : {0u, 1u, 9u}) {
                const std::string text =
                    std::string(before, 'x') + c.sequence + std::string(after, 'y');
                EXPECT_EQ(JsonEncryptUtil::Utf16Length(text), before + c.units + after)
                    << c.sequence << " after " << before;
            }
    std::string mixed;
    // One round is 2 + 1 + 1 + 1 = 5 units in 10 bytes, so the rounds start at differing offsets
    // within the eight-byte words.
    for (int i = 0; i < 5; ++i) mixed += "\xF0\x9F\x8E\xB2\xC3\xA9z\xE2\x82\xAC";
    EXPECT_EQ(JsonEncryptUtil::Utf16Length(mixed), 5u * 5u);
}

TEST(FrameCodec, EncodeTextRefusesAMessageOfAnotherClass) {
    // The class passed in must be that of the message; a heartbeat given with the info class
    // throws before any text is returned.
    EXPECT_THROW(JsonEncryptUtil::EncodeText(proto::C2S_heartbeat(),
                                             proto::C2SProtoClassOf<proto::C2S_info>()),
                 std::invalid_argument);
}

TEST(FrameCodec, DecodesLZ4FrameMadeByTheLz4Tool) {
    test::LogCapture log;
    auto text = JsonEncryptUtil::DecodeBinaryFrame(ReadVector("lz4_frame.bin"), kSettings);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, ReadText("lz4_plain.json"));
    EXPECT_EQ(log.CountOfType(engine::LogType::Error), 0u);
}

TEST(FrameCodec, DecodesPlainFrames) {
    const Bytes frame = {0, '{', '}'};
    EXPECT_EQ(JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings), "{}");
    // A lone kind byte is a valid frame with empty text, unlike a frame of no bytes at all, which
    // is dropped.
    EXPECT_EQ(JsonEncryptUtil::DecodeBinaryFrame(Bytes{0}, kSettings), "");
}

// The server's encoders and the client's decoder are one codec: whatever the first makes, the
// second reads back, up to the largest text an LZ4 frame may carry; what it would drop is refused.
TEST(FrameCodec, EncodedFramesDecodeToTheirText) {
    test::LogCapture log;
    const std::string maxLength(size_t(JsonEncryptUtil::kMaxLZ4PlainLength), 'x');
    // The first text mixes a JSON escape with raw UTF-8; both must come back unchanged, because
    // the codec carries bytes and does not interpret the JSON.
    for (const std::string& text : {std::string(R"({"type":"S2C_info","data":{"n":"\u00e9 ü"}})"),
                                    ReadText("lz4_plain.json"), maxLength}) {
        EXPECT_EQ(
            JsonEncryptUtil::DecodeBinaryFrame(JsonEncryptUtil::EncodePlainFrame(text), kSettings),
            text);
        EXPECT_EQ(
            JsonEncryptUtil::DecodeBinaryFrame(JsonEncryptUtil::EncodeLZ4Frame(text), kSettings),
            text);
    }
    EXPECT_EQ(log.CountOfType(engine::LogType::Error), 0u);
    // The limit is inclusive: exactly the maximum length passes above, and one byte more throws.
    EXPECT_THROW(JsonEncryptUtil::EncodeLZ4Frame(maxLength + "x"), std::invalid_argument);
    // Empty text is refused because the decoder drops a frame that declares length zero.
    EXPECT_THROW(JsonEncryptUtil::EncodeLZ4Frame(""), std::invalid_argument);
}

// Builds a frame whose declared length need not match its block, which the encoder would not
// produce.
Bytes LZ4Frame(int32_t declared, ByteSpan block) {
    Bytes header(5, 1);
    // The length is written lowest byte first, so 300 becomes 44, 1, 0, 0. The cast to unsigned
    // turns -5 into 251, 255, 255, 255.
    for (size_t i = 0; i < 4; ++i) header[1 + i] = uint8_t(uint32_t(declared) >> (8 * i));
    return ByteUtil::Concat(header, block);
}

TEST(FrameCodec, BadLZ4FramesAreLoggedAndDropped) {
    Bytes good = ReadVector("lz4_frame.bin");
    // Skips the kind byte and the four length bytes, so the same block can be framed again under
    // other lengths.
    Bytes block(good.begin() + 5, good.end());
    const int32_t plain = int32_t(ReadText("lz4_plain.json").size());
    Bytes damaged = block;
    damaged.resize(damaged.size() / 2);
    // A declared length that is off by one in either direction is refused, so it must equal the
    // unpacked size exactly and is not merely an upper bound.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"kind byte only", Bytes{1}},
        {"header cut short", Bytes{1, 10, 0}},
        {"length zero", LZ4Frame(0, block)},
        {"negative length", LZ4Frame(-5, block)},
        {"over 1 MiB", LZ4Frame((1 << 20) + 1, block)},
        {"length too long", LZ4Frame(plain + 1, block)},
        {"length too short", LZ4Frame(plain - 1, block)},
        {"block cut short", LZ4Frame(plain, damaged)},
        {"no block", LZ4Frame(plain, {})},
    };
    for (const auto& [what, frame] : cases) {
        // A new capture for each frame makes the count below belong to that frame alone.
        test::LogCapture log;
        EXPECT_FALSE(JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings)) << what;
        EXPECT_EQ(log.Count(kLZ4Fail), 1u) << what;
    }
}

TEST(FrameCodec, BadPaddedFramesAndEmptyFramesAreLoggedAndDropped) {
    Bytes cipher = ReadVector("aes_cipher.bin");
    auto padded = [&](std::string padding, ByteSpan body) {
        // The space only reserves the first byte, which the next line overwrites with the
        // padding's size: `abc` gives 3, a, b, c and then the body.
        Bytes head = ByteUtil::ToBytes(" " + padding);
        head[0] = uint8_t(padding.size());
        return ByteUtil::Concat(head, body);
    };
    // Each case fails a different check: 40 padding characters are announced but two bytes follow,
    // 20 cipher bytes are not a multiple of 16, and `~` is not a padding character.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", Bytes{}},
        {"padding longer than the frame", Bytes{40, 'a', 'b'}},
        {"no cipher", padded("abc", {})},
        {"cipher not whole blocks", padded("abc", ByteSpan(cipher).first(20))},
        {"padding outside the alphabet", padded("aB~", cipher)},
    };
    for (const auto& [what, frame] : cases) {
        test::LogCapture log;
        EXPECT_FALSE(JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings)) << what;
        EXPECT_EQ(log.CountOfType(engine::LogType::Error), 1u) << what;
    }
    // The same helper with valid parts decodes, which shows that the cases above fail because of
    // what they altered.
    EXPECT_EQ(JsonEncryptUtil::DecodeBinaryFrame(padded("abc", cipher), kSettings),
              ReadText("aes_plain.json"));
}

TEST(FrameCodec, EncryptedTextRoundTrips) {
    const std::string text = R"({"uid":"u1","nick":"Zoë"})";
    std::string sealed = JsonEncryptUtil::EncryptText(text, kSettings);
    // Sealed text is the Base64 form of the AES cipher under the same key and initial vector, with
    // no count byte or padding characters in front.
    EXPECT_EQ(Base64Util::Decode(sealed),
              AesUtil::Encrypt(text, kSettings.aesKey, kSettings.aesIv));
    EXPECT_EQ(JsonEncryptUtil::DecryptText(sealed, kSettings), text);
    test::LogCapture log;
    EXPECT_FALSE(JsonEncryptUtil::DecryptText("not base64!", kSettings));
    EXPECT_FALSE(JsonEncryptUtil::DecryptText("AAAA", kSettings));  // 3 bytes: not a cipher block
    EXPECT_EQ(log.CountOfType(engine::LogType::Error), 2u);
}

TEST(Endpoints, PortPathFollowsTheDebugAnswerAndModeFollowsTheScheme) {
    const std::vector<std::string> secure = {"wss://a.example", "wss://b.example"};
    EXPECT_EQ(WSEndpoints::Build(secure, false),
              (std::vector<std::string>{"wss://a.example/8006/", "wss://b.example/8006/"}));
    EXPECT_EQ(WSEndpoints::Build(secure, true),
              (std::vector<std::string>{"wss://a.example/8056/", "wss://b.example/8056/"}));
    EXPECT_TRUE(WSEndpoints::IsTextMode(secure));
    // An empty list counts as text mode, as a list of only wss addresses does.
    EXPECT_TRUE(WSEndpoints::IsTextMode({}));
    const std::vector<std::string> mixed = {"wss://a.example", "ws://b.example"};
    // One plain ws address is enough to leave text mode for the whole list, even when the first
    // address is wss.
    EXPECT_FALSE(WSEndpoints::IsTextMode(mixed));
}

}  // namespace
}  // namespace pelorim
