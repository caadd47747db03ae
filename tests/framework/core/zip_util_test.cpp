/*
 * Builds small archives and folders in a temporary directory and checks what ZipUtil extracts,
 * refuses and packs. Test archives are written and read back through libzip directly, so names and
 * attributes that ZipUtil::Zip would not produce can be tried, and its output is judged without
 * relying on Unzip. Refusal tests look at the disk and the log as well as the return value.
 */
#include "framework/core/zip_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/engine_fixture.h"
#include "tests/support/log_capture.h"

namespace fs = std::filesystem;

namespace pelorim {
namespace {

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Entry {
    std::string name;
    std::string content;
    // Stores the entry as a symbolic link, with content as the link's target.
    bool link = false;
};

// Writes an archive with exactly the given raw entry names (no normalisation by libzip).
void WriteArchive(const fs::path& file, const std::vector<Entry>& entries) {
    int err = 0;
    // ZIP_TRUNCATE discards an archive already at this path, which lets the refusal loop reuse one
    // file name.
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& e : entries) {
        // The final 0 leaves the buffer with the caller. Libzip reads it as late as zip_close, so
        // entries must stay alive until then.
        zip_source_t* src = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
        zip_int64_t i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << e.name;
        // The upper 16 bits of the external attributes hold the Unix mode, and S_IFLNK there is
        // what marks a link.
        if (e.link)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// Maps entry names to contents, so the order inside the archive does not matter. Folder entries
// have size 0 and give an empty string.
std::map<std::string, std::string> ReadArchive(const fs::path& file) {
    std::map<std::string, std::string> out;
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &err);
    // ASSERT_NE cannot be used in a function that returns a value, so the null check and early
    // return follow separately.
    EXPECT_NE(za, nullptr);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        std::string data(st.size, '\0');
        if (zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0)) {
            zip_fread(f, data.data(), data.size());
            zip_fclose(f);
        }
        out[st.name] = data;
    }
    // Closes the archive without writing anything back.
    zip_discard(za);
    return out;
}

class ZipUtilTest : public ::testing::Test {
  protected:
    // Must be declared before archive_ and target_, whose initialisers read its path.
    test::TempDir dir_;
    test::LogCapture log_;
    fs::path archive_ = dir_.path() / "www.zip";
    fs::path target_ = dir_.path() / "out";
};

TEST_F(ZipUtilTest, ExtractsBackslashNamesIntoFolders) {
    WriteArchive(archive_, {{"data\\", ""},
                            {"data\\config\\table.json", "{\"a\":1}"},
                            {"top.txt", "top"},
                            {"\xC3\xA9t\xC3\xA9/caf\xC3\xA9.txt", "utf8"}});
    fs::create_directories(target_);
    // The temporary stream closes at the end of the statement, so the text is on disk before Unzip
    // runs. It is longer than "top", so overwriting without truncating would leave a visible tail.
    std::ofstream(target_ / "top.txt") << "old content that is longer";
    ASSERT_TRUE(ZipUtil::Unzip(archive_, target_));
    EXPECT_TRUE(fs::is_directory(target_ / "data"));
    EXPECT_EQ(ReadFile(target_ / "data" / "config" / "table.json"), "{\"a\":1}");
    EXPECT_EQ(ReadFile(target_ / "top.txt"), "top");
    EXPECT_EQ(ReadFile(target_ / "\xC3\xA9t\xC3\xA9" / "caf\xC3\xA9.txt"), "utf8");
}

TEST_F(ZipUtilTest, MissingArchiveFailsWithoutCreatingTheFolder) {
    EXPECT_FALSE(ZipUtil::Unzip(dir_.path() / "none.zip", target_));
    EXPECT_FALSE(fs::exists(target_));
}

