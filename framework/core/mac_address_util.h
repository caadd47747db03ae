// The machine's hardware (MAC) addresses, and a device key drawn from them.
#pragma once

#include <string>
#include <vector>

struct ifaddrs;

namespace pelorim {

class MacAddressUtil {
  public:
    // The hardware addresses of all network interfaces as upper-case hex without separators
    // ("0A1B2C3D4E5F"), in interface order; interfaces without one (all zero, as the loopback
    // has) are skipped.
    static std::vector<std::string> GetMacAddresses();
    // The same over a given interface list (as getifaddrs returns it).
    static std::vector<std::string> MacAddressesOf(const ifaddrs* interfaces);
    // The first hardware address, or the device's unique identifier when there is none.
    static std::string GetDeviceKey();
    static std::string DeviceKeyFrom(const std::vector<std::string>& addresses);
    static int GetZero() { return 0; }
};

}  // namespace pelorim
