// Cryptographic helpers over OpenSSL: AES-128-CBC with zero padding (the frame codec's encrypted
// frames, the encrypted local files and the stored user id), DES-CBC, RSA with PKCS#1 v1.5 padding
// and MD5 hashes. Calls may come from any thread. AES keeps, for each thread, a few reusable
// cipher contexts keyed by direction and key bytes, re-initialised with the IV for each message,
// so that a short message costs no context set-up; the other ciphers and hashes build their own
// objects per call. Keys are passed in by the caller; the contexts' copies of them are wiped when
// a context is replaced and when its thread ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/core/encoding_util.h"

namespace pelorim {

// Raised for a key of the wrong size, cipher text of a wrong length and any failure reported by
// the crypto library.
class CryptoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AesUtil {
  public:
    static constexpr size_t kBlockSize = 16;
    // Length of the cipher of a text of `textSize` bytes: whole blocks, zero padding included.
    static constexpr size_t CipherSize(size_t textSize) {
        return (textSize + kBlockSize - 1) / kBlockSize * kBlockSize;
    }

    // The key and the initialisation vector are texts whose UTF-8 bytes (16 each) are used as
    // they are. The plain bytes are padded with zero bytes up to a multiple of 16; a length that
    // already is one gets no padding, and the empty text gives no bytes.
    static Bytes Encrypt(std::string_view text, std::string_view key, std::string_view iv);
    // The same cipher written to `out`, which holds CipherSize(text.size()) bytes; the text is
    // read in place.
    static void EncryptInto(std::string_view text, std::string_view key, std::string_view iv,
                            uint8_t* out);
    // The padding is not removed by the cipher: the text is cut at its first NUL character,
    // unless that character comes first (then the whole text is returned).
    [[nodiscard]] static std::string Decrypt(ByteSpan cipher, std::string_view key,
                                             std::string_view iv);
    // The same under the application's key and IV (CryptoKeys, from the deployment settings).
    static Bytes Encrypt(std::string_view text);
    [[nodiscard]] static std::string Decrypt(ByteSpan cipher);
};

class DesUtil {
  public:
    // DES in CBC mode with PKCS#7 padding; key and initialisation vector are 8 bytes each.
    static Bytes Encrypt(ByteSpan data, ByteSpan key, ByteSpan iv);
    [[nodiscard]] static Bytes Decrypt(ByteSpan cipher, ByteSpan key, ByteSpan iv);
};

// RSA keys travel as XML texts of the form
// <RSAKeyValue><Modulus>..</Modulus><Exponent>..</Exponent>[<P>..</P><Q>..</Q><DP>..</DP>
// <DQ>..</DQ><InverseQ>..</InverseQ><D>..</D>]</RSAKeyValue>, each value the Base64 of its
// big-endian bytes.
struct RsaKeyPair {
    std::string privateKeyXml;  // the whole key pair, private parameters included
    std::string publicKeyXml;   // modulus and exponent only
};

class RsaUtil {
  public:
    static constexpr int kKeyBits = 2048;
    static RsaKeyPair CreateKeyPair();
    static Bytes Encrypt(ByteSpan data, std::string_view publicKeyXml);
    [[nodiscard]] static Bytes Decrypt(ByteSpan cipher, std::string_view privateKeyXml);
};

class Md5Util {
  public:
    // 32 upper-case hexadecimal digits of the file's MD5. Any failure raises CryptoError with the
    // message "GetFileMD5 fail error: " followed by the cause.
    static std::string GetFileMD5(const std::filesystem::path& file);
    // The MD5 of the text's UTF-8 bytes, in the same form; no value for the empty text.
    static std::optional<std::string> GetTextMD5(std::string_view text);
};

}  // namespace pelorim
