/*
 * Checks how GMMgr turns a typed line into a command: the first word is the key looked up among
 * the collected commands, and the rest becomes its arguments. Errors are reported through the log
 * instead of being thrown, so most checks read it. The last test covers where the manager objects
 * sit in the scene.
 */
#include "game/devtools/gm_mgr.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/frame_objects.h"
#include "game/devtools/test_mgrs.h"
#include "tests/game/devtools/build_channel.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class GMMgrTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The managers are placed under this root, so it is made before the first Instance call.
        // The channel is kept in the fixture so that a test can change the build type later.
        MakeSingletonRoot();
        channel_ = std::make_shared<test::BuildChannel>();
        Channel::Set(channel_);
        gm_ = GMMgr::Instance();
        gm_->Init();
        gm_->StartUp();
    }
    std::shared_ptr<test::BuildChannel> channel_;
    GMMgr* gm_ = nullptr;
};

TEST_F(GMMgrTest, StartUpCollectsExactlyTheTextCommand) {
    ASSERT_EQ(gm_->CommandAttrs().size(), 1u);
    ASSERT_EQ(gm_->CommandMethods().size(), 1u);
    const GMCommandAttribute& attr = gm_->CommandAttrs().at("CMD_Text");
    EXPECT_EQ(attr.paramNum, 0);
    EXPECT_EQ(attr.usage, "测试");
    EXPECT_EQ(gm_->CommandMethods().count(GMCommands::TextCommandKey), 1u);
}

TEST_F(GMMgrTest, UnknownAndEmptyKeysAreReportedAndArgumentWordsKeepEmptyOnes) {
    struct Case {
        std::string line;
        std::string error;  // empty: the command runs
        std::vector<std::string> words;
    };
    // Splitting is done at each single space: "a  b" has two, which leaves an empty word between a
    // and b. An empty line has an empty key and is reported with nothing after the colon.
    const std::vector<Case> cases = {
        {"foo a b", "[GMMgr]找不到该命令: foo", {}},
        {"", "[GMMgr]找不到该命令: ", {}},
        {"CMD_Text a  b", "", {"a", "", "b"}},
        {"CMD_Text", "", {}},
    };
    for (const auto& c : cases) {
        log_.Clear();
        gm_->CallCommond(c.line);
        if (c.error.empty()) {
            EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u) << c.line;
            EXPECT_EQ(gm_->ArgBuffer(), c.words) << c.line;
        } else {
            EXPECT_TRUE(log_.Contains(c.error)) << c.line;
        }
    }
    // This overload takes the key apart from the arguments and splits them by the same rule.
    gm_->CallCommond("CMD_Text", "x  y");
    EXPECT_EQ(gm_->ArgBuffer(), (std::vector<std::string>{"x", "", "y"}));
}

TEST_F(GMMgrTest, AFailingHandlerIsCaughtAndLoggedAndOtherBuildsRefuse) {
    // The key already exists, so the assignment replaces the collected handler with one that
    // throws.
    const_cast<std::map<std::string, GMCommandHandler>&>(gm_->CommandMethods())["CMD_Text"] =
        [](GMMgr&, const std::vector<std::string>& args) {
            // The handler gets the argument text as one string: args.at(0) is "one two", which
            // gives the message "bad one two". The separate words are in ArgBuffer.
            throw std::runtime_error("bad " + args.at(0));
        };
    EXPECT_NO_THROW(gm_->CallCommond("CMD_Text one two"));
    EXPECT_TRUE(log_.Contains("[GMMgr]Command CMD_Text failed: bad one two"));

    log_.Clear();
    channel_->type = BuildType::Release;
    gm_->CallCommond("CMD_Text one");
    EXPECT_TRUE(log_.Contains("[GMMgr]Refused outside a development build: GM command CMD_Text"));
    // The throwing handler is still in place, so the absence of "failed" shows that the refusal
    // comes before the call.
    EXPECT_FALSE(log_.ContainsSubstring("failed"));
}

TEST_F(GMMgrTest, TheGameTestManagersGetObjectsUnderMonoManagerTheFrameworkOneNone) {
    for (engine::Component* mgr : std::initializer_list<engine::Component*>{
             TestMgr::Instance(), TestMgr_Logic::Instance(), TestMgr_Logic2::Instance(),
             TestMgr_Last::Instance()}) {
        EXPECT_EQ(mgr->gameObject()->name(), engine::TypeNameOf(*mgr));
        EXPECT_EQ(mgr->transform()->parent()->gameObject()->name(),
                  FrameObjectsTable::MonoManagerName);
    }
    EXPECT_EQ(gm_->transform()->parent()->gameObject()->name(), FrameObjectsTable::MonoManagerName);
    // This is another class with the same short name. Existing is asked so that the check does not
    // create the object itself.
    EXPECT_EQ(framework::TestMgr::Existing(), nullptr);
}

}  // namespace
}  // namespace pelorim
