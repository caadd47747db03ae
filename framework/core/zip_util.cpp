/*
 * Unpacks, lists and builds zip archives through libzip, reporting most failures through LogUtil
 * and the return value. Unzip runs in two passes: it checks the entry names and link flags first,
 * then creates folders and writes files through ExtractEntry. Zip has FolderWalker queue a folder
 * tree in the open archive, and the file is written when zip_close runs. Owning pointers release
 * the libzip handles on early returns.
 */
#include "framework/core/zip_util.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/log_util.h"

namespace fs = std::filesystem;

namespace pelorim {

namespace {

struct ArchiveDeleter {
    // Discarding closes the archive without writing pending changes, so a Zip that returns early
    // does not write the entries queued so far.
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDeleter>;

struct EntryDeleter {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using EntryFile = std::unique_ptr<zip_file_t, EntryDeleter>;

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The message belongs to the error object, so it is copied before zip_error_fini releases it.
    // A failed zip_open leaves no archive handle to ask for the text.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Entry names are read as raw bytes and taken as UTF-8, whatever the archive's flag says.
std::string EntryName(zip_t* za, zip_uint64_t index) {
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    std::string name = raw ? raw : "";
    // With one separator, StaysInside can split on "/" alone and Unzip can recognise a folder by
    // its last character.
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool IsLink(zip_t* za, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0) return false;
    // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF,
    // whose type bits 0xA000 mark a symbolic link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// True when the name, joined to the target folder, stays inside it.
bool StaysInside(const std::string& name) {
    // The name must not be empty, because front() needs a character; Unzip skips empty names
    // before calling. Joining an absolute path to the folder would drop the folder altogether.
    if (name.front() == '/') return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    size_t start = 0;
    // Compares whole parts between slashes, so "a/../b" is refused while "a..b" passes. After the
    // last part, start becomes size + 1 and ends the loop.
    while (start <= name.size()) {
        size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool ExtractEntry(zip_t* za, zip_uint64_t index, const fs::path& target) {
    // Opened before the output, so an entry that cannot be read does not truncate an existing file
    // at the target.
    EntryFile in(zip_fopen_index(za, index, 0));
    if (!in) {
        LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: {0}: {1}", target.string(),
                                zip_strerror(za));
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: cannot write {0}", target.string());
        return false;
    }
    char buf[ZipUtil::kReadChunk];
    zip_int64_t n;
    while ((n = zip_fread(in.get(), buf, sizeof buf)) > 0) out.write(buf, n);
    // zip_fread gives 0 at the end of the data and a negative value on failure. Both end the loop,
    // and the sign tells them apart.
    if (n < 0) {
        LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: {0}: {1}", target.string(),
                                zip_file_strerror(in.get()));
        return false;
    }
    // Write errors inside the loop stay set on the stream, and flushing brings out those still
    // hidden in its buffer, such as a full disk.
    if (!out.flush()) {
        LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: cannot write {0}", target.string());
        return false;
    }
    return true;
}

// Adds a folder tree to an open archive, depth first: the folder's own entry, its files, then its
// subfolders. It borrows the archive handle, which must outlive it, and stops at the first
// failure. Files are read later, when the archive is closed, so they must still exist then.
class FolderWalker {
  public:
    FolderWalker(zip_t* za, const fs::path& root) : za_(za), root_(root) {
        rootName_ = root_.filename().string();
    }

    bool Walk(const fs::path& dir) {
        std::string prefix = EntryPrefix(dir);
        if (zip_dir_add(za_, prefix.c_str(), ZIP_FL_ENC_UTF_8) < 0) return Fail(prefix);
        std::vector<fs::directory_entry> files, dirs;
        for (const auto& entry : fs::directory_iterator(dir)) {
            // is_directory follows links, so without this test a link to a parent folder would
            // make Walk recurse in circles. Links to regular files are still added, with the
            // contents they point to.
            if (entry.is_symlink() && entry.is_directory()) continue;
            if (entry.is_directory())
                dirs.push_back(entry);
            else if (entry.is_regular_file() && entry.path().extension() != ".meta")
                files.push_back(entry);
        }
        // Directory iteration has no defined order; sorting gives the same entry order for the
        // same tree.
        std::sort(files.begin(), files.end());
        std::sort(dirs.begin(), dirs.end());
        for (const auto& file : files) {
            if (!AddFile(file.path(), prefix + file.path().filename().string())) return false;
        }
        for (const auto& sub : dirs) {
            if (!Walk(sub.path())) return false;
        }
        return true;
    }

  private:
    std::string EntryPrefix(const fs::path& dir) const {
        // With the root /data/res, the folder /data/res/ui gives "res/ui/", and the root itself,
        // whose relative path is ".", gives "res/".
        std::string relative = dir.lexically_relative(root_).generic_string();
        return relative == "." ? rootName_ + "/" : rootName_ + "/" + relative + "/";
    }

    bool AddFile(const fs::path& file, const std::string& name) {
        zip_source_t* source = zip_source_file(za_, file.c_str(), 0, 0);  // 0: up to the end
        if (!source) return Fail(name);
        zip_int64_t index = zip_file_add(za_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the source only when zip_file_add succeeds, so on failure it must
            // be freed here.
            zip_source_free(source);
            return Fail(name);
        }
        auto i = zip_uint64_t(index);
        // Entries are stamped with the current time, not the file's own.
        if (zip_set_file_compression(za_, i, ZIP_CM_DEFLATE, kLevel) != 0 ||
            zip_file_set_mtime(za_, i, std::time(nullptr), 0) != 0)
            return Fail(name);
        return true;
    }

    // Returns false so that callers can log and leave in one statement. Call it right after the
    // failed step, while the archive still holds that error.
    bool Fail(const std::string& name) {
        LogUtil::LogErrorFormat("[ZipUtil]Zip Error: {0}: {1}", name, zip_strerror(za_));
        return false;
    }

    static constexpr zip_uint32_t kLevel = ZipUtil::kCompressionLevel;
    zip_t* za_;
    fs::path root_;
    std::string rootName_;
};

}  // namespace

bool ZipUtil::Unzip(const fs::path& archive, const fs::path& folder, std::string_view password) {
    std::error_code ec;
    // The one failure here that is not logged: the archive is missing or is not a regular file.
    if (!fs::is_regular_file(archive, ec)) return false;
    int code = 0;
    Archive za(zip_open(archive.c_str(), ZIP_RDONLY, &code));
    if (!za) {
        LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: {0}: {1}", archive.string(),
                                ZipErrorText(code));
        return false;
    }
    // The string copy supplies the terminating zero that a string_view need not have.
    if (!password.empty() &&
        zip_set_default_password(za.get(), std::string(password).c_str()) != 0) {
        LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: {0}", zip_strerror(za.get()));
        return false;
    }
    zip_int64_t count = zip_get_num_entries(za.get(), 0);
    std::vector<std::pair<zip_uint64_t, std::string>> entries;
    // Names are all checked before anything is created, so one refused entry means nothing is
    // unpacked. The index is stored with each name because skipped empty names would shift
    // positions.
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        std::string name = EntryName(za.get(), i);
        if (name.empty()) continue;
        if (!StaysInside(name) || IsLink(za.get(), i)) {
            LogUtil::LogErrorFormat("[ZipUtil]Unzip refused entry outside the target folder: {0}",
                                    name);
            return false;
        }
        entries.emplace_back(i, std::move(name));
    }
    fs::create_directories(folder, ec);
    if (ec) {
        LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: {0}: {1}", folder.string(), ec.message());
        return false;
    }
    for (const auto& [index, name] : entries) {
        fs::path target = folder / fs::path(name);
        bool isFolder = name.back() == '/';
        // An archive may list a file without its folder, or before it, so the parent is created
        // each time; a folder that already exists is no error. Files unpacked before a later
        // failure stay on disk.
        fs::create_directories(isFolder ? target : target.parent_path(), ec);
        if (ec) {
            LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: {0}: {1}", target.string(),
                                    ec.message());
            return false;
        }
        if (!isFolder && !ExtractEntry(za.get(), index, target)) return false;
    }
    return true;
}

std::optional<std::vector<std::string>> ZipUtil::EntryNames(const fs::path& archive) {
    std::error_code ec;
    // Callers can tell failure from emptiness: nullopt means the archive could not be opened, an
    // empty list that it has no entries. Names that Unzip would skip or refuse are listed too.
    if (!fs::is_regular_file(archive, ec)) return std::nullopt;
    int code = 0;
    Archive za(zip_open(archive.c_str(), ZIP_RDONLY, &code));
    if (!za) {
        LogUtil::LogErrorFormat("[ZipUtil]Unzip Error: {0}: {1}", archive.string(),
                                ZipErrorText(code));
        return std::nullopt;
    }
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) names.push_back(EntryName(za.get(), i));
    return names;
}

