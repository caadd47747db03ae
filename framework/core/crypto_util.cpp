/*
 * Wraps OpenSSL for AES-128-CBC with zero padding, DES-CBC, RSA with keys held as XML, and MD5 as
 * upper-case hexadecimal text. AES messages run through contexts cached per thread, while DES goes
 * through the one-shot RunCipher. RSA calls turn the XML into an OpenSSL key each time, guided by
 * the same field table that writes it. OpenSSL failures pass through Check or Fail and leave as
 * CryptoError, and the owning pointers release their handles on the way out.
 */
#include "framework/core/crypto_util.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <array>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>

#include "framework/core/framework_app_config.h"

namespace pelorim {

namespace {

// Turns a C free function into a stateless deleter, so the aliases below release their handles on
// every exit, including a throw from Fail.
template <auto Free>
struct Deleter {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;
using Cipher = std::unique_ptr<EVP_CIPHER, Deleter<EVP_CIPHER_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using BigNum = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM_free>>;

constexpr size_t kAesBlock = AesUtil::kBlockSize;
constexpr size_t kAesKeySize = 16;

// Throws CryptoError with the library's latest error, clearing the thread's error queue.
[[noreturn]] void Fail(std::string_view what) {
    std::string message(what);
    // ERR_get_error takes the earliest queued error, usually the root cause. The clear below drops
    // the rest, which would otherwise turn up in the message of a later, unrelated failure.
    if (unsigned long code = ERR_get_error(); code != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        message += ": ";
        message += buf;
    }
    ERR_clear_error();
    throw CryptoError(message);
}

// OpenSSL reports failure as 0 or a negative number, and some calls return a positive length on
// success, so the test is for 0 or less and not for 1.
void Check(int ok, std::string_view what) {
    if (ok <= 0) Fail(what);
}

const uint8_t* Data(std::string_view s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Runs a block cipher over `in` in one go; `pad` switches the cipher's own PKCS#7 padding.
Bytes RunCipher(const EVP_CIPHER* cipher, ByteSpan key, ByteSpan iv, ByteSpan in, bool encrypt,
                bool pad) {
    // OpenSSL takes key and IV as bare pointers and reads as many bytes as the cipher needs, so a
    // short one must be stopped here.
    if (key.size() != size_t(EVP_CIPHER_get_key_length(cipher)) ||
        iv.size() != size_t(EVP_CIPHER_get_iv_length(cipher)))
        throw CryptoError(std::string(EVP_CIPHER_get0_name(cipher)) + ": wrong key or IV size");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) Fail("EVP_CIPHER_CTX_new");
    Check(EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr),
          "cipher init");
    Check(EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0), "cipher padding");
    // Padding can add up to one whole block: with 8-byte blocks, 16 bytes of input become 24.
    Bytes out(in.size() + size_t(EVP_CIPHER_get_block_size(cipher)));
    int written = 0;
    int last = 0;
    Check(EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), int(in.size())),
          "cipher update");
    // Encryption writes the padded last block here. Decryption checks and strips the padding here,
    // so an ill-formed ending throws instead of returning text.
    Check(EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last), "cipher final");
    out.resize(size_t(written + last));
    return out;
}

// AES-128-CBC, fetched once: the algorithm object is immutable after the fetch, and OpenSSL
// allows one to be shared by contexts on every thread.
const EVP_CIPHER* Aes128Cbc() {
    // Initialising a local static is thread-safe. If Fail throws, the static stays unset and the
    // next call tries the fetch again.
    static const EVP_CIPHER* const cipher = [] {
        EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
        if (!c) Fail("AES: AES-128-CBC unavailable");
        return c;
    }();
    return cipher;
}

// The calling thread's AES contexts: a few per direction, each keyed by the key it was set up
// with. A context found for the key is only re-initialised with the message's IV, which keeps the
// key schedule; a new key takes the least recently set-up place. The cache changes no result, so
// nothing that uses it can tell whether a context was reused.
class AesContexts {
  public:
    AesContexts() = default;
    AesContexts(const AesContexts&) = delete;
    AesContexts& operator=(const AesContexts&) = delete;
    // Wipes the key copies when the thread ends; a plain array would leave them in freed memory.
    ~AesContexts() {
        for (auto& direction : entries_)
            for (Entry& e : direction) OPENSSL_cleanse(e.key.data(), e.key.size());
    }

