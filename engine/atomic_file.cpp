/*
 * Writes a file by way of a sibling: WriteAll fills and syncs the temporary file, rename puts it
 * over the target, and SyncFolder then flushes the folder entry. The order matters, since renaming
 * before the sync could leave the new name on data that never reached the disk. FileHandle closes
 * the descriptor on every early return, and Failed turns an errno into the result handed back.
 */
#include "engine/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {

FileWriteResult Failed(int err, const std::string& step, const std::filesystem::path& file) {
    std::error_code ec(err, std::generic_category());
    return {ec, "cannot " + step + " " + file.string() + ": " + ec.message()};
}

// Closes the descriptor once, reporting the close's own error (where a delayed write error of
// some file systems shows up).
class FileHandle {
  public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    int Close() {
        // Forgetting the descriptor even when close fails keeps the destructor from closing the
        // same number again.
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

FileWriteResult WriteAll(const std::filesystem::path& temp, std::string_view data) {
    FileHandle file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.get() < 0) return Failed(errno, "create", temp);
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(file.get(), data.data() + written, data.size() - written);
        // A signal arrived before any byte was written, so the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(errno, "write", temp);
        // Zero bytes for a non-empty request would otherwise repeat this loop forever; errno is
        // not set here, so EIO stands in.
        if (n == 0) return Failed(EIO, "write", temp);
        written += static_cast<size_t>(n);
    }
    if (::fsync(file.get()) != 0) return Failed(errno, "sync", temp);
    if (file.Close() != 0) return Failed(errno, "close", temp);
    return {};
}

// Makes the rename itself durable; a folder that cannot be opened or synced is not an error of
// the write, which has already replaced the file.
void SyncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) (void)::fsync(dir.get());
}

}  // namespace

std::filesystem::path AtomicWriteTempPath(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    // Appends to the whole name, so "save.json" becomes "save.json.tmp" in the same folder, and
    // the rename stays within one folder.
    temp += ".tmp";
    return temp;
}

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view data) {
    const std::filesystem::path temp = AtomicWriteTempPath(path);
    std::error_code ignored;
    FileWriteResult result = WriteAll(temp, data);
    if (!result) {
        std::filesystem::remove(temp, ignored);
        return result;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        result = Failed(errno, "replace", path);
        std::filesystem::remove(temp, ignored);
        return result;
    }
    SyncFolder(path);
    return {};
}

}  // namespace engine
