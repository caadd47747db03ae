#include "framework/components/file_download_handler.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace pelorim {

FileDownloadHandler::FileDownloadHandler(size_t receiveBufferSize, std::string filePath)
    : bufferSize_(receiveBufferSize), path_(std::move(filePath)) {
    file_.open(path_, std::ios::binary | std::ios::trunc);
    if (!file_) throw std::runtime_error("Cannot create the download file " + path_);
}

void FileDownloadHandler::ReceiveContentLengthHeader(uint64_t contentLength) {
    constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
    expected_ = static_cast<int64_t>(std::min(contentLength, kMax));
}

bool FileDownloadHandler::ReceiveData(const uint8_t* data, int dataLength) {
    if (!data || dataLength <= 0) return false;
    received_ += dataLength;
    if (!cancelled_) file_.write(reinterpret_cast<const char*>(data), dataLength);
    return true;
}

float FileDownloadHandler::GetProgress() const {
    if (expected_ <= 0) return 0;
    return static_cast<float>(static_cast<double>(received_) / static_cast<double>(expected_));
}

void FileDownloadHandler::CompleteContent() {
    if (file_.is_open()) file_.close();
}

void FileDownloadHandler::Cancel() {
    cancelled_ = true;
    if (file_.is_open()) file_.close();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

}  // namespace pelorim