    // One instance per thread means no locking, but a context from Start must be used on the
    // thread that asked for it, and before the next Start there.
    static AesContexts& OfThisThread() {
        thread_local AesContexts contexts;
        return contexts;
    }

    // A context ready to run one message of whole blocks with `iv`, zero padding left to the
    // caller. Throws CryptoError for a key or IV that is not 16 bytes or a library failure.
    EVP_CIPHER_CTX* Start(ByteSpan key, ByteSpan iv, bool encrypt) {
        // The size test has to come first, because the memcmp and memcpy below read 16 bytes from
        // the key whatever its length.
        if (key.size() != kAesKeySize || iv.size() != kAesBlock)
            throw CryptoError("AES-128-CBC: wrong key or IV size");
        auto& direction = entries_[encrypt ? 1 : 0];
        for (Entry& e : direction) {
            // A null ctx marks a place that is unused or was dropped after a failure; its key
            // bytes mean nothing then.
            if (e.ctx && std::memcmp(e.key.data(), key.data(), kAesKeySize) == 0) {
                // Passing null for cipher and key keeps both, while the new IV restarts the
                // chaining, so nothing of the previous message carries over.
                if (EVP_CipherInit_ex2(e.ctx.get(), nullptr, nullptr, iv.data(), encrypt ? 1 : 0,
                                       nullptr) > 0)
                    return e.ctx.get();
                e.ctx.reset();  // not trusted again after a failure
                Fail("cipher init");
            }
        }
        // The places are filled in turn, and finding a cached key does not move the index. With 4
        // places, a fifth key goes to (3 + 1) % 4 = 0 and replaces the first.
        size_t& next = next_[encrypt ? 1 : 0];
        Entry& e = direction[next];
        next = (next + 1) % direction.size();
        e.ctx.reset(EVP_CIPHER_CTX_new());
        if (!e.ctx) Fail("EVP_CIPHER_CTX_new");
        if (EVP_CipherInit_ex2(e.ctx.get(), Aes128Cbc(), key.data(), iv.data(), encrypt ? 1 : 0,
                               nullptr) <= 0 ||
            EVP_CIPHER_CTX_set_padding(e.ctx.get(), 0) <= 0) {
            e.ctx.reset();
            Fail("cipher init");
        }
        // The key is recorded only once the context is set up. When the initialisation fails, ctx
        // is left null and the search above passes over the place.
        std::memcpy(e.key.data(), key.data(), kAesKeySize);
        return e.ctx.get();
    }

    // Runs whole blocks through a started context; `out` has room for `size` bytes.
    static void Update(EVP_CIPHER_CTX* ctx, const uint8_t* in, size_t size, uint8_t* out) {
        // Reached with 0 for an empty text and for one shorter than a block, whose bytes all go
        // into the padded block.
        if (size == 0) return;
        // OpenSSL counts in int; the limit leaves one block to spare below INT_MAX.
        if (size > size_t(INT_MAX - int(kAesBlock))) throw CryptoError("AES: message too long");
        int written = 0;
        Check(EVP_CipherUpdate(ctx, out, &written, in, int(size)), "cipher update");
        // With padding off and only whole blocks going in, the context holds nothing back. Output
        // therefore equals input in size, and no final call is needed.
        if (size_t(written) != size) throw CryptoError("AES: cipher gave a short result");
    }

  private:
    struct Entry {
        std::array<uint8_t, kAesKeySize> key{};
        CipherCtx ctx;
    };
    static constexpr size_t kPerDirection = 4;
    // The first index is the direction: 0 decrypts, 1 encrypts. They are kept apart because a
    // context is set up for one direction.
    std::array<std::array<Entry, kPerDirection>, 2> entries_;
    std::array<size_t, 2> next_{};
};

