// Reading encrypted local JSON through the active channel: from a text in memory and from a file.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/core/framework_app_config.h"
#include "framework/core/settings.h"
#include "framework/net/channel.h"
#include "framework/net/json_encrypt_util.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {
namespace {

// A channel that decrypts to nothing and remembers the key it was given.
class RefusingChannel : public RecordingChannel {
  public:
    std::string lastKey;
    // Returns an empty string rather than nullopt, so the readers meet a decryption that returned
    // a value with nothing in it.
    std::optional<std::string> decryptedString(std::string_view, std::string_view,
                                               std::string_view key) override {
        lastKey = std::string(key);
        return std::string();
    }
};

class EncryptedJsonReadTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        FrameworkAppConfig().ApplySettings(Settings::Current());
    }
    // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the
    // end of its statement, so the file is complete before its path is returned.
    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = (dir_.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Encrypts through whichever channel is current, so a test that installs its own channel with
    // Channel::Set gets that channel's encryption from then on.
    static std::string Encrypted(const std::string& json) {
        return Channel::Current().encryptedString("", json, "");
    }
};

TEST_F(EncryptedJsonReadTest, ReadsTextAndFilesThroughTheBaseChannel) {
    const std::string sealed = Encrypted(R"({"b":1,"a":[2,3]})");
    std::optional<json::Json> fromText = JsonEncryptUtil::ReadFormText("WSettings", sealed, "h1");
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->dump(), R"({"b":1,"a":[2,3]})");  // member order kept

    const std::string path = WriteFile("copy.bytes", sealed);
    // The typed form converts the parsed JSON to the requested type; the untyped form below hands
    // back the JSON itself.
    EXPECT_EQ(JsonEncryptUtil::ReadFormLocalFile<std::vector<int>>(
                  WriteFile("list.bytes", Encrypted("[4,5]")), ""),
              (std::vector<int>{4, 5}));
    // copy.bytes holds an object, which cannot convert to a vector of ints, so the conversion
    // throws instead of giving an empty result.
    EXPECT_THROW(JsonEncryptUtil::ReadFormLocalFile<std::vector<int>>(path, ""),
                 json::Json::exception);  // JSON that does not read as the type
    EXPECT_EQ(JsonEncryptUtil::ReadFormLocalFile(path, "")->at("a"), json::Json({2, 3}));
}

// The input need not be encrypted, because this channel ignores it. The two reads use different
// keys, so the second check cannot pass on the key left by the first. The log names the caller's
// label for a text and the path for a file.
TEST_F(EncryptedJsonReadTest, AnEmptyDecryptionGivesNothingAndNamesTheSource) {
    auto channel = std::make_shared<RefusingChannel>();
    Channel::Set(channel);
    const std::string path = WriteFile("copy.bytes", "anything");

    EXPECT_FALSE(JsonEncryptUtil::ReadFormText("WSettings", "anything", "h1"));
    EXPECT_EQ(channel->lastKey, "h1");
    EXPECT_FALSE(JsonEncryptUtil::ReadFormLocalFile(path, "h2"));
    EXPECT_EQ(channel->lastKey, "h2");
    EXPECT_TRUE(log_.Contains("[JsonEncryptUtil]ReadFormText decryptedString Fail: WSettings"));
    EXPECT_TRUE(log_.Contains("[JsonEncryptUtil]ReadFormLocalFile decryptedString Fail: " + path));
}

// Unlike an empty decryption, which gives an empty optional, a missing file and decrypted text
// that is not valid JSON both throw.
TEST_F(EncryptedJsonReadTest, FileAndJsonErrorsReachTheCaller) {
    EXPECT_THROW(JsonEncryptUtil::ReadFormLocalFile((dir_.path() / "none.bytes").string(), ""),
                 std::ios_base::failure);
    EXPECT_THROW(JsonEncryptUtil::ReadFormText("x", Encrypted("{not json"), ""),
                 json::Json::exception);
}

}  // namespace
}  // namespace pelorim::test
