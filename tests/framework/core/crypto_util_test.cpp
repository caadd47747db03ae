/*
 * Checks AES, DES, RSA and MD5 helpers against known answers and round trips. AES pads with zero
 * bytes and cuts them off when decrypting, while DES and RSA use PKCS padding, so empty input and
 * exact block sizes behave differently between them. AES keys come either from the caller or from
 * the app configuration. Invalid lengths, keys or padding must raise CryptoError.
 */
#include "framework/core/crypto_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "tests/support/engine_fixture.h"

namespace pelorim {
namespace {

// Development fixture values, not the application's key.
constexpr std::string_view kKey = "0123456789abcdef";
// Key and IV are both 16 bytes, as AES-128 in CBC mode needs; the context test below also uses
// kKey as a second IV.
constexpr std::string_view kIv = "fedcba9876543210";

// Known answers computed with `openssl enc -aes-128-cbc -nopad` over the zero-padded text.
TEST(AesUtil, MatchesOpenSslForZeroPaddedText) {
    struct Case {
        std::string plain;
        std::string base64;
    };
    // The rows cover a partly filled block, an exact block and one byte more. Sixteen bytes stay
    // one block because zero padding adds nothing to a full one.
    const Case cases[] = {
        {"abc", "taQ+/QWmhZPpDNGsCu8cDg=="},
        {"Pelorim 16 bytes", "A1HRdxT5tTPgs+GU20wdlA=="},
        {"Pelorim 17 bytes!", "jJRyN9Fu+L81V6laNTmohrTLED8WT2yBwXGD6nHGjAA="},
    };
    for (const auto& c : cases) {
        Bytes cipher = AesUtil::Encrypt(c.plain, kKey, kIv);
        EXPECT_EQ(Base64Util::Encode(cipher), c.base64) << c.plain;
        EXPECT_EQ(AesUtil::Decrypt(cipher, kKey, kIv), c.plain) << c.plain;
    }
}

TEST(AesUtil, PaddingCountsBytesNotCharacters) {
    // Padding by the count of 15 characters would add one byte and give 17, which is no multiple
    // of the block size.
    std::string fifteenChars = "\xC3\xA9" + std::string(14, 'a');  // "é" + 14 letters = 16 bytes
    EXPECT_EQ(AesUtil::Encrypt(fifteenChars, kKey, kIv).size(), 16u);
    EXPECT_EQ(AesUtil::Encrypt(std::string(16, 'x'), kKey, kIv).size(), 16u);
    EXPECT_EQ(AesUtil::Encrypt(std::string(17, 'x'), kKey, kIv).size(), 32u);
    EXPECT_TRUE(AesUtil::Encrypt("", kKey, kIv).empty());
    EXPECT_EQ(AesUtil::Decrypt(AesUtil::Encrypt(fifteenChars, kKey, kIv), kKey, kIv), fifteenChars);
}

TEST(AesUtil, DecryptCutsAtFirstNulUnlessItComesFirst) {
    using namespace std::string_literals;
    // Zero padding cannot be told from zero bytes in the text, so everything after the first NUL
    // is lost. The s suffix keeps the embedded NUL in the literal, which would otherwise end
    // there.
    EXPECT_EQ(AesUtil::Decrypt(AesUtil::Encrypt("ab\0cd"s, kKey, kIv), kKey, kIv), "ab");
    std::string leading = "\0xyz"s;
    std::string expected = leading + std::string(12, '\0');  // nothing cut, padding kept
    EXPECT_EQ(AesUtil::Decrypt(AesUtil::Encrypt(leading, kKey, kIv), kKey, kIv), expected);
}

TEST(AesUtil, RejectsBadLengthsAndKeys) {
    Bytes cipher = AesUtil::Encrypt("abc", kKey, kIv);
    cipher.pop_back();
    EXPECT_THROW((void)AesUtil::Decrypt(cipher, kKey, kIv), CryptoError);
    EXPECT_THROW(AesUtil::Encrypt("abc", "short", kIv), CryptoError);
    // This IV has 17 characters, one too many; it is refused and not shortened.
    EXPECT_THROW(AesUtil::Encrypt("abc", kKey, "0123456789abcdef0"), CryptoError);
}

// Each thread keeps a few contexts per direction keyed by the key: more keys than places, keys
// coming back after being pushed out, other IVs, a failed call and a second thread must all give
// the answers a fresh context gives.
TEST(AesUtil, ReusedContextsGiveTheSameBytesForEveryKeyIvAndThread) {
    const std::string keys[] = {"0123456789abcdef", "k1k1k1k1k1k1k1k1", "k2k2k2k2k2k2k2k2",
                                "k3k3k3k3k3k3k3k3", "k4k4k4k4k4k4k4k4", "k5k5k5k5k5k5k5k5"};
    const std::string text = "Pelorim 17 bytes!";
    std::vector<Bytes> first;
    // These first results are the reference for every later call with the same key.
    for (const auto& key : keys) first.push_back(AesUtil::Encrypt(text, key, kIv));
    for (size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i], first[0]);
    EXPECT_EQ(Base64Util::Encode(first[0]), "jJRyN9Fu+L81V6laNTmohrTLED8WT2yBwXGD6nHGjAA=");
    // A failing call placed between good ones shows that it leaves nothing behind that changes
    // later answers.
    EXPECT_THROW(AesUtil::Encrypt(text, "short", kIv), CryptoError);
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < std::size(keys); ++i) {
            // 5 and 6 share no factor, so every round visits all six keys: 0, 5, 4, 3, 2, 1 in the
            // first, then starting from 1 and from 2.
            size_t k = (i * 5 + size_t(round)) % std::size(keys);  // another order each round
            EXPECT_EQ(AesUtil::Encrypt(text, keys[k], kIv), first[k]) << k;
            EXPECT_EQ(AesUtil::Decrypt(first[k], keys[k], kIv), text) << k;
            // Same key with another IV: a context found by its key must still take the IV of the
            // current call, or this result would equal first[k].
            Bytes otherIv = AesUtil::Encrypt(text, keys[k], kKey);
            EXPECT_NE(otherIv, first[k]);
            EXPECT_EQ(AesUtil::Decrypt(otherIv, keys[k], kKey), text);
            EXPECT_NE(AesUtil::Decrypt(otherIv, keys[k], kIv), text);
        }
    Bytes fromThread;
    std::string backFromThread;
    std::thread worker([&] {
        fromThread = AesUtil::Encrypt(text, keys[0], kIv);
        backFromThread = AesUtil::Decrypt(first[3], keys[3], kIv);
    });
    // The results may be read only after the join, since the worker writes them without a lock.
    worker.join();
    EXPECT_EQ(fromThread, first[0]);
    EXPECT_EQ(backFromThread, text);
}

