/*
 * Calls go by name through one function table that answers from whatever a test installs and keeps
 * a record of each call. An absent name raises NotImplementedError, and a result that does not
 * convert to the requested type raises NativeError. The table is reached through Get, so answers
 * have to be installed before the code that calls them runs.
 */
#include "engine/native/ios_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_fixture.h"

using namespace engine::native;
using pelorim::test::EngineTest;

namespace {

TEST_F(EngineTest, AnAbsentIosFunctionFailsAsNotImplementedAndIsStillRecorded) {
    try {
        IosFunctionTable::Call<std::string>("lang");
        FAIL() << "an absent function answered";
    } catch (const NotImplementedError& e) {
        // The message has to carry the function's name, so that a log tells which one is absent.
        EXPECT_NE(std::string(e.what()).find("lang"), std::string::npos);
    }
    const auto calls = IosFunctionTable::Get().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].function, "lang");
    EXPECT_FALSE(calls[0].implemented);
}

TEST_F(EngineTest, IosFunctionsAnswerAsInstalledAndRecordTheirArguments) {
    auto& ios = IosFunctionTable::Get();
    ios.Answer("lang", "en-US");
    ios.Answer("sdk_int", 17);
    ios.Answer("showVideoAd", nullptr);
    // Define computes its answer from the arguments, where Answer returns a fixed value: "wheel"
    // gives true and "other" gives false.
    ios.Define("isPreLoadVideoAdSuccess", [](const std::vector<NativeValue>& args) {
        return NativeValue(args.at(0).AsText() == "wheel");
    });
    EXPECT_EQ(IosFunctionTable::Call<std::string>("lang"), "en-US");
    EXPECT_EQ(IosFunctionTable::Call<int32_t>("sdk_int"), 17);
    EXPECT_TRUE(IosFunctionTable::Call<bool>("isPreLoadVideoAdSuccess", "wheel"));
    EXPECT_FALSE(IosFunctionTable::Call<bool>("isPreLoadVideoAdSuccess", "other"));
    IosFunctionTable::Call("showVideoAd", "wheel", 0);
    // The stored answer is "en-US", so the failure comes from the conversion to bool and not from
    // a missing function.
    EXPECT_THROW(IosFunctionTable::Call<bool>("lang"), NativeError) << "a text is no boolean";

    const auto shows = ios.CallsTo("showVideoAd");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_TRUE(shows[0].implemented);
    // Arguments are recorded in call order with their own kinds, a text and then an int.
    EXPECT_EQ(shows[0].args, (std::vector<NativeValue>{"wheel", 0}));

    ios.Remove("lang");
    EXPECT_FALSE(ios.Has("lang"));
    EXPECT_THROW(IosFunctionTable::Call<std::string>("lang"), NotImplementedError);
}

}  // namespace
