// A certificate authority made for one test run: a fresh key and self-signed certificate written
// to a folder, and server certificates it issues for chosen names. Nothing of it is kept.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelorim::test {

class TestCertificateAuthority {
  public:
    struct Issued {
        std::filesystem::path chainFile;  // the server's certificate, then the authority's
        std::filesystem::path keyFile;
    };

    // Writes "<name>-ca.pem" into `folder`.
    TestCertificateAuthority(std::string name, std::filesystem::path folder);
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::filesystem::path& CertificateFile() const { return caFile_; }
    // A server certificate for the given DNS names and IP addresses, as "<file>-chain.pem" and
    // "<file>-key.pem".
    Issued IssueServerCertificate(const std::string& file, const std::vector<std::string>& dnsNames,
                                  const std::vector<std::string>& ipAddresses);

  private:
    struct Keys;
    std::string name_;
    std::filesystem::path folder_;
    std::filesystem::path caFile_;
    std::unique_ptr<Keys> keys_;
};

}  // namespace pelorim::test
