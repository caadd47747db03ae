/*
 * The preferences store is one JSON file in which each key has a type letter and a value. Loading
 * is tolerant entry by entry: a bad entry is skipped with a warning, and only a file that is no
 * JSON object is dropped as a whole. Saving happens at a frame and only after a change; a failed
 * save keeps the old file and leaves the store dirty, so that a later frame tries again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/file_size_limit.h"

using namespace engine;

namespace pelorim::test {
namespace {

std::string FileText(const std::filesystem::path& file) {
    // Binary mode, because the text is compared byte for byte with what was written. A file that
    // cannot be opened reads as an empty text.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrefsStoreFile : public EngineTest {
  protected:
    // Puts `text` in the store's file and starts a new engine on it.
    void StartOn(const std::string& text) {
        // The path has to be taken first, since it is asked of the engine that the next line ends.
        const auto file = eng().prefs().file();
        // The old engine goes before the file is written, so nothing it saves on its way out can
        // replace the test's text.
        engine_.reset();
        // The temporary stream closes at the end of this statement, so the text is on disk when
        // the new engine reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        engine_ = std::make_unique<Engine>(config_);
    }
};

TEST_F(PrefsStoreFile, BadFilesStartTheEngineAndKeepEveryGoodEntry) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> skipped;  // keys named in a warning
        bool unreadable = false;
    };
    // Two valid entries without the outer braces, so each case can append its bad ones. They come
    // first and must survive whatever follows.
    const std::string good = R"("n":{"t":"i","v":3},"s":{"t":"s","v":"x"})";
    // The range cases are valid JSON numbers that do not fit: 4294967296 is 2^32, beyond a 32-bit
    // int, and 1e300 is far above the largest float, about 3.4e38.
    const std::vector<Case> cases = {
        {"not JSON", "{\"n\":", {}, true},
        {"not an object", "[1,2]", {}, true},
        {"string value under int", "{" + good + R"(,"k":{"t":"i","v":"x"}})", {"k"}},
        {"number as type", "{" + good + R"(,"k":{"t":5,"v":1}})", {"k"}},
        {"entry not an object", "{" + good + R"(,"k":7})", {"k"}},
        {"missing value", "{" + good + R"(,"k":{"t":"f"}})", {"k"}},
        {"int out of range", "{" + good + R"(,"k":{"t":"i","v":4294967296}})", {"k"}},
        {"float as int", "{" + good + R"(,"k":{"t":"i","v":1.5}})", {"k"}},
        {"float out of range", "{" + good + R"(,"k":{"t":"f","v":1e300}})", {"k"}},
        {"string under float", "{" + good + R"(,"k":{"t":"f","v":"1"}})", {"k"}},
        {"number under string", "{" + good + R"(,"k":{"t":"s","v":1}})", {"k"}},
        {"unknown type", "{" + good + R"(,"k":{"t":"b","v":true}})", {"k"}},
        {"two bad", "{" + good + R"(,"a":{"t":"i","v":null},"b":{"t":"s","v":[]}})", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Warnings are counted for each case, so those of the case before must not remain.
        log_.Clear();
        ASSERT_NO_THROW(StartOn(c.text));
        const auto file = eng().prefs().file();
        if (c.unreadable) {
            EXPECT_TRUE(log_.Contains("[PlayerPrefs]Store is unreadable, starting empty: " +
                                      file.string()));
            EXPECT_FALSE(PlayerPrefs::HasKey("n"));
            continue;
        }
        EXPECT_EQ(PlayerPrefs::GetInt("n"), 3);
        EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
        for (const auto& key : c.skipped) {
            EXPECT_TRUE(log_.Contains("[PlayerPrefs]Skipped an entry of a wrong type: " + key));
            EXPECT_FALSE(PlayerPrefs::HasKey(key));
        }
        // Exactly one warning for each bad key, so the good entries raise none; the case with two
        // bad keys gives two.
        EXPECT_EQ(log_.CountOfType(LogType::Warning), c.skipped.size());
        // Skipping is no change: the file stays as it was until something is set.
        Frame();
        EXPECT_EQ(FileText(file), c.text);
        // The value changes from 3 to 4, which marks the store as changed, so the next frame
        // rewrites the file.
        PlayerPrefs::SetInt("n", 4);
        Frame();
        EXPECT_NE(FileText(file), c.text);
    }
}

TEST_F(PrefsStoreFile, AFailedSaveKeepsTheOldFileAndRetriesLater) {
    PlayerPrefs::SetString("s", "old");
    Frame();
    const auto file = eng().prefs().file();
    const std::string before = FileText(file);
    // Far longer than the old file, so the new one cannot fit under the limit set below.
    PlayerPrefs::SetString("s", std::string(4096, 'n'));
    {
        // Leaves room for the old size plus 8 bytes and applies until the block ends.
        FileSizeLimit full(before.size() + 8);
        Frame();
        EXPECT_TRUE(log_.ContainsSubstring("[PlayerPrefs]Could not save: cannot write"));
        // The old file is untouched because the write failed on the temporary file, which is
        // removed as well.
        EXPECT_EQ(FileText(file), before);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
        EXPECT_TRUE(eng().prefs().dirty());
    }
    // Nothing is set again here: the store stayed dirty, and that alone makes this frame save.
    Frame();
    EXPECT_FALSE(eng().prefs().dirty());
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetString("s"), std::string(4096, 'n'));
}

}  // namespace
}  // namespace pelorim::test
