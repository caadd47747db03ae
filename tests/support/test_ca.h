// A certificate authority made for one test run, written to the test's folder.
#pragma once

#include "server/certificate_authority.h"

namespace pelorim::test {

using TestCertificateAuthority = server::CertificateAuthority;

}  // namespace pelorim::test
