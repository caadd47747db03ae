// The development certificate authority in a data folder: made once, kept afterwards, and its
// server certificate trusted for 127.0.0.1 and localhost only.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "server/certificate_authority.h"
#include "tests/support/engine_fixture.h"

namespace pelorim::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Cert = std::unique_ptr<X509, CertFree>;

std::vector<Cert> ReadCertificates(const fs::path& file) {
    std::vector<Cert> out;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    while (X509* c = PEM_read_X509(f, nullptr, nullptr, nullptr)) out.emplace_back(c);
    std::fclose(f);
    return out;
}

// Whether the chain file's first certificate verifies against the authority file for the name.
bool Verifies(const server::DevCertificates& files, const std::string& ip,
              const std::string& host) {
    std::vector<Cert> chain = ReadCertificates(files.chainFile);
    X509_STORE* store = X509_STORE_new();
    bool ok = !chain.empty() && X509_STORE_load_file(store, files.caFile.c_str()) == 1;
    if (ok) {
        X509_STORE_CTX* ctx = X509_STORE_CTX_new();
        X509_STORE_CTX_init(ctx, store, chain[0].get(), nullptr);
        X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
        if (!ip.empty()) X509_VERIFY_PARAM_set1_ip_asc(param, ip.c_str());
        if (!host.empty()) X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
        X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
        ok = X509_verify_cert(ctx) == 1;
        X509_STORE_CTX_free(ctx);
    }
    X509_STORE_free(store);
    return ok;
}

TEST(DevCertificatesTest, MadeOnceTrustedForLoopbackAndKeptOnLaterRuns) {
    TempDir dir;
    const fs::path folder = dir.path() / "data" / "dev-ca";
    auto first = server::EnsureDevCertificates(folder);
    ASSERT_TRUE(first.created);
    ASSERT_TRUE(fs::exists(first.caFile) && fs::exists(first.chainFile) &&
                fs::exists(first.keyFile));
    EXPECT_EQ(first.caFile.filename(), "dev-ca.pem");

    // Only the server's key is written, readable by its owner alone; the authority's is not.
    EXPECT_EQ(ReadAll(first.caFile).find("PRIVATE KEY"), std::string::npos);
    EXPECT_EQ(ReadAll(first.chainFile).find("PRIVATE KEY"), std::string::npos);
    EXPECT_NE(ReadAll(first.keyFile).find("PRIVATE KEY"), std::string::npos);
    EXPECT_EQ(
        fs::status(first.keyFile).permissions() & (fs::perms::group_all | fs::perms::others_all),
        fs::perms::none);
    EXPECT_EQ(ReadCertificates(first.chainFile).size(), 2u);

    EXPECT_TRUE(Verifies(first, "127.0.0.1", ""));
    EXPECT_TRUE(Verifies(first, "", "localhost"));
    EXPECT_FALSE(Verifies(first, "10.1.2.3", ""));
    EXPECT_FALSE(Verifies(first, "", "dev1.pelorim.invalid"));

    const std::string ca = ReadAll(first.caFile);
    auto second = server::EnsureDevCertificates(folder);
    EXPECT_FALSE(second.created);
    EXPECT_EQ(ReadAll(second.caFile), ca);

    // A missing piece makes a whole new set, so the chain always matches the authority.
    fs::remove(first.keyFile);
    auto third = server::EnsureDevCertificates(folder);
    EXPECT_TRUE(third.created);
    EXPECT_NE(ReadAll(third.caFile), ca);
    EXPECT_TRUE(Verifies(third, "127.0.0.1", ""));
}

}  // namespace
}  // namespace pelorim::test
