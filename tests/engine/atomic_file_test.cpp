/*
 * Checks that WriteFileAtomically either replaces a file whole or leaves the old one as it was,
 * and that it reports a failure in its result. The first two tests also check that nothing remains
 * at AtomicWriteTempPath.
 */
#include "engine/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/engine_fixture.h"
#include "tests/support/file_size_limit.h"

namespace pelorim::test {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AtomicFileWrite, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto file = dir.path() / "data.json";
    // The first text is longer than the second, so any old bytes left behind would show in the
    // comparison.
    ASSERT_TRUE(engine::WriteFileAtomically(file, "first, longer text"));
    ASSERT_TRUE(engine::WriteFileAtomically(file, "second"));
    EXPECT_EQ(ReadAll(file), "second");
    EXPECT_FALSE(std::filesystem::exists(engine::AtomicWriteTempPath(file)));
}

TEST(AtomicFileWrite, AFailedWriteKeepsTheOldFileAndSaysWhatFailed) {
    TempDir dir;
    const auto file = dir.path() / "data.json";
    ASSERT_TRUE(engine::WriteFileAtomically(file, "good"));
    engine::FileWriteResult result;
    {
        // The limit of 16 makes the 1000-character write fail, and it ends with this block, before
        // the checks run.
        FileSizeLimit full(16);
        result = engine::WriteFileAtomically(file, std::string(1000, 'x'));
    }
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), std::errc::file_too_large);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(
        result.message().rfind("cannot write " + engine::AtomicWriteTempPath(file).string(), 0), 0u)
        << result.message();
    EXPECT_EQ(ReadAll(file), "good");
    EXPECT_FALSE(std::filesystem::exists(engine::AtomicWriteTempPath(file)));
}

TEST(AtomicFileWrite, AMissingFolderIsReportedNotThrown) {
    TempDir dir;
    const auto file = dir.path() / "no-such-folder" / "data.json";
    engine::FileWriteResult result;
    ASSERT_NO_THROW(result = engine::WriteFileAtomically(file, "x"));
    EXPECT_EQ(result.error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(result.message().rfind("cannot create ", 0), 0u) << result.message();
}

}  // namespace
}  // namespace pelorim::test