// Single DES lives in OpenSSL's legacy provider; it is loaded into a library context of its own
// so that the process-wide default context keeps only the standard algorithms.
const EVP_CIPHER* DesCbc() {
    // The library context is deliberately not released after the fetch, since the cipher taken
    // from it stays in use until the process ends.
    static EVP_CIPHER* cipher = [] {
        OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
        if (!ctx || !OSSL_PROVIDER_load(ctx, "legacy") || !OSSL_PROVIDER_load(ctx, "default"))
            Fail("DES: legacy provider unavailable");
        EVP_CIPHER* c = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
        if (!c) Fail("DES: DES-CBC unavailable");
        return c;
    }();
    return cipher;
}

// High half of each byte first, so 0x0A gives "0A" and the text is always twice the digest's size.
std::string HexUpper(const uint8_t* digest, size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 0xF];
    }
    return out;
}

// RSA key XML: the element names and the OpenSSL parameters they carry, in the order written.
struct RsaField {
    // For a 2048-bit key the modulus is 256 bytes, so divisor 1 gives 256 and divisor 2 gives 128.
    // Divisor 0 writes as few bytes as the value needs: 65537 becomes the three bytes 01 00 01.
    const char* element;
    const char* param;
    bool isPrivate;
    int sizeDivisor;  // value width as a fraction of the modulus width (0: minimal)
};
// KeyToXml and KeyFromXml both walk this table, so a change here alters what is written and what
// is required on reading.
constexpr std::array<RsaField, 8> kRsaFields = {{
    {"Modulus", OSSL_PKEY_PARAM_RSA_N, false, 1},
    {"Exponent", OSSL_PKEY_PARAM_RSA_E, false, 0},
    {"P", OSSL_PKEY_PARAM_RSA_FACTOR1, true, 2},
    {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2, true, 2},
    {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1, true, 2},
    {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2, true, 2},
    {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1, true, 2},
    {"D", OSSL_PKEY_PARAM_RSA_D, true, 1},
}};

// A plain text search for the first exact tag, so attributes or spaces inside a tag are not
// matched. Because the "<" is part of the search, "<P>" is not found inside "<DP>". The result
// points into `xml` and lives no longer than it does.
std::optional<std::string_view> XmlElement(std::string_view xml, std::string_view name) {
    std::string open = "<" + std::string(name) + ">";
    std::string close = "</" + std::string(name) + ">";
    size_t begin = xml.find(open);
    if (begin == std::string_view::npos) return std::nullopt;
    begin += open.size();
    size_t end = xml.find(close, begin);
    if (end == std::string_view::npos) return std::nullopt;
    return xml.substr(begin, end - begin);
}

std::string KeyToXml(EVP_PKEY* key, bool withPrivate) {
    int modulusBytes = EVP_PKEY_get_size(key);
    std::string xml = "<RSAKeyValue>";
    for (const RsaField& f : kRsaFields) {
        if (f.isPrivate && !withPrivate) continue;
        // Starting from null makes OpenSSL allocate the number, which BigNum then owns and frees.
        BIGNUM* raw = nullptr;
        Check(EVP_PKEY_get_bn_param(key, f.param, &raw), "RSA key parameter");
        BigNum bn(raw);
        int width = f.sizeDivisor ? modulusBytes / f.sizeDivisor : BN_num_bytes(bn.get());
        Bytes bytes(static_cast<size_t>(width));
        // Pads with leading zero bytes up to the width, so a value that happens to be small keeps
        // its fixed length. A value too wide for it gives -1 and throws.
        Check(BN_bn2binpad(bn.get(), bytes.data(), width), "RSA key parameter width");
        xml +=
            "<" + std::string(f.element) + ">" + Base64Util::Encode(bytes) + "</" + f.element + ">";
    }
    return xml + "</RSAKeyValue>";
}

