// ByteBuffer: a growable in-memory byte stream with a position. Numbers are little-endian, texts
// UTF-8 behind an unsigned 16-bit byte count. Reads past the end give the missing bytes as 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorim {

class ByteBuffer {
  public:
    ByteBuffer() = default;
    // A stream over a copy of `bytes`, positioned at its start.
    explicit ByteBuffer(std::span<const uint8_t> bytes) : data_(bytes.begin(), bytes.end()) {}

    size_t Position() const { return position_; }
    void SetPosition(size_t position) { position_ = position; }
    size_t Length() const { return data_.size(); }
    const std::vector<uint8_t>& ToBytes() const { return data_; }

    void WriteBytes(std::span<const uint8_t> bytes);
    void WriteBytes(std::span<const uint8_t> first, std::span<const uint8_t> second);
    void WriteByte(uint8_t v) { WriteLittleEndian(v, 1); }
    void WriteShort(int32_t v) { WriteLittleEndian(static_cast<uint16_t>(v), 2); }
    void WriteUShort(uint16_t v) { WriteLittleEndian(v, 2); }
    void WriteInt(int32_t v) { WriteLittleEndian(static_cast<uint32_t>(v), 4); }
    void WriteUInt(uint32_t v) { WriteLittleEndian(v, 4); }
    void WriteLong(int64_t v) { WriteLittleEndian(static_cast<uint64_t>(v), 8); }
    void WriteULong(uint64_t v) { WriteLittleEndian(v, 8); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    // Throws std::length_error("String out of range") for 65,536 bytes or more; writes nothing
    // then.
    void WriteString(std::string_view utf8);

    // True only for the byte 1.
    bool ReadBool() { return ReadLittleEndian(1) == 1; }
    int16_t ReadShort() { return static_cast<int16_t>(ReadLittleEndian(2)); }
    uint16_t ReadUShort() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
    int32_t ReadInt() { return static_cast<int32_t>(ReadLittleEndian(4)); }
    uint32_t ReadUInt() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
    int64_t ReadLong() { return static_cast<int64_t>(ReadLittleEndian(8)); }
    uint64_t ReadULong() { return ReadLittleEndian(8); }
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();

  private:
    void WriteLittleEndian(uint64_t v, size_t count);
    uint64_t ReadLittleEndian(size_t count);
    // `count` bytes from the position (zeros past the end); the position stops at the end.
    std::vector<uint8_t> Take(size_t count);

    std::vector<uint8_t> data_;
    size_t position_ = 0;
};

}  // namespace pelorim
