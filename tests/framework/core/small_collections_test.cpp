/*
 * Checks the small value holders of the core: a byte buffer, bit sets, a dictionary filled on
 * demand, a deferred list, integer array helpers and an observable value. The tests build their
 * own objects and share none. They lean on the edges: reads past the end, an index one beyond the
 * last, a factory that throws, and changes that wait for a later call.
 */
#include "framework/core/small_collections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/core/byte_buffer.h"
#include "framework/core/observable_value.h"
#include "tests/support/scripted_random.h"

namespace pelorim {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteBuffer, NumbersAreLittleEndian) {
    ByteBuffer b;
    b.WriteInt(1);
    b.WriteShort(-2);
    b.WriteUShort(0xABCD);
    b.WriteByte(1);
    b.WriteFloat(1.0f);
    // Low byte first: -2 is 0xFFFE and lands as FE FF, and 1.0f is 0x3F800000 and lands as 00 00
    // 80 3F.
    EXPECT_EQ(b.ToBytes(), (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 0xCD, 0xAB, 1, 0, 0, 0x80, 0x3F}));
    b.WriteLong(-5);
    b.WriteULong(0x0102030405060708u);
    b.WriteUInt(0xFFFFFFFFu);
    b.WriteDouble(-0.5);
    b.WriteString("h\xC3\xA9");
    b.SetPosition(0);
    EXPECT_EQ(b.ReadInt(), 1);
    EXPECT_EQ(b.ReadShort(), -2);
    EXPECT_EQ(b.ReadUShort(), 0xABCD);
    EXPECT_TRUE(b.ReadBool());
    EXPECT_EQ(b.ReadFloat(), 1.0f);
    EXPECT_EQ(b.ReadLong(), -5);
    EXPECT_EQ(b.ReadULong(), 0x0102030405060708u);
    EXPECT_EQ(b.ReadUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(b.ReadDouble(), -0.5);
    EXPECT_EQ(b.ReadString(), "h\xC3\xA9");
    // The reads follow the order of the writes, so a reader that took too few or too many bytes
    // for one type would miss the end here.
    EXPECT_EQ(b.Position(), b.Length());
}

TEST(ByteBuffer, ReadsPastTheEndGiveZerosAndBoolNeedsExactlyOne) {
    Bytes bytes = {2, 0x34, 0x12};
    ByteBuffer b(bytes);
    EXPECT_FALSE(b.ReadBool());
    // Two bytes are left for a four-byte read: 0x34 and 0x12 fill the low half and the rest counts
    // as zero. The position then stops at the length, 3.
    EXPECT_EQ(b.ReadInt(), 0x1234);
    EXPECT_EQ(b.ReadLong(), 0);
    EXPECT_EQ(b.Position(), 3u);
    b.SetPosition(10);
    EXPECT_EQ(b.ReadUShort(), 0);
    Bytes first = {1, 2}, second = {3};
    ByteBuffer w;
    w.WriteBytes(first, second);
    w.SetPosition(1);
    // A write before the end replaces: {1, 2, 3} becomes {1, 9, 3}, and ToBytes also returns what
    // lies after the position.
    w.WriteByte(9);
    EXPECT_EQ(w.ToBytes(), (Bytes{1, 9, 3}));
}

TEST(ByteBuffer, TextsUpTo65535BytesFitAndLongerOnesFail) {
    ByteBuffer b;
    b.WriteString(std::string(65535, 'x'));
    // The length prefix takes two bytes, so FF FF is the longest text it can describe: 65535 + 2 =
    // 65537.
    EXPECT_EQ(b.Length(), 65537u);
    EXPECT_EQ(b.ToBytes()[0], 0xFF);
    EXPECT_EQ(b.ToBytes()[1], 0xFF);
    try {
        b.WriteString(std::string(65536, 'x'));
        FAIL() << "no error";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "String out of range");
    }
    // The refused text must leave nothing behind, not even its prefix.
    EXPECT_EQ(b.Length(), 65537u);
}

TEST(SmallCollections, BitsAndFlags) {
    BitArrayWrapper bits(3, false);
    EXPECT_FALSE(bits.AllSet());
    for (size_t i = 0; i < 3; ++i) bits.Set(i, true);
    EXPECT_TRUE(bits.AllSet());
    // With no bits there is none that is clear, so the answer is true.
    EXPECT_TRUE(BitArrayWrapper(0, false).AllSet());
    EXPECT_THROW(bits.Set(3, true), std::out_of_range);

    BitFlags flags;
    EXPECT_EQ(flags.Add(0b0101), 0b0101);
    // One shared bit is enough: 0101 and 0011 meet in 0001, while 0101 and 1010 have nothing in
    // common.
    EXPECT_TRUE(flags.Has(0b0011));
    EXPECT_FALSE(flags.Has(0b1010));
    // With true the mask is taken out, 0101 to 0001; with false, bit 40 is put in. That bit also
    // shows the flags are wider than 32 bits.
    EXPECT_EQ(flags.Set(true, 0b0100), 0b0001);
    EXPECT_EQ(flags.Set(false, int64_t{1} << 40), (int64_t{1} << 40) | 1);
}

