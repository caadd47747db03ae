// Receives the body of a web download straight into a file, block by block, keeping nothing in
// memory. The web request drives it: the announced length, then each data block, then the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace pelorim {

class FileDownloadHandler {
  public:
    // Creates (or empties) the file and opens it for writing; throws std::runtime_error when the
    // file cannot be created. The request hands data in blocks of up to `receiveBufferSize` bytes.
    FileDownloadHandler(size_t receiveBufferSize, std::string filePath);
    FileDownloadHandler(const FileDownloadHandler&) = delete;
    FileDownloadHandler& operator=(const FileDownloadHandler&) = delete;

    void ReceiveContentLengthHeader(uint64_t contentLength);
    // False ("stop") for a missing or empty block, else true ("continue"). After Cancel the
    // blocks are counted and dropped.
    bool ReceiveData(const uint8_t* data, int dataLength);
    // 0 while the length is unknown (or announced as 0), else received / expected.
    float GetProgress() const;
    void CompleteContent();
    // Sets the cancelled flag, closes the file and deletes it.
    void Cancel();
    // The handler keeps no data; the body is in the file.
    const uint8_t* GetData() const { return nullptr; }

    size_t receiveBufferSize() const { return bufferSize_; }
    // Byte counts in 64 bits: a download may pass 2 GiB.
    int64_t expectedLength() const { return expected_; }
    int64_t receivedLength() const { return received_; }
    bool isCancelled() const { return cancelled_; }

  private:
    size_t bufferSize_;
    int64_t expected_ = -1;
    int64_t received_ = 0;
    std::string path_;
    std::ofstream file_;
    bool cancelled_ = false;
};

}  // namespace pelorim
