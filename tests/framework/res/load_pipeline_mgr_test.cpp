/*
 * Drives LoadPipelineMgr frame by frame to pin down the pacing, refusal, early end and release of
 * preloads. A preload walks an asset table, loads the entries through the given AssetLoader,
 * stores each result in the preload cache of ResMgr, reports progress and finally runs the done
 * action. A failed entry is stored as null and still counts, so the total is always reached. The
 * id stays taken after the end, until Release gives it back.
 */
#include "framework/res/load_pipeline_mgr.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/res/asset_loader.h"
#include "tests/framework/res/res_fixture.h"

using namespace pelorim;
using pelorim::test::ResTest;

namespace {

class Preload : public ResTest {
  protected:
    void SetUp() override {
        // The engine and its resources have to exist before the pipeline is initialised on top of
        // them.
        ResTest::SetUp();
        pipeline().Init();
    }
    LoadPipelineMgr& pipeline() { return *LoadPipelineMgr::Instance(); }
    ResMgr& mgr() { return *ResMgr::Instance(); }
    // Thirteen clips, all present.
    static AssetTable Clips(int n) {
        // Each clip is registered before its table entry is made, so loading an entry from this
        // table finds its asset.
        AssetTable table;
        for (int i = 0; i < n; ++i) {
            std::string path = "Audio/clip" + std::to_string(i);
            engine::AudioLibrary::Register(path, 1);
            table.emplace_back(path, AssetType::AudioClip);
        }
        return table;
    }
    AssetLoader loader_;
    int done_ = 0;
    // The returned action counts its runs in done_, so a test can tell a done action that ran
    // twice from one that ran once.
    std::function<void()> Done() {
        return [this] { ++done_; };
    }
};

TEST_F(Preload, ThirteenEntriesStartSixSixAndOneInThreeFramesAfterTheFirstFrameEnd) {
    AssetTable table = Clips(13);
    std::vector<std::pair<int, int>> progress;
    pipeline().PreLoad(
        1, &loader_, &table, [&](int loaded, int total) { progress.emplace_back(loaded, total); },
        Done());
    EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]PreLoad: 1"));
    EXPECT_TRUE(pipeline().IsPreLoading());
    std::vector<size_t> started;
    // The number of recorded paths is sampled after each frame, which shows when loads start and
    // not when they finish.
    for (int i = 0; i < 5; ++i) {
        Frame();
        started.push_back(loader_.loadedPaths().size());
    }
    // The first frame only waits for its end. After that at most six entries start per frame: 6,
    // then 6 + 6 = 12, then the last one makes 13, and the fifth frame has nothing left to start.
    EXPECT_EQ(started, (std::vector<size_t>{0, 6, 12, 13, 13}));
    EXPECT_TRUE(eng().StepUntil([&] { return done_ == 1; }, 5, 1.0f / 60));
    EXPECT_FALSE(pipeline().IsPreLoading());
    ASSERT_EQ(progress.size(), 13u);
    // Progress is reported once per entry, and the last report has loaded equal to total, 13 of
    // 13.
    EXPECT_EQ(progress.back(), (std::pair<int, int>{13, 13}));
    EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]AllPreLoadComplete: 1"));
    for (const auto& [path, type] : table) EXPECT_TRUE(mgr().HasCacheAsset(path)) << path;
}

TEST_F(Preload, ABusyOrRepeatedRequestIsRefusedAndItsDoneActionNeverRuns) {
    AssetTable table = Clips(2);
    pipeline().PreLoad(1, &loader_, &table, nullptr, Done());
    AssetLoader second;
    int refused = 0;
    // The first preload is still running here, so even an id that was never used is refused.
    pipeline().PreLoad(2, &second, &table, nullptr, [&] { ++refused; });
    EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]Error:PreLoading Now"));
    ASSERT_TRUE(eng().StepUntil([&] { return done_ == 1; }, 10, 1.0f / 60));
    // Nothing is running now; this refusal comes from id 1, which is still held because it was not
    // released.
    pipeline().PreLoad(1, &second, &table, nullptr, [&] { ++refused; });
    EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]Error:Repeat PreLoad 1"));
    // Extra frames give a wrongly accepted request time to finish, so a count of zero means
    // something.
    eng().StepFrames(10, 1.0f / 60);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(pipeline().CurrentPreLoadId(), 1);
}

TEST_F(Preload, APreloadEndsWithALoaderDisposedOrFreedDuringItsWalk) {
    AssetTable table = Clips(13);
    // Both ways of losing the loader must behave alike: the object is freed, or it lives on in a
    // disposed state.
    for (bool freed : {true, false}) {
        auto loader = std::make_unique<AssetLoader>();
        int progress = 0;
        pipeline().PreLoad(
            1, loader.get(), &table, [&](int, int) { ++progress; }, Done());
        Frame();
        Frame();
        // Two frames in, the first batch of six has started and seven entries are still waiting,
        // so the loader goes away in the middle of the walk.
        ASSERT_EQ(loader->loadedPaths().size(), 6u);
        if (freed) {
            loader.reset();
        } else {
            loader->Dispose();
        }
        eng().StepFrames(10, 1.0f / 60);
        EXPECT_FALSE(pipeline().IsPreLoading()) << freed;
        // An aborted preload leaves the preloading state but does not run its done action, so
        // callers cannot take done as a signal for every end.
        EXPECT_EQ(done_, 0) << freed;
        // Only the six loads already started could still report progress; no new batch may begin
        // without a loader.
        EXPECT_LE(progress, 6) << freed;
        EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]Error:PreLoad Ended With Its Loader 1"));
        for (const auto& [path, type] : table) EXPECT_FALSE(mgr().HasCacheAsset(path)) << path;
        pipeline().Release(1);  // nothing left to reach
        // The id is free again and a new preload runs to its end.
        pipeline().PreLoad(1, &loader_, &table, nullptr, Done());
        ASSERT_TRUE(eng().StepUntil([&] { return done_ == 1; }, 10, 1.0f / 60)) << freed;
        // Without this release the second pass of the loop would be refused, since both passes use
        // id 1.
        pipeline().Release(1);
        done_ = 0;
    }
}

