/*
 * Covers the merging of compressed textures, the shared text and value buffers, and thin wrappers
 * around engine services. The merge tests fill each source with a single byte value, so the origin
 * of a byte in the packed result can be read from its value. The buffer tests look at addresses
 * and at what remains after reuse, because the storage is shared between calls. The wrapper tests
 * call a helper and then read the engine object or the log it should have changed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animator.h"
#include "framework/components/texture_merger.h"
#include "framework/core/engine_service_util.h"
#include "framework/core/reusable_boxes.h"
#include "framework/core/shared_text_builders.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using engine::Texture2D;
using engine::TextureFormat;

namespace {

class TextureHelpersTest : public test::FrameworkTest {};

// A square texture whose raw bytes all hold `fill`.
std::shared_ptr<Texture2D> Filled(int width, TextureFormat format, uint8_t fill) {
    auto t = std::make_shared<Texture2D>(width, width, format, false);
    // The size is taken from the texture itself, so the helper fits formats with different block
    // sizes.
    t->LoadRawTextureData(std::vector<uint8_t>(t->GetRawTextureData().size(), fill));
    return t;
}

// The size is the number of 4 by 4 blocks times the bytes per block: a width of 256 gives 64 * 64
// * 8 = 32768, and 128 gives 32 * 32 * 4 = 4096.
TEST_F(TextureHelpersTest, DataSizeFollowsTheBlockSize) {
    EXPECT_EQ(TextureMerger::GetDataSize(256, 8), 32768);
    EXPECT_EQ(TextureMerger::GetDataSize(128, 4), 4096);
    EXPECT_EQ(TextureMerger::GetDataSize(512, 16), 262144);
}

TEST_F(TextureHelpersTest, StackMergerWritesTheFirstThreeTimesThenTheSecondFourTimes) {
    for (auto [format, bytes] :
         {std::pair{TextureFormat::PVRTC_RGB2, 4}, {TextureFormat::PVRTC_RGBA4, 8}}) {
        auto first = Filled(256, format, 1), second = Filled(128, format, 2);
        auto packed = TextureStackMerger::Pack(*first, *second);
        ASSERT_TRUE(packed);
        // The 512 wide result holds four areas the size of the first texture. At 8 bytes per block
        // each is 32768 bytes; the second texture has 8192, so writing it four times fills the
        // last area exactly.
        const size_t quadrant = TextureMerger::GetDataSize(256, bytes);
        ASSERT_EQ(packed->size(), 4 * quadrant);
        EXPECT_EQ(std::count(packed->begin(), packed->begin() + 3 * quadrant, 1), 3 * quadrant);
        EXPECT_EQ(std::count(packed->begin() + 3 * quadrant, packed->end(), 2), quadrant);
        auto merged = TextureStackMerger::Merge(*first, *second);
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(merged->width(), 512);
        EXPECT_EQ(merged->format(), format);
        EXPECT_EQ(merged->mipmapCount(), 1);
        // The merged texture's pixels can't be read back, so the bytes are checked on the result
        // of Pack and only the properties on that of Merge.
        EXPECT_FALSE(merged->isReadable());
    }
}

TEST_F(TextureHelpersTest, QuadMergerPlacesBlockRowsAtTheirPositions) {
    // First texture 256 wide, second 128: in 4 by 4 blocks, 64 and 32 of the result's 128.
    for (auto [format, bytes] : {std::pair{TextureFormat::DXT1, 8},
                                 {TextureFormat::ETC2_RGBA8, 16},
                                 {TextureFormat::ASTC_RGB_4x4, 16}}) {
        auto packed = TextureQuadMerger::Pack(*Filled(256, format, 1), *Filled(128, format, 2));
        ASSERT_TRUE(packed);
        // Blocks are stored row by row, 128 to a row, so with 8-byte blocks (64, 64) starts at
        // byte (64 * 128 + 64) * 8 = 66048. `bytes` is captured by name and initializer because
        // C++17 doesn't let a lambda capture a structured binding directly.
        auto blockAt = [&, bytes = bytes](int col, int row) {
            return (*packed)[(row * 128 + col) * bytes];
        };
        EXPECT_EQ(blockAt(0, 0), 1);
        EXPECT_EQ(blockAt(63, 127), 1);  // (0, a): the rows above
        EXPECT_EQ(blockAt(127, 63), 1);  // (a, 0)
        // The last quadrant is 64 blocks wide and the second texture only 32, so it has to be
        // repeated in both directions. The far corner checks that.
        EXPECT_EQ(blockAt(64, 64), 2);
        EXPECT_EQ(blockAt(127, 127), 2);
        // Neither source contains a 0, so a 0 would reveal a block that was left unwritten.
        EXPECT_EQ(std::count(packed->begin(), packed->end(), 0), 0);
        EXPECT_NE(TextureQuadMerger::Merge(*Filled(256, format, 1), *Filled(128, format, 2)),
                  nullptr);
    }
}

// The two failures are reported differently: an unsupported format logs a line and returns null,
// while a source that is too large throws. Each merger has its own formats, as PVRTC works for the
// stack merger but not for the quad merger.
TEST_F(TextureHelpersTest, UnsupportedFormatsAndOversizedSourcesFail) {
    auto plain = Filled(256, TextureFormat::RGBA32, 1);
    EXPECT_EQ(TextureStackMerger::Merge(*plain, *plain), nullptr);
    EXPECT_EQ(TextureQuadMerger::Merge(*Filled(256, TextureFormat::PVRTC_RGB4, 1),
                                       *Filled(128, TextureFormat::PVRTC_RGB4, 1)),
              nullptr);
    EXPECT_EQ(log_.Count("Not supported."), 2u);
    // A first texture of 512 pixels cannot be written three times into 512 by 512.
    auto big = Filled(512, TextureFormat::PVRTC_RGB4, 1);
    EXPECT_THROW(TextureStackMerger::Merge(*big, *big), std::out_of_range);
    auto bigQuad = Filled(512, TextureFormat::DXT5, 1);
    EXPECT_THROW(TextureQuadMerger::Merge(*bigQuad, *Filled(128, TextureFormat::DXT5, 1)),
                 std::out_of_range);
}

TEST_F(TextureHelpersTest, SharedBufferFormatPadsWithSpacesAndIsShared) {
    std::vector<engine::FormatArg> args{7};
    std::string_view text = SharedBufferFormatUtil::Format("{0}", &args);
    // The view spans the whole 2048 characters, padding included; Length counts just the formatted
    // text, here 1.
    ASSERT_EQ(text.size(), 2048u);
    EXPECT_EQ(text.front(), '7');
    EXPECT_EQ(text.find_first_not_of(' ', 1), std::string_view::npos);
    // The equal address shows that `text` looks into the shared buffer and owns no copy.
    EXPECT_EQ(SharedBufferFormatUtil::Current().data(), text.data());
    EXPECT_EQ(SharedBufferFormatUtil::Length(), 1u);
    SharedBufferFormatUtil::Clear();
    EXPECT_EQ(SharedBufferFormatUtil::Length(), 0u);
    EXPECT_TRUE(SharedBufferFormatUtil::Format(nullptr, &args).empty());
    EXPECT_TRUE(SharedBufferFormatUtil::Format("{0}", nullptr).empty());
}

TEST_F(TextureHelpersTest, BuildersFormatJoinAndHandOutAnEmptyBuilder) {
    std::string longText = StringBuilderUtil::Format("{0}-{1}", {std::string(5000, 'x'), 2});
    // 5000 characters plus "-2" make 5002, so long text isn't cut at the 2048 characters of the
    // shared buffer above.
    EXPECT_EQ(longText.size(), 5002u);
    EXPECT_EQ(StringBuilderUtil::Concat("a", "b"), "ab");
    EXPECT_EQ(StringBuilderUtil::Concat("a", "b", "c"), "abc");
    std::string& builder = StringBuilderUtil::GetBuilder();
    builder += "filled";
    // Text from the previous use must not reach the next caller.
    EXPECT_TRUE(StringBuilderUtil::GetBuilder().empty());
    EXPECT_TRUE(StringBuilderUtil::StartsWithOrdinal("Board", "Bo"));
    EXPECT_FALSE(StringBuilderUtil::StartsWithOrdinal("Board", "bo"));
    EXPECT_TRUE(StringBuilderUtil::EndsWithOrdinal("Board", "rd"));
    EXPECT_FALSE(StringBuilderUtil::EqualsOrdinal("a", "A"));
}

TEST_F(TextureHelpersTest, BoxesAreWrittenInPlace) {
    ReusableBoxes::Init();
    const std::any& first = ReusableBoxes::BoxInt(3);
    const std::any& second = ReusableBoxes::BoxInt(9);
    // Both references name the same box, so `first` now reads 9 as well. A value has to be used
    // before the next BoxInt call overwrites it.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(std::any_cast<int32_t>(second), 9);
    EXPECT_EQ(std::any_cast<double>(ReusableBoxes::BoxDouble(0.5)), 0.5);
    EXPECT_EQ(std::any_cast<uint32_t>(ReusableBoxes::BoxUInt(4u)), 4u);
    BoxedDeltaTimeArgs::Init();
    Frame(0.25f);
    const auto& args = BoxedDeltaTimeArgs::Get();
    // any_cast needs the exact stored type, so this also shows that the box holds a float and not
    // a double.
    EXPECT_EQ(std::any_cast<float>(*args[0]), 0.25f);
}

TEST_F(TextureHelpersTest, EngineServiceWrappersReachTheirServices) {
    GCUtil::LogGCMode();
    GCUtil::SetGCMode(engine::GarbageCollector::Mode::Manual);
    // This switches the mode back from Manual and then collects, which accounts for the single
    // "Enabled" change in the log and the collect count of 1.
    GCUtil::EnableAndCollect();
    EXPECT_TRUE(log_.Contains("[GCUtil]GCMode: Enabled"));
    EXPECT_EQ(log_.Count("[GCUtil]GCModeChanged: Manual"), 1u);
    EXPECT_EQ(log_.Count("[GCUtil]GCModeChanged: Enabled"), 1u);
    EXPECT_EQ(engine::GarbageCollector::collectCount(), 1);
    EXPECT_TRUE(GCUtil::IsIncremental());

    auto* obj = engine::GameObject::Create("mesh");
    auto* mesh = obj->AddComponent<engine::MeshRenderer>();
    RenderUtil::DisableRendererExtras(*mesh);
    EXPECT_EQ(mesh->shadowCastingMode, engine::ShadowCastingMode::Off);
    EXPECT_FALSE(mesh->receiveShadows || mesh->motionVectors);
    EXPECT_EQ(mesh->motionVectorGenerationMode, engine::MotionVectorGenerationMode::ForceNoMotion);
    EXPECT_TRUE(mesh->allowOcclusionWhenDynamic);
    EXPECT_EQ(RenderUtil::PropertyToID("_FillColor"), RenderUtil::PropertyToID("_FillColor"));
    EXPECT_EQ(RenderUtil::StringToHash("Idle"), engine::Animator::StringToHash("Idle"));
    EXPECT_TRUE(RenderUtil::ReferenceEquals(obj, obj));

    int edits = 0;
    // With no block passed in, the helper creates one, lets the callback edit it, sets it on the
    // renderer and returns it for reuse.
    auto block = ShaderUtil::ApplyPropertyBlock(
        *mesh, nullptr, [&](engine::Renderer&, engine::MaterialPropertyBlock& b) {
            ++edits;
            b.SetFloat(RenderUtil::PropertyToID("_FillPhase"), 0.5f);
        });
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(mesh->propertyBlockSets(), 1);
    // With an existing block and no callback, the same block comes back.
    EXPECT_EQ(ShaderUtil::ApplyPropertyBlock(*mesh, block, nullptr), block);
    // The shader is registered as unsupported to keep the two questions apart: it exists, yet it
    // can't be used.
    engine::Shader::Register("Pelorim/Board", false);
    EXPECT_TRUE(ShaderUtil::HasShader("Pelorim/Board"));
    EXPECT_FALSE(ShaderUtil::IsSupported("Pelorim/Board"));
    EXPECT_FALSE(ShaderUtil::HasShader("Missing"));

    Texture2D tex(64, 64, TextureFormat::RGBA32, true);
    TextureStreamingUtil::SetRequestedMipmapLevel(tex, 2);
    EXPECT_EQ(tex.requestedMipmapLevel(), 2);
    TextureStreamingUtil::ClearRequestedMipmapLevel(tex);
    EXPECT_EQ(tex.requestedMipmapLevel(), 0);
    EXPECT_NE(TextureStreamingUtil::AddStreamingController(obj), nullptr);
}

}  // namespace