PKey KeyFromXml(std::string_view xml, bool withPrivate) {
    ParamBuilder bld(OSSL_PARAM_BLD_new());
    if (!bld) Fail("OSSL_PARAM_BLD_new");
    std::vector<BigNum> values;  // kept alive until the parameters are built
    for (const RsaField& f : kRsaFields) {
        // A public import never looks at the private elements, so the XML of a whole key pair is
        // accepted as a public key too.
        if (f.isPrivate && !withPrivate) continue;
        auto text = XmlElement(xml, f.element);
        if (!text) throw CryptoError(std::string("RSA key XML lacks <") + f.element + ">");
        Bytes bytes;
        // Bad Base64 is raised again as CryptoError naming the element, so callers of the RSA
        // methods need to catch only one type for a bad key.
        try {
            bytes = Base64Util::Decode(*text);
        } catch (const EncodingError& e) {
            throw CryptoError(std::string("RSA key XML <") + f.element + ">: " + e.what());
        }
        values.emplace_back(BN_bin2bn(bytes.data(), int(bytes.size()), nullptr));
        if (!values.back()) Fail("BN_bin2bn");
        Check(OSSL_PARAM_BLD_push_BN(bld.get(), f.param, values.back().get()), "RSA key parameter");
    }
    Params params(OSSL_PARAM_BLD_to_param(bld.get()));
    if (!params) Fail("OSSL_PARAM_BLD_to_param");
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    if (!ctx) Fail("EVP_PKEY_CTX_new_from_name");
    Check(EVP_PKEY_fromdata_init(ctx.get()), "RSA key import");
    EVP_PKEY* raw = nullptr;
    // The selection tells OpenSSL which parts to import; the finished key is handed to PKey, which
    // frees it.
    Check(EVP_PKEY_fromdata(ctx.get(), &raw, withPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                            params.get()),
          "RSA key import");
    return PKey(raw);
}

}  // namespace

// Writes the text's length rounded up to a multiple of 16, and `out` must have that room. For 20
// bytes, 16 are read in place and the other 4 go into a block ending in 12 zero bytes, giving 32.
// A text of exactly 16 gets no extra block, and an empty one writes nothing.
void AesUtil::EncryptInto(std::string_view text, std::string_view key, std::string_view iv,
                          uint8_t* out) {
    EVP_CIPHER_CTX* ctx = AesContexts::OfThisThread().Start(ByteSpan(Data(key), key.size()),
                                                            ByteSpan(Data(iv), iv.size()), true);
    // The whole blocks are read where they are; only the last, partial one is padded with zero
    // bytes on the stack.
    const size_t whole = text.size() / kAesBlock * kAesBlock;
    AesContexts::Update(ctx, Data(text), whole, out);
    if (const size_t rest = text.size() - whole; rest != 0) {
        std::array<uint8_t, kAesBlock> last{};
        std::memcpy(last.data(), text.data() + whole, rest);
        // The context carries the chaining on from the call above, so the two calls give the same
        // bytes as one call over the padded text.
        AesContexts::Update(ctx, last.data(), kAesBlock, out + whole);
    }
}

Bytes AesUtil::Encrypt(std::string_view text, std::string_view key, std::string_view iv) {
    Bytes cipher(CipherSize(text.size()));
    EncryptInto(text, key, iv, cipher.data());
    return cipher;
}

std::string AesUtil::Decrypt(ByteSpan cipher, std::string_view key, std::string_view iv) {
    if (cipher.size() % kAesBlock != 0)
        throw CryptoError("AES: cipher length is not a multiple of 16");
    EVP_CIPHER_CTX* ctx = AesContexts::OfThisThread().Start(ByteSpan(Data(key), key.size()),
                                                            ByteSpan(Data(iv), iv.size()), false);
    std::string text(cipher.size(), '\0');
    AesContexts::Update(ctx, cipher.data(), cipher.size(), reinterpret_cast<uint8_t*>(text.data()));
    // Removes the zero padding by cutting at the first zero byte: 32 decrypted bytes holding 20 of
    // text are cut at index 20. A result that begins with a zero byte is kept at full length.
    if (const void* nul = std::memchr(text.data(), 0, text.size()); nul && nul != text.data())
        text.resize(size_t(static_cast<const char*>(nul) - text.data()));
    return text;
}

Bytes AesUtil::Encrypt(std::string_view text) {
    return Encrypt(text, CryptoKeys::Key(), CryptoKeys::IV());
}

std::string AesUtil::Decrypt(ByteSpan cipher) {
    return Decrypt(cipher, CryptoKeys::Key(), CryptoKeys::IV());
}

// PKCS#7 always adds padding: 5 bytes become 8, and 16 become 24. Key and IV must be 8 bytes each,
// which RunCipher checks.
Bytes DesUtil::Encrypt(ByteSpan data, ByteSpan key, ByteSpan iv) {
    return RunCipher(DesCbc(), key, iv, data, true, true);
}

