/*
 * Moves values in and out of a byte vector at one shared position. Typed writes and reads go
 * through the little-endian pair, which ends in WriteBytes and Take, the two places where data is
 * copied and the position advances. Values must be read in the order and width they were written.
 */
#include "framework/core/byte_buffer.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace pelorim {

void ByteBuffer::WriteBytes(std::span<const uint8_t> bytes) {
    // Only grows: writing inside the data overwrites it, and a position set past the end leaves a
    // gap of zeros.
    if (position_ + bytes.size() > data_.size()) data_.resize(position_ + bytes.size());
    std::copy(bytes.begin(), bytes.end(), data_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += bytes.size();
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> first, std::span<const uint8_t> second) {
    WriteBytes(first);
    WriteBytes(second);
}

void ByteBuffer::WriteFloat(float v) {
    WriteLittleEndian(std::bit_cast<uint32_t>(v), 4);
}

void ByteBuffer::WriteDouble(double v) {
    WriteLittleEndian(std::bit_cast<uint64_t>(v), 8);
}

void ByteBuffer::WriteString(std::string_view utf8) {
    if (utf8.size() >= 65536) throw std::length_error("String out of range");
    WriteUShort(static_cast<uint16_t>(utf8.size()));
    WriteBytes({reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()});
}

float ByteBuffer::ReadFloat() {
    return std::bit_cast<float>(static_cast<uint32_t>(ReadLittleEndian(4)));
}

double ByteBuffer::ReadDouble() {
    return std::bit_cast<double>(ReadLittleEndian(8));
}

std::string ByteBuffer::ReadString() {
    // The count is consumed first. If the data ends early, the string keeps its announced length
    // and is filled with zero characters.
    std::vector<uint8_t> bytes = Take(ReadUShort());
    return std::string(bytes.begin(), bytes.end());
}

void ByteBuffer::WriteLittleEndian(uint64_t v, size_t count) {
    uint8_t bytes[8];
    // Lowest byte first: 0x1234 with count 2 becomes 34 12. count must not exceed 8.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    WriteBytes({bytes, count});
}

uint64_t ByteBuffer::ReadLittleEndian(size_t count) {
    std::vector<uint8_t> bytes = Take(count);
    uint64_t v = 0;
    // Widened before shifting, since an int could not hold shifts of 32 and more.
    for (size_t i = 0; i < count; ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return v;
}

std::vector<uint8_t> ByteBuffer::Take(size_t count) {
    std::vector<uint8_t> out(count, 0);
    // Also keeps the subtraction below from wrapping when the position lies past the end.
    if (position_ >= data_.size()) return out;
    size_t available = std::min(count, data_.size() - position_);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), available, out.begin());
    position_ += available;
    return out;
}

}  // namespace pelorim