TEST_F(Preload, AnEmptyOrAbsentTableCompletesInsideTheCallAndHoldsNoId) {
    AssetTable empty;
    pipeline().PreLoad(7, &loader_, &empty, nullptr, Done());
    // No frame has been stepped, so the done action ran inside PreLoad itself. Callers must be
    // ready for that before the call returns.
    EXPECT_EQ(done_, 1);
    EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]AllPreLoadComplete: 7"));
    // A null table counts as an empty one, and using id 7 again is accepted because the empty
    // preload did not keep it.
    pipeline().PreLoad(7, &loader_, nullptr, nullptr, Done());
    EXPECT_EQ(done_, 2);
    EXPECT_FALSE(log_.ContainsSubstring("Repeat PreLoad"));
}

TEST_F(Preload, AFailedLoadIsCountedAndCachedAsNullAndReleaseFreesTheId) {
    AssetTable table = Clips(1);
    table.emplace_back("Audio/none", AssetType::AudioClip);
    // A null entry put in beforehand counts as present, so the pipeline takes Data/hello from the
    // cache instead of loading the text that exists.
    mgr().AddCacheAsset("Data/hello", nullptr);
    table.emplace_back("Data/hello", AssetType::TextAsset);  // served from the cache
    pipeline().PreLoad(3, &loader_, &table, nullptr, Done());
    ASSERT_TRUE(eng().StepUntil([&] { return done_ == 1; }, 10, 1.0f / 60));
    EXPECT_TRUE(mgr().HasCacheAsset("Audio/none"));
    EXPECT_FALSE(mgr().GetCacheAsset("Audio/none"));
    // The failed path is recorded like the good one, while the entry served from the cache is
    // missing from the list.
    EXPECT_EQ(loader_.loadedPaths(), (std::vector<std::string>{"Audio/clip0", "Audio/none"}));

    pipeline().Release(3);
    EXPECT_FALSE(mgr().HasCacheAsset("Audio/clip0"));
    EXPECT_FALSE(mgr().HasCacheAsset("Audio/none"));
    // Release removes what the preload's own loader had loaded. Data/hello was cached by someone
    // else and therefore stays.
    EXPECT_TRUE(mgr().HasCacheAsset("Data/hello"));
    EXPECT_TRUE(loader_.loadedPaths().empty());
    // Releasing an id that was never preloaded has no effect.
    pipeline().Release(99);
    pipeline().PreLoad(3, &loader_, &table, nullptr, Done());
    EXPECT_FALSE(log_.ContainsSubstring("Repeat PreLoad"));
    ASSERT_TRUE(eng().StepUntil([&] { return done_ == 2; }, 10, 1.0f / 60));
}

TEST_F(Preload, AnEntryOfNoLoadableTypeIsCountedAsFailedSoThePreloadStillEnds) {
    // The asset exists, but Generic names no type the pipeline can load. If such an entry were
    // skipped without being counted, the preload would never reach its total.
    AssetTable table{{"Data/hello", AssetType::Generic}};
    pipeline().PreLoad(4, &loader_, &table, nullptr, Done());
    ASSERT_TRUE(eng().StepUntil([&] { return done_ == 1; }, 10, 1.0f / 60));
    EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]Error:Not A Loadable Asset Type:Data/hello"));
    EXPECT_TRUE(mgr().HasCacheAsset("Data/hello"));
}

TEST_F(Preload, ThePermanentLoadGoesThroughTheSharedLoaderBesideAStagePreload) {
    AssetTable stage = Clips(2);
    pipeline().PreLoad(1, &loader_, &stage, nullptr, Done());
    int permanent = 0;
    AssetTable table{{"Shaders/text", AssetType::Shader}, {"Audio/coin", AssetType::AudioClip}};
    // A stage preload is running, yet this call is not refused, because the permanent load does
    // not share the busy check or the id.
    pipeline().LoadPermanentAssets(table, [&] { ++permanent; });
    EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]LoadPermanentAssets"));
    ASSERT_TRUE(eng().StepUntil([&] { return permanent == 1 && done_ == 1; }, 10, 1.0f / 60));
    EXPECT_TRUE(log_.Contains("[LoadPipelineMgr]AllLoadPermanentComplete"));
    // Permanent assets are recorded in the shared loader of ResMgr, so releasing the stage's
    // loader_ does not touch them.
    EXPECT_EQ(ResMgr::GetAssetLoader()->loadedPaths(),
              (std::vector<std::string>{"Shaders/text", "Audio/coin"}));
    EXPECT_NE(mgr().GetCacheAsset<engine::Shader>("Shaders/text"), nullptr);

    pipeline().LoadPermanentAssets({}, [&] { ++permanent; });
    // An empty permanent table completes inside the call, like an empty preload.
    EXPECT_EQ(permanent, 2);
}

}  // namespace