TEST(AesUtil, UsesTheApplicationKeysWhenNoneAreGiven) {
    // Starts without configuration from earlier tests. The second Clear removes the keys set
    // below, so that the last call finds none.
    DetachedState::Clear();
    FrameworkAppConfig().AesKey = std::string(kKey);
    FrameworkAppConfig().AesIV = std::string(kIv);
    EXPECT_EQ(Base64Util::Encode(AesUtil::Encrypt("abc")), "taQ+/QWmhZPpDNGsCu8cDg==");
    EXPECT_EQ(AesUtil::Decrypt(Base64Util::Decode("taQ+/QWmhZPpDNGsCu8cDg==")), "abc");
    DetachedState::Clear();
    EXPECT_THROW(AesUtil::Encrypt("abc"), CryptoError);  // no key configured
}

// Known answer from `openssl enc -des-cbc -provider legacy` (PKCS#7 padding).
TEST(DesUtil, MatchesOpenSslAndRoundTrips) {
    Bytes key = ByteUtil::FromHexList("01 23 45 67 89 AB CD EF");
    Bytes iv = ByteUtil::FromHexList("FE DC BA 98 76 54 32 10");
    Bytes cipher = DesUtil::Encrypt(ByteUtil::ToBytes("plain text"), key, iv);
    // Ten bytes are padded to sixteen, two DES blocks. Empty input still gives one full block of
    // padding, whereas AesUtil returns nothing for empty text.
    EXPECT_EQ(Base64Util::Encode(cipher), "T9VAuUwiLKriA5ZP3JxuEQ==");
    EXPECT_EQ(ByteUtil::ToText(DesUtil::Decrypt(cipher, key, iv)), "plain text");
    EXPECT_EQ(Base64Util::Encode(DesUtil::Encrypt({}, key, iv)), "AijuyZH23gg=");
    EXPECT_THROW((void)DesUtil::Decrypt(Bytes(8, 0), key, iv), CryptoError);  // bad padding
}

TEST(RsaUtil, KeyPairXmlRoundTripsWithPkcs1Padding) {
    RsaKeyPair pair = RsaUtil::CreateKeyPair();
    // The D element is the private exponent. Only the private XML may carry it, which is why
    // decrypting with the public one fails below.
    EXPECT_NE(pair.privateKeyXml.find("<D>"), std::string::npos);
    EXPECT_EQ(pair.publicKeyXml.find("<D>"), std::string::npos);
    // rfind with position 0 looks only at the start, so this is a prefix check.
    EXPECT_EQ(pair.publicKeyXml.rfind("<RSAKeyValue><Modulus>", 0), 0u);
    Bytes data = ByteUtil::ToBytes("secret message");
    Bytes cipher = RsaUtil::Encrypt(data, pair.publicKeyXml);
    // An RSA ciphertext is as long as the modulus, however short the message.
    EXPECT_EQ(cipher.size(), size_t(RsaUtil::kKeyBits / 8));
    EXPECT_NE(RsaUtil::Encrypt(data, pair.publicKeyXml), cipher);  // random padding
    EXPECT_EQ(RsaUtil::Decrypt(cipher, pair.privateKeyXml), data);
    EXPECT_THROW((void)RsaUtil::Decrypt(cipher, pair.publicKeyXml), CryptoError);
    EXPECT_THROW(RsaUtil::Encrypt(data, "<RSAKeyValue></RSAKeyValue>"), CryptoError);
    EXPECT_THROW(RsaUtil::Encrypt(Bytes(300, 1), pair.publicKeyXml), CryptoError);  // too long
}

TEST(Md5Util, HashesTextAndFilesInUpperCaseHex) {
    EXPECT_EQ(Md5Util::GetTextMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Empty text gives no value at all, not the MD5 of zero bytes.
    EXPECT_EQ(Md5Util::GetTextMD5(""), std::nullopt);
    test::TempDir dir;
    auto file = dir.path() / "abc.txt";
    // Binary mode writes exactly three bytes, and the temporary stream closes before the file is
    // hashed.
    std::ofstream(file, std::ios::binary) << "abc";
    EXPECT_EQ(Md5Util::GetFileMD5(file), "900150983CD24FB0D6963F7D28E17F72");
    try {
        Md5Util::GetFileMD5(dir.path() / "missing.txt");
        FAIL() << "expected a failure";
    } catch (const CryptoError& e) {
        // Only the prefix is compared, which leaves the reason after it free to vary.
        EXPECT_EQ(std::string(e.what()).rfind("GetFileMD5 fail error: ", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace pelorim
