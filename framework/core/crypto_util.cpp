#include "framework/core/crypto_util.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <array>
#include <fstream>
#include <memory>

#include "framework/core/framework_app_config.h"

namespace pelorim {

namespace {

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

constexpr size_t kAesBlock = 16;

// Throws CryptoError with the library's latest error, clearing the thread's error queue.
[[noreturn]] void Fail(std::string_view what) {
    std::string message(what);
    if (unsigned long code = ERR_get_error(); code != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        message += ": ";
        message += buf;
    }
    ERR_clear_error();
    throw CryptoError(message);
}

void Check(int ok, std::string_view what) {
    if (ok <= 0) Fail(what);
}

const uint8_t* Data(std::string_view s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Runs a block cipher over `in` in one go; `pad` switches the cipher's own PKCS#7 padding.
Bytes RunCipher(const EVP_CIPHER* cipher, ByteSpan key, ByteSpan iv, ByteSpan in, bool encrypt,
                bool pad) {
    if (key.size() != size_t(EVP_CIPHER_get_key_length(cipher)) ||
        iv.size() != size_t(EVP_CIPHER_get_iv_length(cipher)))
        throw CryptoError(std::string(EVP_CIPHER_get0_name(cipher)) + ": wrong key or IV size");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) Fail("EVP_CIPHER_CTX_new");
    Check(EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr),
          "cipher init");
    Check(EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0), "cipher padding");
    Bytes out(in.size() + size_t(EVP_CIPHER_get_block_size(cipher)));
    int written = 0;
    int last = 0;
    Check(EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), int(in.size())),
          "cipher update");
    Check(EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last), "cipher final");
    out.resize(size_t(written + last));
    return out;
}

// Single DES lives in OpenSSL's legacy provider; it is loaded into a library context of its own
// so that the process-wide default context keeps only the standard algorithms.
const EVP_CIPHER* DesCbc() {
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
    const char* element;
    const char* param;
    bool isPrivate;
    int sizeDivisor;  // value width as a fraction of the modulus width (0: minimal)
};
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
        BIGNUM* raw = nullptr;
        Check(EVP_PKEY_get_bn_param(key, f.param, &raw), "RSA key parameter");
        BigNum bn(raw);
        int width = f.sizeDivisor ? modulusBytes / f.sizeDivisor : BN_num_bytes(bn.get());
        Bytes bytes(static_cast<size_t>(width));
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
        if (f.isPrivate && !withPrivate) continue;
        auto text = XmlElement(xml, f.element);
        if (!text) throw CryptoError(std::string("RSA key XML lacks <") + f.element + ">");
        Bytes bytes;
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
    Check(EVP_PKEY_fromdata(ctx.get(), &raw, withPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                            params.get()),
          "RSA key import");
    return PKey(raw);
}

}  // namespace

Bytes AesUtil::Encrypt(std::string_view text, std::string_view key, std::string_view iv) {
    Bytes plain(Data(text), Data(text) + text.size());
    plain.resize((plain.size() + kAesBlock - 1) / kAesBlock * kAesBlock, 0);
    return RunCipher(EVP_aes_128_cbc(), ByteSpan(Data(key), key.size()),
                     ByteSpan(Data(iv), iv.size()), plain, true, false);
}

std::string AesUtil::Decrypt(ByteSpan cipher, std::string_view key, std::string_view iv) {
    if (cipher.size() % kAesBlock != 0)
        throw CryptoError("AES: cipher length is not a multiple of 16");
    Bytes plain = RunCipher(EVP_aes_128_cbc(), ByteSpan(Data(key), key.size()),
                            ByteSpan(Data(iv), iv.size()), cipher, false, false);
    std::string text(plain.begin(), plain.end());
    size_t nul = text.find('\0');
    if (nul != std::string::npos && nul > 0) text.resize(nul);
    return text;
}

Bytes AesUtil::Encrypt(std::string_view text) {
    return Encrypt(text, CryptoKeys::Key(), CryptoKeys::IV());
}

std::string AesUtil::Decrypt(ByteSpan cipher) {
    return Decrypt(cipher, CryptoKeys::Key(), CryptoKeys::IV());
}

Bytes DesUtil::Encrypt(ByteSpan data, ByteSpan key, ByteSpan iv) {
    return RunCipher(DesCbc(), key, iv, data, true, true);
}

Bytes DesUtil::Decrypt(ByteSpan cipher, ByteSpan key, ByteSpan iv) {
    return RunCipher(DesCbc(), key, iv, cipher, false, true);
}

RsaKeyPair RsaUtil::CreateKeyPair() {
    PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(kKeyBits)));
    if (!key) Fail("RSA key generation");
    return {KeyToXml(key.get(), true), KeyToXml(key.get(), false)};
}

Bytes RsaUtil::Encrypt(ByteSpan data, std::string_view publicKeyXml) {
    PKey key = KeyFromXml(publicKeyXml, false);
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx) Fail("EVP_PKEY_CTX_new_from_pkey");
    Check(EVP_PKEY_encrypt_init(ctx.get()), "RSA encrypt init");
    Check(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING), "RSA padding");
    size_t size = 0;
    Check(EVP_PKEY_encrypt(ctx.get(), nullptr, &size, data.data(), data.size()), "RSA encrypt");
    Bytes out(size);
    Check(EVP_PKEY_encrypt(ctx.get(), out.data(), &size, data.data(), data.size()), "RSA encrypt");
    out.resize(size);
    return out;
}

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
    out.resize(size);
    return out;
}

std::string Md5Util::GetFileMD5(const std::filesystem::path& file) {
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw CryptoError("cannot open " + file.string());
        MdCtx ctx(EVP_MD_CTX_new());
        if (!ctx) Fail("EVP_MD_CTX_new");
        Check(EVP_DigestInit_ex2(ctx.get(), EVP_md5(), nullptr), "MD5 init");
        std::array<char, 64 * 1024> buf;
        while (in) {
            in.read(buf.data(), buf.size());
            Check(EVP_DigestUpdate(ctx.get(), buf.data(), size_t(in.gcount())), "MD5 update");
        }
        if (in.bad()) throw CryptoError("cannot read " + file.string());
        uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned size = 0;
        Check(EVP_DigestFinal_ex(ctx.get(), digest, &size), "MD5 final");
        return HexUpper(digest, size);
    } catch (const std::exception& e) {
        throw CryptoError(std::string("GetFileMD5 fail error: ") + e.what());
    }
}

std::optional<std::string> Md5Util::GetTextMD5(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint8_t digest[EVP_MAX_MD_SIZE];
    size_t size = 0;
    Check(EVP_Q_digest(nullptr, "MD5", nullptr, text.data(), text.size(), digest, &size), "MD5");
    return HexUpper(digest, size);
}

}  // namespace pelorim
