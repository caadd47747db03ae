// Byte order helpers for wire formats, which are big-endian.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <type_traits>

namespace pelorim {

// Converts integers between host order and big-endian by reversing their bytes on little-endian
// hosts and leaving them alone elsewhere. Reversal is its own inverse, so the same call also
// converts received values back.
class ByteOrderUtil {
  public:
    static constexpr bool IsLittleEndian = std::endian::native == std::endian::little;

    static int16_t HostToNetworkOrder(int16_t v) { return Swapped(v); }
    static int32_t HostToNetworkOrder(int32_t v) { return Swapped(v); }
    static int64_t HostToNetworkOrder(int64_t v) { return Swapped(v); }
    static uint32_t ToNetworkOrder(uint32_t v) { return Swapped(v); }
    // Reverses the bytes in place on a little-endian host.
    static void ReverseIfLittleEndian(std::span<uint8_t> bytes) {
        if constexpr (IsLittleEndian) std::reverse(bytes.begin(), bytes.end());
    }

  private:
    template <class T>
    static T Swapped(T v) {
        if constexpr (!IsLittleEndian) return v;
        using U = std::make_unsigned_t<T>;
        // Unsigned, so right shifts bring in no copies of the sign bit.
        auto u = static_cast<U>(v);
        U out = 0;
        // Takes bytes from the low end and pushes them up: 0x1234 gives 0x34, then 0x3412.
        for (size_t i = 0; i < sizeof(T); ++i)
            out = static_cast<U>((out << 8) | ((u >> (8 * i)) & 0xFF));
        return static_cast<T>(out);
    }
};

}  // namespace pelorim
