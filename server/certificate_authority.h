// A small certificate authority made with the OpenSSL API: a fresh key and self-signed
// certificate written to a folder, and server certificates it issues for chosen names. The
// authority's own key stays in memory and is never written out.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelorim::server {

class CertificateAuthority {
  public:
    struct Issued {
        std::filesystem::path chainFile;  // the server's certificate, then the authority's
        std::filesystem::path keyFile;
    };

    // Writes "<name>-ca.pem" into `folder`. `validDays` bounds the certificates it makes.
    CertificateAuthority(std::string name, std::filesystem::path folder, int validDays = 2);
    ~CertificateAuthority();
    CertificateAuthority(const CertificateAuthority&) = delete;
    CertificateAuthority& operator=(const CertificateAuthority&) = delete;

    const std::filesystem::path& CertificateFile() const { return caFile_; }
    // A server certificate for the given DNS names and IP addresses, as "<file>-chain.pem" and
    // "<file>-key.pem" (the key file readable by its owner only).
    Issued IssueServerCertificate(const std::string& file, const std::vector<std::string>& dnsNames,
                                  const std::vector<std::string>& ipAddresses);

  private:
    struct Keys;
    std::string name_;
    std::filesystem::path folder_;
    std::filesystem::path caFile_;
    int validDays_;
    std::unique_ptr<Keys> keys_;
};

// The files of the development authority in a data folder.
struct DevCertificates {
    std::filesystem::path caFile;     // "dev-ca.pem": the trust store of the client
    std::filesystem::path chainFile;  // "dev-server-chain.pem"
    std::filesystem::path keyFile;    // "dev-server-key.pem"
    bool created = false;             // made by this call
};

// Makes the folder and, unless all three files are already there, a new development authority
// with a server certificate for localhost and 127.0.0.1 (valid a year).
DevCertificates EnsureDevCertificates(const std::filesystem::path& folder);

}  // namespace pelorim::server