TEST_F(ZipUtilTest, DamagedArchiveFailsAndLogs) {
    std::ofstream(archive_, std::ios::binary) << "PK not really a zip";
    EXPECT_FALSE(ZipUtil::Unzip(archive_, target_));
    EXPECT_TRUE(log_.ContainsSubstring("[ZipUtil]Unzip Error: "));
}

// Covers parent steps with either slash, absolute paths, drive prefixes and a link. One bad entry
// refuses the whole archive: good.txt comes first, so its absence shows that names are checked
// before anything is written.
TEST_F(ZipUtilTest, RefusesEntriesThatEscapeTheTargetFolder) {
    const std::vector<Entry> evil = {
        {"../escape.txt", "x"},  {"a/../../escape.txt", "x"},
        {"..\\escape.txt", "x"}, {"/tmp/abs.txt", "x"},
        {"\\abs.txt", "x"},      {"C:/win.txt", "x"},
        {"c:escape.txt", "x"},   {"link", "/etc/passwd", true},
    };
    for (const auto& e : evil) {
        // Without this, a message from an earlier round could satisfy the check below.
        log_.Clear();
        fs::remove_all(target_);
        WriteArchive(archive_, {{"good.txt", "fine"}, e});
        EXPECT_FALSE(ZipUtil::Unzip(archive_, target_)) << e.name;
        EXPECT_FALSE(fs::exists(target_ / "good.txt")) << "nothing is written: " << e.name;
        // The target is the "out" folder inside dir_, so one step up from it would land here.
        EXPECT_FALSE(fs::exists(dir_.path() / "escape.txt"));
        std::string shown = e.name;
        // The log shows names with forward slashes: "..\escape.txt" is reported as
        // "../escape.txt".
        std::replace(shown.begin(), shown.end(), '\\', '/');
        EXPECT_TRUE(
            log_.Contains("[ZipUtil]Unzip refused entry outside the target folder: " + shown))
            << e.name;
    }
}

// Two dots are refused as a whole path component, not as part of a name, so "..data" and "b.." are
// ordinary folders. A leading "./" adds no folder.
TEST_F(ZipUtilTest, NamesThatOnlyLookLikeParentsAreExtracted) {
    WriteArchive(archive_, {{"..data/x.txt", "1"}, {"a/b../y.txt", "2"}, {"./z.txt", "3"}});
    ASSERT_TRUE(ZipUtil::Unzip(archive_, target_));
    EXPECT_EQ(ReadFile(target_ / "..data" / "x.txt"), "1");
    EXPECT_EQ(ReadFile(target_ / "a" / "b.." / "y.txt"), "2");
    EXPECT_EQ(ReadFile(target_ / "z.txt"), "3");
}

TEST_F(ZipUtilTest, ZipWritesFolderUnderItsNameWithoutMetaFiles) {
    fs::path src = dir_.path() / "Bundles";
    // An empty folder is created on purpose: it has no file to imply it, so it survives only
    // through its own entry, "Bundles/ui/empty/".
    fs::create_directories(src / "ui" / "empty");
    std::ofstream(src / "root.txt") << "root";
    std::ofstream(src / "root.txt.meta") << "skip";
    std::ofstream(src / "ui" / "main.bytes") << "main";
    ASSERT_TRUE(ZipUtil::Zip(src, archive_));
    auto entries = ReadArchive(archive_);
    std::map<std::string, std::string> expected = {{"Bundles/", ""},
                                                   {"Bundles/root.txt", "root"},
                                                   {"Bundles/ui/", ""},
                                                   {"Bundles/ui/empty/", ""},
                                                   {"Bundles/ui/main.bytes", "main"}};
    EXPECT_EQ(entries, expected);
    ASSERT_TRUE(ZipUtil::Unzip(archive_, target_));
    EXPECT_EQ(ReadFile(target_ / "Bundles" / "ui" / "main.bytes"), "main");
    EXPECT_FALSE(ZipUtil::Zip(dir_.path() / "missing", dir_.path() / "m.zip"));
}

}  // namespace
}  // namespace pelorim
