/*
 * Assets are loaded by a path without extension from a folder on disk or from entries registered
 * in code, and the extension of the file found decides the kind. A loaded asset is shared: further
 * loads return the same object until it is unloaded. Prefabs become templates, which are object
 * trees kept out of the scene until Instantiate copies them. Asynchronous loads and the unloading
 * of unused assets finish in a later frame, and bad files are logged and treated as missing.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/asset_types.h"
#include "engine/audio.h"
#include "engine/renderer.h"
#include "engine/shader.h"
#include "engine/texture.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using pelorim::test::EngineTest;

namespace {

struct AwakeCounter : Cloneable<AwakeCounter> {
    // Copied to instances along with the component, so the Awake of a copy counts into the same
    // number.
    int* awakes = nullptr;
    void Awake() override {
        if (awakes) ++*awakes;
    }
};

class BuiltInResources : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base SetUp has already started an engine with the old path, and the restart makes
        // one that reads from this folder.
        config_.resourcesPath = dir_.path() / "Resources";
        RestartEngine();
    }
    // Makes the folders on the way, so that a test can write to any relative path.
    void Write(const std::string& relative, const std::string& content) {
        auto file = config_.resourcesPath / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    ResourceFolder& res() { return eng().resources(); }
};

TEST_F(BuiltInResources, ReadsEveryKindByPathWithoutExtension) {
    // The material file below names its shader, and that name has to be known when the material is
    // loaded.
    Shader::Register("UI/Default");
    Write("Data/hello.txt", "hi");
    // The length is given because the second byte is zero; without it the string would end after
    // one byte.
    Write("Data/table.bytes", std::string("\x01\x00\x02", 3));
    Write("Tex/bg.texture", R"({"width": 4, "height": 2, "format": "RGB24"})");
    Write("Audio/coin.audio", R"({"length": 2.5})");
    Write("Mat/ui.mat", R"({"shader": "UI/Default", "renderQueue": 3000})");
    Write("Shaders/text.shader", R"({"name": "UI/Text"})");
    Write("DynamicFont/Arial.font", R"({"size": 24})");
    Write("Video/intro.video", R"({"length": 10, "width": 720, "height": 1280})");
    Write("Anim/dice.controller", R"({"states": [{"name": "Idle", "length": 0.5}]})");
    Write("Data/rules.asset", R"({"rows": 5})");

    EXPECT_EQ(Resources::Load<TextAsset>("Data/hello")->text, "hi");
    EXPECT_EQ(Resources::Load<TextAsset>("Data/table")->bytes().size(), 3u);
    auto tex = Resources::Load<Texture2D>("Tex/bg");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->format(), TextureFormat::RGB24);
    // The file gives no name, so the texture takes the last part of the path.
    EXPECT_EQ(tex->name(), "bg");
    auto clip = Resources::Load<AudioClip>("Audio/coin");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "coin");
    EXPECT_FLOAT_EQ(clip->length, 2.5f);
    auto mat = Resources::Load<Material>("Mat/ui");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->shader, Shader::Find("UI/Default"));
    EXPECT_EQ(mat->renderQueue, 3000);
    // A shader is named by its content, "UI/Text", and not by its file, "text".
    EXPECT_EQ(Resources::Load<Shader>("Shaders/text")->name(), "UI/Text");
    auto font = Resources::Load<Font>("DynamicFont/Arial");
    EXPECT_EQ(font->name, "Arial");
    EXPECT_EQ(font->size, 24);
    EXPECT_EQ(Resources::Load<VideoClip>("Video/intro")->height, 1280);
    auto ctrl = Resources::Load<AnimatorController>("Anim/dice");
    ASSERT_EQ(ctrl->animationClips().size(), 1u);
    EXPECT_EQ(ctrl->animationClips()[0]->name(), "Idle");
    EXPECT_EQ(Resources::Load<DataAsset>("Data/rules")->data["rows"], 5);
}

TEST_F(BuiltInResources, AnAnyLoadFindsWhateverIsThereAndATypedLoadOnlyItsKind) {
    Write("Data/hello.txt", "hi");
    Asset any = Resources::Load("Data/hello");
    EXPECT_EQ(any.kind(), AssetKind::Text);
    EXPECT_EQ(Resources::Load<Texture2D>("Data/hello"), nullptr);
    // The kind limits the search, so a text file at this path does not count as a texture.
    EXPECT_FALSE(Resources::Load("Data/hello", AssetKind::Texture));
    // Asking an asset for another type gives null instead of a cast that cannot hold.
    EXPECT_EQ(any.As<Texture2D>(), nullptr);
    EXPECT_FALSE(Resources::Load("Data/missing"));
    // The same object every time, while it is loaded.
    EXPECT_EQ(Resources::Load("Data/hello"), any);
    // One read in all: the repeated load came from memory, and the loads that found nothing read
    // no file.
    EXPECT_EQ(res().fileReads(), 1);
}

TEST_F(BuiltInResources, ATemplateIsAnObjectTreeOutsideTheSceneThatInstancesCopy) {
    Write("Prefab/card.prefab", R"({
        "layer": 5, "position": [1, 2, 0],
        "components": [{"type": "SpriteRenderer", "sortingOrder": 3,
                        "sprite": {"name": "ppCard", "width": 120, "height": 80}}],
        "children": [{"name": "shine", "active": false,
                      "components": [{"type": "MeshRenderer", "mesh": "Quad"}]}]})");
    // Taken before the load, to show that a template adds no root to the scene and an instance
    // adds exactly one.
    const size_t roots = eng().roots().size();
    auto tmpl = Resources::Load<GameObject>("Prefab/card");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(eng().roots().size(), roots);
    EXPECT_TRUE(tmpl->isTemplate());
    EXPECT_EQ(tmpl->name(), "card");
    EXPECT_EQ(tmpl->layer(), 5);
    auto* sr = tmpl->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->sortingOrder, 3);
    EXPECT_EQ(sr->sprite->name, "ppCard");
    EXPECT_FLOAT_EQ(sr->sprite->pixelWidth, 120);
    Transform* shine = tmpl->transform()->Find("shine");
    ASSERT_NE(shine, nullptr);
    // The inactive state in the file belongs to the child alone, and Find still reaches such a
    // child.
    EXPECT_FALSE(shine->gameObject()->activeSelf());
    EXPECT_EQ(shine->gameObject()->GetComponent<MeshRenderer>()->mesh, "Quad");

    // The copy becomes an ordinary scene object: it loses the template mark, gets the clone suffix
    // and keeps the position from the file.
    GameObject* copy = GameObject::Instantiate(tmpl.get());
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(copy->name(), "card(Clone)");
    EXPECT_EQ(copy->transform()->localPosition(), (Vector3{1, 2, 0}));
    // Objects are copied but assets are shared, so both renderers refer to the same sprite.
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite, sr->sprite);
    EXPECT_EQ(eng().roots().size(), roots + 1);
}

TEST_F(BuiltInResources, ComponentsOfATemplateRunNoHooksUntilAnInstanceIsMade) {
    int awakes = 0;
    res().RegisterPrefab("Prefab/rec", [&](GameObject& root) {
        // The counter is set on the template's component, and the instance receives it as a copied
        // field.
        root.AddComponent<AwakeCounter>()->awakes = &awakes;
    });
    auto tmpl = Resources::Load<GameObject>("Prefab/rec");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(awakes, 0);
    // A whole frame passes as well, to show that the hooks are not merely delayed.
    Frame();
    EXPECT_EQ(awakes, 0);
    GameObject::Instantiate(tmpl.get());
    // Instantiate runs Awake inside the call, without waiting for a frame.
    EXPECT_EQ(awakes, 1);
}

TEST_F(BuiltInResources, AFileThatCannotBeReadAsItsKindIsLoggedAndMissing) {
    struct Case {
        const char* file;
        const char* content;
        AssetKind kind;
    };
    // The contents range from broken JSON to valid JSON with a wrong shape, type, size or name.
    // One unknown component or a position with two numbers is enough to refuse the whole prefab.
    const Case cases[] = {
        {"Bad/json.prefab", "{not json", AssetKind::Template},
        {"Bad/array.audio", "[1, 2]", AssetKind::AudioClip},
        {"Bad/type.audio", R"({"length": "long"})", AssetKind::AudioClip},
        {"Bad/comp.prefab", R"({"components": [{"type": "Rigidbody"}]})", AssetKind::Template},
        {"Bad/vec.prefab", R"({"position": [1, 2]})", AssetKind::Template},
        {"Bad/big.texture", R"({"width": 100000, "height": 1})", AssetKind::Texture},
        {"Bad/format.texture", R"({"format": "BC7"})", AssetKind::Texture},
        {"Bad/states.controller", R"({"states": 3})", AssetKind::AnimatorController},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.content);
        std::string path = c.file;
        // Loads take no extension: "Bad/json.prefab" becomes "Bad/json". The log has to name the
        // full file, so the message is compared with the uncut name.
        path = path.substr(0, path.rfind('.'));
        log_.Clear();
        EXPECT_FALSE(Resources::Load(path, c.kind));
        EXPECT_TRUE(log_.ContainsSubstring(std::string("[Resources]Cannot read ") + c.file));
    }
}

TEST_F(BuiltInResources, PathsOutsideTheResourcesFolderFindNothing) {
    // Lands beside the Resources folder, so "../outside" names a file that does exist and is still
    // not found.
    Write("../outside.txt", "secret");
    Write("inside.txt", "ok");
    // Covers a step out at the start, an absolute path, an empty one, and a step out hidden behind
    // a folder: "a/../../outside" comes down to "../outside".
    for (const char* path : {"../outside", "/etc/hostname", "", "a/../../outside"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::Load(path));
        EXPECT_FALSE(Resources::LoadText(path).has_value());
    }
    // Shows that the misses above are not due to a folder that finds nothing at all.
    EXPECT_TRUE(Resources::Load("inside"));
}

TEST_F(BuiltInResources, AnAsynchronousLoadCompletesAtTheStartOfALaterFrame) {
    Write("Data/hello.txt", "hi");
    auto request = Resources::LoadAsync("Data/hello", AssetKind::Text);
    // Even a file that is there is not delivered inside the call, so a caller can still attach its
    // callback in time.
    EXPECT_FALSE(request->isDone());
    int completed = 0;
    request->OnCompleted([&] { ++completed; });
    Frame();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(request->asset().As<TextAsset>()->text, "hi");

    // Asked for during a frame: not done within that frame.
    std::shared_ptr<ResourceRequest> inFrame;
    GameObject::Create("asker")->AddComponent<AwakeCounter>();
    int hook = eng().AddFrameHook(FramePhase::Update, [&] {
        // The hook runs in each frame, so the check keeps it to one request.
        if (!inFrame) inFrame = Resources::LoadAsync("Data/missing", AssetKind::Any);
    });
    Frame();
    ASSERT_NE(inFrame, nullptr);
    // Requests complete at the start of a frame, which had passed when the hook asked, so this one
    // waits for the next frame.
    EXPECT_FALSE(inFrame->isDone());
    eng().RemoveFrameHook(hook);
    Frame();
    EXPECT_TRUE(inFrame->isDone());
    // A missing asset still completes its request, with an empty asset, so a waiting caller is not
    // left hanging.
    EXPECT_FALSE(inFrame->asset());
}

TEST_F(BuiltInResources, UnloadingUnusedAssetsDropsOnlyWhatNobodyHoldsOnTheNextFrame) {
    Write("Data/a.txt", "a");
    Write("Data/b.txt", "b");
    Asset held = Resources::Load("Data/a");
    // The result is dropped at once, so nobody but the cache refers to this asset.
    Resources::Load("Data/b");
    auto op = Resources::UnloadUnusedAssets();
    // Only the request is made here; the sweep runs in the next frame.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(res().unloadUnusedRequests(), 1);
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(res().unloadedAssets(), 1);
    // The held asset stayed in the cache, so this load reads no file and the count remains 2, one
    // for each first load.
    EXPECT_EQ(Resources::Load("Data/a"), held);
    EXPECT_EQ(res().fileReads(), 2);
    Resources::Load("Data/b");  // read again
    EXPECT_EQ(res().fileReads(), 3);

    // Unlike the sweep, this removes the asset although it is still held; the next load makes a
    // new object that differs from the old one.
    Resources::UnloadAsset(held);
    EXPECT_FALSE(Resources::Load("Data/a") == held);
}

TEST_F(BuiltInResources, AssetsRegisteredInCodeWinOverFilesAndAreNeverUnloaded) {
    Write("Audio/coin.audio", R"({"length": 3})");
    AudioLibrary::Register("Audio/coin", 1);
    // The file says 3 and the registered clip 1, so the length shows which of the two was used.
    EXPECT_FLOAT_EQ(Resources::Load<AudioClip>("Audio/coin")->length, 1);
    auto sprite = std::make_shared<Sprite>(Sprite{"dot", 4, 4});
    res().Add("Atlas/dot", Asset(sprite));
    Resources::UnloadUnusedAssets();
    Frame();
    EXPECT_EQ(Resources::Load("Atlas/dot").As<Sprite>(), sprite);
}

TEST_F(BuiltInResources, TheLowMemoryNoticeReachesEveryListenerUntilRemoved) {
    int a = 0, b = 0;
    // The id is what removes this listener later. It hears only the first notice, while the other
    // hears both, giving 1 and 2.
    int idA = Application::AddLowMemoryListener([&] { ++a; });
    Application::AddLowMemoryListener([&] { ++b; });
    EXPECT_EQ(Application::lowMemoryListenerCount(), 2);
    Application::SimulateLowMemory();
    Application::RemoveLowMemoryListener(idA);
    Application::SimulateLowMemory();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(Application::lowMemoryListenerCount(), 1);
}

}  // namespace