Bytes DesUtil::Decrypt(ByteSpan cipher, ByteSpan key, ByteSpan iv) {
    return RunCipher(DesCbc(), key, iv, cipher, false, true);
}

// The first text carries every field of kRsaFields, the second only Modulus and Exponent.
RsaKeyPair RsaUtil::CreateKeyPair() {
    PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(kKeyBits)));
    if (!key) Fail("RSA key generation");
    return {KeyToXml(key.get(), true), KeyToXml(key.get(), false)};
}

// Encrypts one block and does not split longer data. PKCS#1 v1.5 padding takes at least 11 bytes,
// so a 2048-bit key accepts at most 256 - 11 = 245 bytes, and more throws CryptoError.
Bytes RsaUtil::Encrypt(ByteSpan data, std::string_view publicKeyXml) {
    PKey key = KeyFromXml(publicKeyXml, false);
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx) Fail("EVP_PKEY_CTX_new_from_pkey");
    Check(EVP_PKEY_encrypt_init(ctx.get()), "RSA encrypt init");
    Check(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING), "RSA padding");
    size_t size = 0;
    // With a null output this call only reports the room needed; the second one encrypts and sets
    // the real size.
    Check(EVP_PKEY_encrypt(ctx.get(), nullptr, &size, data.data(), data.size()), "RSA encrypt");
    Bytes out(size);
    Check(EVP_PKEY_encrypt(ctx.get(), out.data(), &size, data.data(), data.size()), "RSA encrypt");
    out.resize(size);
    return out;
}

// Needs all eight elements in the XML; a missing one throws before any decryption starts.
Bytes RsaUtil::Decrypt(ByteSpan cipher, std::string_view privateKeyXml) {
    PKey key = KeyFromXml(privateKeyXml, true);
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx) Fail("EVP_PKEY_CTX_new_from_pkey");
    Check(EVP_PKEY_decrypt_init(ctx.get()), "RSA decrypt init");
    Check(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING), "RSA padding");
    size_t size = 0;
    Check(EVP_PKEY_decrypt(ctx.get(), nullptr, &size, cipher.data(), cipher.size()), "RSA decrypt");
    Bytes out(size);
    Check(EVP_PKEY_decrypt(ctx.get(), out.data(), &size, cipher.data(), cipher.size()),
          "RSA decrypt");
    // The size asked for first is an upper bound, so the buffer is cut to the length of the
    // recovered data.
    out.resize(size);
    return out;
}

std::string Md5Util::GetFileMD5(const std::filesystem::path& file) {
    // The try spans the whole body, so a failed open, read or digest leaves as a CryptoError with
    // the same prefix.
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw CryptoError("cannot open " + file.string());
        MdCtx ctx(EVP_MD_CTX_new());
        if (!ctx) Fail("EVP_MD_CTX_new");
        Check(EVP_DigestInit_ex2(ctx.get(), EVP_md5(), nullptr), "MD5 init");
        std::array<char, 64 * 1024> buf;
        while (in) {
            in.read(buf.data(), buf.size());
            // The last read is usually short and ends the loop, yet its bytes still count: a file
            // of 102400 bytes is hashed as 65536 and then 36864.
            Check(EVP_DigestUpdate(ctx.get(), buf.data(), size_t(in.gcount())), "MD5 update");
        }
        // Reaching the end of the file also stops the loop; bad() singles out a real read error,
        // so a partly read file yields no digest.
        if (in.bad()) throw CryptoError("cannot read " + file.string());
        uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned size = 0;
        Check(EVP_DigestFinal_ex(ctx.get(), digest, &size), "MD5 final");
        return HexUpper(digest, size);
    } catch (const std::exception& e) {
        throw CryptoError(std::string("GetFileMD5 fail error: ") + e.what());
    }
}

// An empty text gives no value, whereas GetFileMD5 returns a digest for an empty file.
std::optional<std::string> Md5Util::GetTextMD5(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint8_t digest[EVP_MAX_MD_SIZE];
    size_t size = 0;
    Check(EVP_Q_digest(nullptr, "MD5", nullptr, text.data(), text.size(), digest, &size), "MD5");
    return HexUpper(digest, size);
}

}  // namespace pelorim
