/*
 * Runs the permanent-assets step from start to end. ResMgr loads the table set on it, shaders,
 * materials and fonts are registered with ShaderMgr, the shaders are warmed up, AudioMgr takes its
 * clips, and then PermanentAssetsInitDone is dispatched. The managers must be initialised before
 * the step, since they receive their assets while it runs. Handlers subscribed through ResMgr run
 * in the same step for as long as their subscriptions last.
 */
#include <gtest/gtest.h>

#include "engine/shader.h"
#include "framework/components/audio_mgr.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/res/load_pipeline_mgr.h"
#include "framework/res/res_mgr.h"
#include "framework/res/shader_mgr.h"
#include "tests/framework/res/res_fixture.h"

using namespace pelorim;
using pelorim::test::ResTest;

namespace {

class PermanentAssets : public ResTest {
  protected:
    void SetUp() override {
        // The order matters: the fixture brings up the engine, the root comes next, and the
        // managers are initialised after both.
        ResTest::SetUp();
        MakeSingletonRoot();
        LoadPipelineMgr::Instance()->Init();
        // The audio manager takes its clips from the step once it is initialised.
        AudioMgr::Instance()->Init();
        AppMsgDispatcher::Instance()->AddListener(
            AppMsg::PermanentAssetsInitDone, Listener<std::any>(this, [this](const std::any&) {
                ++done_;
                // The clip count is taken at the moment of the message, because a count read later
                // could not show that the clips arrived first.
                clipsAtDone_ = AudioMgr::Instance()->PermanentClips().size();
            }));
    }
    bool RunStep() {
        ResMgr::Instance()->InitPermanentAssets();
        // Waiting for the message rather than for a fixed number of frames keeps this independent
        // of the table's size.
        return eng().StepUntil([&] { return done_ > 0; }, 10, 1.0f / 60);
    }
    int done_ = 0;
    size_t clipsAtDone_ = 0;
};

TEST_F(PermanentAssets, TheStepRegistersShadersMaterialsAndFontsWarmsUpOnceAndHandsOverClips) {
    // One entry of each kind plus a shader that does not exist, so sorting by type and the
    // handling of a failure are checked in one run.
    ResMgr::Instance()->SetPermanentAssets({{"Shaders/text", AssetType::Shader},
                                            {"Mat/ui", AssetType::Material},
                                            {"DynamicFont/Arial", AssetType::Font},
                                            {"Audio/coin", AssetType::AudioClip},
                                            {"Shaders/missing", AssetType::Shader}});
    // The warm-up count belongs to the engine's Shader class and may not start at zero, so the
    // test compares against this earlier value.
    const int warmups = engine::Shader::warmupAllCount();
    ResMgr::Instance()->InitPermanentAssets();
    EXPECT_EQ(done_, 0);
    ASSERT_TRUE(eng().StepUntil([&] { return done_ > 0; }, 10, 1.0f / 60));
    EXPECT_EQ(done_, 1);

    ShaderMgr& shaders = *ShaderMgr::Instance();
    // The missing shader keeps its place in the table, which makes two. GetShader returns null for
    // it just as for an unknown path, so only the count shows the difference.
    EXPECT_EQ(shaders.shaderCount(), 2u);
    EXPECT_EQ(shaders.GetShader("Shaders/text")->name(), "UI/Text");
    EXPECT_EQ(shaders.GetShader("Shaders/missing"), nullptr);  // failed, registered as null
    EXPECT_NE(shaders.GetMaterial("Mat/ui"), nullptr);
    EXPECT_NE(shaders.GetFont("DynamicFont/Arial"), nullptr);
    EXPECT_EQ(shaders.GetShader("Audio/coin"), nullptr);
    // One material and one font make two; the clip was added to neither table.
    EXPECT_EQ(shaders.materialCount() + shaders.fontCount(), 2u);
    EXPECT_EQ(engine::Shader::warmupAllCount(), warmups + 1);
    // The audio manager had its clips before the end was announced.
    EXPECT_EQ(clipsAtDone_, 1u);
    ASSERT_EQ(AudioMgr::Instance()->PermanentClips().size(), 1u);
    EXPECT_EQ(AudioMgr::Instance()->PermanentClips().at("Audio/coin")->name, "coin");
    // The permanent assets stay in the preload cache for the run.
    EXPECT_TRUE(ResMgr::Instance()->HasCacheAsset("Shaders/text"));
}

TEST_F(PermanentAssets, AnEmptyTableRegistersNothingAndStillWarmsUp) {
    const int warmups = engine::Shader::warmupAllCount();
    ResMgr::Instance()->InitPermanentAssets();
    // With nothing to load the step ends inside the call, so no frame has to be stepped.
    EXPECT_EQ(done_, 1);
    EXPECT_EQ(ShaderMgr::Instance()->shaderCount(), 0u);
    EXPECT_EQ(engine::Shader::warmupAllCount(), warmups + 1);
}

TEST_F(PermanentAssets, OnlyShadersShippedFillTheShaderTableAlone) {
    AssetTable table;
    for (int i = 0; i < 6; ++i) {
        std::string path = "Shaders/s" + std::to_string(i);
        // Each shader is added to the resources under the path used in the table, so all six loads
        // succeed.
        eng().resources().Add(path, engine::Asset(std::make_shared<engine::Shader>(path)));
        table.emplace_back(path, AssetType::Shader);
    }
    ResMgr::Instance()->SetPermanentAssets(table);
    ASSERT_TRUE(RunStep());
    // Six entries also fill exactly one batch of the pipeline, and the step still comes to its
    // end.
    EXPECT_EQ(ShaderMgr::Instance()->shaderCount(), 6u);
    EXPECT_EQ(ShaderMgr::Instance()->materialCount(), 0u);
    EXPECT_EQ(ShaderMgr::Instance()->fontCount(), 0u);
}

}  // namespace

namespace {

TEST_F(PermanentAssets, AHandlerRunsUntilItsSubscriptionEnds) {
    std::vector<std::string> steps;
    // Declared before the first handler because that handler captures it by reference; it is
    // filled in only after both lambdas exist.
    Subscription late;
    Subscription early = ResMgr::Instance()->SubscribePermanentAssetsLoaded([&] {
        steps.push_back("early");
        late.Reset();  // ending a later handler during the run skips it
    });
    late = ResMgr::Instance()->SubscribePermanentAssetsLoaded([&] { steps.push_back("late"); });
    ResMgr::Instance()->InitPermanentAssets();
    // Both subscriptions are over now, so the second run has no handler to call.
    early.Reset();
    ResMgr::Instance()->InitPermanentAssets();
    // In the first run early executes and ends late before its turn. The second run adds nothing,
    // so a single entry remains.
    EXPECT_EQ(steps, (std::vector<std::string>{"early"}));
    // The message does not depend on the handlers: each of the two runs announces its end.
    EXPECT_EQ(done_, 2);
}

}  // namespace
