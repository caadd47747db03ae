/*
 * Runs the loader singleton on its built-in back end, through the callback loads, the generic load
 * and the static synchronous loads. The last argument of a callback load picks the delivery: true
 * runs the callback before the call returns, false leaves it to a later engine step, so the
 * asynchronous cases step frames before they read results. Callbacks write to locals captured by
 * reference, which the checks then compare by value, by identity or by call count. Failed loads
 * are read from two places: an empty result and the fixture's log.
 */
#include "framework/res/resources_loader.h"

#include <gtest/gtest.h>

#include "tests/framework/res/res_fixture.h"

using namespace pelorim;
using pelorim::test::ResTest;

namespace {

class BuiltInBackEnd : public ResTest {
  protected:
    ResourcesLoader& loader() { return *ResourcesLoader::Instance(); }
};

TEST_F(BuiltInBackEnd, ASynchronousRequestCallsBackInsideTheCallAnAsynchronousOneFramesLater) {
    std::shared_ptr<engine::TextAsset> text;
    bool called = false;
    loader().LoadTextAsset(
        "Data/hello",
        [&](std::shared_ptr<engine::TextAsset> t) {
            called = true;
            text = std::move(t);
        },
        true);
    // Stops the test here if the callback has not run, since text would still be null and the next
    // line dereferences it.
    ASSERT_TRUE(called);
    EXPECT_EQ(text->text, "hi");

    called = false;
    loader().LoadTextAsset(
        "Data/hello", [&](std::shared_ptr<engine::TextAsset>) { called = true; }, false);
    EXPECT_FALSE(called);
    ASSERT_TRUE(eng().StepUntil([&] { return called; }, 5, 1.0f / 60));
    EXPECT_GE(eng().time().frameCount, 1);
}

TEST_F(BuiltInBackEnd, AMissingOrUnsuitableAssetIsLoggedAndDeliveredAsNull) {
    struct Case {
        const char* path;
        bool isSync;
    };
    // Each mode has its own path, so the message logged for the first case cannot satisfy the log
    // check of the second.
    for (const Case& c : {Case{"Nowhere/x", false}, Case{"Nowhere/y", true}}) {
        SCOPED_TRACE(c.path);
        int calls = 0;
        // Starts as a filled asset, so the later check for an empty one passes only if the
        // callback really overwrote it.
        engine::Asset got = engine::Asset(std::make_shared<engine::Font>());
        loader().LoadObject(
            c.path,
            [&](const engine::Asset& a) {
                ++calls;
                got = a;
            },
            c.isSync);
        eng().StepFrames(3, 1.0f / 60);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(got);
        EXPECT_TRUE(log_.Contains(std::string("[ResourcesLoader]Load Asset Is Null:") + c.path));
    }
    // A text asked for as a texture.
    std::shared_ptr<engine::Texture2D> tex =
        std::make_shared<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false);
    int calls = 0;
    loader().LoadTexture(
        "Data/hello",
        [&](std::shared_ptr<engine::Texture2D> t) {
            ++calls;
            tex = std::move(t);
        },
        false);
    eng().StepFrames(3, 1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tex, nullptr);
    EXPECT_TRUE(log_.Contains("[ResourcesLoader]Load Asset Is Null:Data/hello"));
}

TEST_F(BuiltInBackEnd, SceneObjectLoadsInstantiateTemplateLoadsGiveTheTemplateItself) {
    std::vector<engine::GameObject*> got;
    auto keep = [&](engine::GameObject* g) { got.push_back(g); };
    // The synchronous ones deliver first (got[0], got[1]), the asynchronous ones frames later.
    loader().LoadTemplate("Prefab/checkerboard", keep, true);
    loader().LoadTemplate("Prefab/checkerboard", keep, false);
    loader().LoadSceneObject("Prefab/checkerboard", keep, true);
    loader().LoadSceneObject("Prefab/checkerboard", keep, false);
    // Only the two synchronous loads have delivered so far: the template at index 0 and an
    // instance at index 1. The asynchronous pair then lands at 2 and 3 in request order, which the
    // index checks below rely on.
    ASSERT_EQ(got.size(), 2u);
    eng().StepFrames(2, 1.0f / 60);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(got[0]->isTemplate());
    EXPECT_EQ(got[2], got[0]);
    for (engine::GameObject* instance : {got[1], got[3]}) {
        EXPECT_FALSE(instance->isTemplate());
        EXPECT_NE(instance, got[0]);
    }
    EXPECT_NE(got[1], got[3]);
    engine::GameObject* a = ResourcesLoader::SyncLoadSceneObject("Prefab/checkerboard");
    EXPECT_NE(a, ResourcesLoader::SyncLoadSceneObject("Prefab/checkerboard"));
    EXPECT_EQ(a->name(), "checkerboard(Clone)");
}

TEST_F(BuiltInBackEnd, SpritesAreTakenFromTheSpriteRendererOfTheTemplateAtThePath) {
    auto sprite = ResourcesLoader::SyncLoadSprite("Atlas/PPCard/ppCard");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "ppCard");
    std::shared_ptr<engine::Sprite> async;
    loader().LoadSprite(
        "Atlas/PPCard/ppCard", [&](std::shared_ptr<engine::Sprite> s) { async = s; }, false);
    eng().StepFrames(2, 1.0f / 60);
    // Compares pointers: both ways of loading must hand out the same sprite object, not equal
    // copies.
    EXPECT_EQ(async, sprite);
    // A template without a renderer has no sprite; a missing one logs first.
    EXPECT_EQ(ResourcesLoader::SyncLoadSprite("Prefab/checkerboard"), nullptr);
    EXPECT_EQ(ResourcesLoader::SyncLoadSprite("Atlas/none"), nullptr);
    EXPECT_TRUE(log_.Contains("[ResourcesLoader]Load Asset Is Null:Atlas/none"));
}

TEST_F(BuiltInBackEnd, TwoRequestsForOnePathCallBackTwiceAndAGenericLoadAsksForItsClass) {
    int calls = 0;
    engine::Asset last;
    auto count = [&](const engine::Asset& a) {
        ++calls;
        last = a;
    };
    loader().Load<engine::AudioClip>("Audio/coin", count, false);
    loader().Load<engine::AudioClip>("Audio/coin", count, false);
    eng().StepFrames(2, 1.0f / 60);
    EXPECT_EQ(calls, 2);
    ASSERT_NE(last.As<engine::AudioClip>(), nullptr);
    // The path holds an audio clip, so asking for a font still calls back, but with an empty
    // asset. As last was filled by the loads before, the empty value must come from this call.
    loader().Load<engine::Font>("Audio/coin", count, true);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(last);
}

TEST_F(BuiltInBackEnd, ItsObjectLivesUnderTheLoaderGroup) {
    MakeSingletonRoot();
    engine::GameObject* obj = loader().gameObject();
    ASSERT_NE(obj->transform()->parent(), nullptr);
    EXPECT_EQ(obj->transform()->parent()->gameObject()->name(), "[Loader]");
    EXPECT_EQ(obj->name(), "ResourcesLoader");
}

}  // namespace
