/*
 * Builds P-256 keys and X.509 certificates and writes them as PEM files. The constructor makes a
 * self-signed certificate, and IssueServerCertificate signs with that same key, so the files one
 * object writes belong together. A certificate takes shape in a fixed order: subject, validity and
 * public key, then issuer and extensions, and the signature last because it covers the rest. A
 * step that Check tests throws std::runtime_error when it fails.
 */
#include "server/certificate_authority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace pelorim::server {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("certificate authority: ") + what);
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

// The context names issuer and subject so that OpenSSL can work out values such as "hash" and
// "keyid" from the two certificates, whose keys must therefore be set before. X509_add_ext stores
// a copy, so the extension made here is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert NewCertificate(const std::string& commonName, EVP_PKEY* subjectKey, int validDays) {
    Cert cert(X509_new());
    // The field counts from 0: 2 means version 3, the one that may carry extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear the serial fits 16 bytes as a positive number; set, it would need a
    // leading zero byte in DER.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // An hour in the past, so that a peer whose clock runs a little behind already finds the
    // certificate valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(validDays) * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    X509_set_pubkey(cert.get(), subjectKey);
    return cert;
}

// Writes the certificates in the order given, then the key if there is one. The first failed write
// skips the rest, and the file is closed before Check throws.
void WritePem(const std::filesystem::path& path, const std::vector<X509*>& certs, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "open file");
    bool ok = true;
    for (X509* c : certs) ok = ok && PEM_write_X509(f, c) == 1;
    if (key) ok = ok && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    Check(ok, "write PEM");
}

}  // namespace

struct CertificateAuthority::Keys {
    Key key;
    Cert cert;
};

CertificateAuthority::CertificateAuthority(std::string name, std::filesystem::path folder,
                                           int validDays)
    : name_(std::move(name)),
      folder_(std::move(folder)),
      validDays_(validDays),
      keys_(std::make_unique<Keys>()) {
    keys_->key = NewKey();
    keys_->cert = NewCertificate(name_ + " CA", keys_->key.get(), validDays_);
    X509* c = keys_->cert.get();
    X509_set_issuer_name(c, X509_get_subject_name(c));
    AddExtension(c, c, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The "keyid" of the server certificates is taken from this extension, so it must be in place
    // before one is issued.
    AddExtension(c, c, NID_subject_key_identifier, "hash");
    Check(X509_sign(c, keys_->key.get(), EVP_sha256()) > 0, "sign CA");
    caFile_ = folder_ / (name_ + "-ca.pem");
    WritePem(caFile_, {c}, nullptr);
}

CertificateAuthority::~CertificateAuthority() = default;

CertificateAuthority::Issued CertificateAuthority::IssueServerCertificate(
    const std::string& file, const std::vector<std::string>& dnsNames,
    const std::vector<std::string>& ipAddresses) {
    Key key = NewKey();
    // Without DNS names the first IP address names the certificate; with both lists empty at(0)
    // throws std::out_of_range before a file is written.
    std::string commonName = dnsNames.empty() ? ipAddresses.at(0) : dnsNames.front();
    Cert cert = NewCertificate(commonName, key.get(), validDays_);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(keys_->cert.get()));
    std::string san;
    for (const auto& d : dnsNames) san += (san.empty() ? "" : ",") + ("DNS:" + d);
    for (const auto& ip : ipAddresses) san += (san.empty() ? "" : ",") + ("IP:" + ip);
    AddExtension(cert.get(), keys_->cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), keys_->cert.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), keys_->cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), keys_->cert.get(), NID_authority_key_identifier, "keyid");
    if (!san.empty()) AddExtension(cert.get(), keys_->cert.get(), NID_subject_alt_name, san);
    Check(X509_sign(cert.get(), keys_->key.get(), EVP_sha256()) > 0, "sign server");
    Issued out{folder_ / (file + "-chain.pem"), folder_ / (file + "-key.pem")};
    // The server's own certificate goes first, as TLS expects of a chain.
    WritePem(out.chainFile, {cert.get(), keys_->cert.get()}, nullptr);
    WritePem(out.keyFile, {}, key.get());
    std::filesystem::permissions(
        out.keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return out;
}

DevCertificates EnsureDevCertificates(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    DevCertificates files{folder / "dev-ca.pem", folder / "dev-server-chain.pem",
                          folder / "dev-server-key.pem"};
    // One missing file makes all three anew: the authority's key was not kept, so nothing could
    // sign a replacement that the old CA file vouches for.
    if (fs::exists(files.caFile) && fs::exists(files.chainFile) && fs::exists(files.keyFile))
        return files;
    CertificateAuthority ca("dev", folder, 365);
    ca.IssueServerCertificate("dev-server", {"localhost"}, {"127.0.0.1"});
    files.created = true;
    return files;
}

}  // namespace pelorim::server