bool ZipUtil::Zip(const fs::path& folder, const fs::path& archive) {
    std::error_code ec;
    fs::path root = folder.lexically_normal();
    // A trailing slash leaves the path without a last component: "out/res/" becomes "out/res", so
    // FolderWalker can name the top entry "res".
    if (!root.has_filename()) root = root.parent_path();
    if (!fs::is_directory(root, ec)) {
        LogUtil::LogErrorFormat("[ZipUtil]Zip Error: no such folder: {0}", folder.string());
        return false;
    }
    int code = 0;
    Archive za(zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!za) {
        LogUtil::LogErrorFormat("[ZipUtil]Zip Error: {0}: {1}", archive.string(),
                                ZipErrorText(code));
        return false;
    }
    // Directory iteration in Walk throws when a folder cannot be read; here that becomes a logged
    // false like the other failures.
    try {
        if (!FolderWalker(za.get(), root).Walk(root)) return false;
    } catch (const fs::filesystem_error& e) {
        LogUtil::LogErrorFormat("[ZipUtil]Zip Error: {0}", e.what());
        return false;
    }
    // The queued files are read, compressed and written here, so a missing file or a full disk can
    // first show up now. On failure the handle remains valid for the error text, and za then
    // discards it.
    if (zip_close(za.get()) != 0) {
        LogUtil::LogErrorFormat("[ZipUtil]Zip Error: {0}: {1}", archive.string(),
                                zip_strerror(za.get()));
        return false;
    }
    za.release();  // closed: the archive handle is gone
    return true;
}

}  // namespace pelorim