TEST(SmallCollections, LazyDictionaryMakesEachValueOnce) {
    int made = 0;
    LazyDictionary<std::string, int> dict(
        [&](const std::string& k) { return ++made, static_cast<int>(k.size()); });
    EXPECT_EQ(dict.Get("abc"), 3);
    // Get returns a reference into the dictionary, so the 7 is stored and the factory is not asked
    // again for this key.
    dict.Get("abc") = 7;
    EXPECT_EQ(dict.Get("abc"), 7);
    EXPECT_EQ(dict.Get("x"), 1);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(dict.Dictionary().size(), 2u);
    LazyDictionary<int, int> failing([](const int&) -> int { throw std::runtime_error("no"); });
    EXPECT_THROW(failing.Get(1), std::runtime_error);
    // A factory that throws must not leave a half-made entry under the key.
    EXPECT_TRUE(failing.Dictionary().empty());
    dict.Dispose();
    EXPECT_THROW(dict.Get("abc"), std::logic_error);
}

struct Entity {
    int id;
    bool flag = false;
    bool Enabled() const { return flag; }
    void SetEnabled(bool on) { flag = on; }
};

TEST(SmallCollections, DeferredListWaitsForApplyAndRemovesBeforeAdding) {
    std::vector<std::shared_ptr<Entity>> e;
    for (int i = 0; i < 5; ++i) e.push_back(std::make_shared<Entity>(Entity{i}));
    DeferredList<std::shared_ptr<Entity>> list;
    for (int i = 0; i < 4; ++i) list.DeferredAdd(e[static_cast<size_t>(i)]);
    EXPECT_EQ(list.Count(), 0u);
    list.Apply();
    ASSERT_EQ(list.Count(), 4u);
    list.DeferredRemove(e[1]);
    list.DeferredRemove(e[2]);
    list.DeferredAdd(e[4]);
    e[4]->SetEnabled(true);  // marked in the same round as it is added: it stays
    EXPECT_EQ(list.Count(), 4u);
    list.Apply();
    // Four entries, less the two removed, plus the one added. Adding first would have let the
    // removal pass drop the marked e[4] as well.
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0]->id, 0);
    EXPECT_EQ(list[1]->id, 3);
    EXPECT_EQ(list[2]->id, 4);
    list.RemoveAt(1);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[1]->id, 4);
}

TEST(SmallCollections, IntArrayHelpers) {
    std::vector<int32_t> a = {4, 5};
    EXPECT_EQ(IntArrayUtil::Append(a, 6), (std::vector<int32_t>{4, 5, 6}));
    IntArrayUtil::SetAt(a, 1, 9);
    // Index 2 is past the end and is ignored. The size of 2 also shows that Append returned a new
    // list and left this one alone.
    IntArrayUtil::SetAt(a, 2, 9);
    EXPECT_EQ(a, (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(IntArrayUtil::IndexOf(a, 9), 1);
    EXPECT_EQ(IntArrayUtil::IndexOf(a, 7), -1);
    EXPECT_TRUE(IntArrayUtil::IsAt(a, 0, 4));
    EXPECT_FALSE(IntArrayUtil::IsAt(a, 5, 4));
    test::ScriptedRandom script({1, 0});
    IntArrayUtil::Shuffle(a);
    EXPECT_EQ(a, (std::vector<int32_t>{4, 9}));
}

TEST(ObservableValue, ReportsChangesOnce) {
    std::vector<std::pair<int, int>> reports;
    ObservableValue<int> v(1, [&](const int& o, const int& n) { reports.emplace_back(o, n); });
    v.SetValue(2);
    v.SetValue(2);
    v.SetSilently(5);
    v.ForceNotify();
    // The second SetValue(2) changes nothing and SetSilently skips the report, so ForceNotify
    // gives 5 as both old and new value.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 2}, {5, 5}}));
    EXPECT_EQ(v.Value(), 5);
    EXPECT_EQ(v.ToString(), "5");
    ObservableValue<std::string> quiet("a");
    quiet.SetValue("b");
    EXPECT_EQ(quiet.ToString(), "b");
}

}  // namespace
}  // namespace pelorim
