#include "framework/core/mac_address_util.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

#include "framework/core/app_paths.h"

namespace pelorim {

std::vector<std::string> MacAddressUtil::MacAddressesOf(const ifaddrs* interfaces) {
    std::vector<std::string> out;
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
        const size_t len = std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr);
        if (std::all_of(ll->sll_addr, ll->sll_addr + len, [](unsigned char b) { return b == 0; }))
            continue;
        std::string text;
        for (size_t k = 0; k < len; ++k) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", ll->sll_addr[k]);
            text += hex;
        }
        out.push_back(std::move(text));
    }
    return out;
}

std::vector<std::string> MacAddressUtil::GetMacAddresses() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::vector<std::string> out = MacAddressesOf(list);
    freeifaddrs(list);
    return out;
}

std::string MacAddressUtil::DeviceKeyFrom(const std::vector<std::string>& addresses) {
    return addresses.empty() ? DeviceInfo::DeviceId() : addresses.front();
}

std::string MacAddressUtil::GetDeviceKey() {
    return DeviceKeyFrom(GetMacAddresses());
}

}  // namespace pelorim
