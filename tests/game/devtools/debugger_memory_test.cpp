/*
 * Checks the memory pages: how a sample is sorted, summed, grouped and searched for duplicates,
 * and how much of it is drawn. Tests fill LoadedObjects with a name, a type and a size per object,
 * then sample it by calling TakeSample or by pressing the page's button. Some use a window on its
 * own and read its records; others open the console and read the labels it drew.
 */
#include <gtest/gtest.h>

#include "engine/gui.h"
#include "engine/system_info.h"
#include "game/devtools/debugger/debugger_console_mb.h"
#include "game/devtools/debugger/memory_windows.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using engine::GUI;
using engine::GUIElementKind;
using engine::LoadedObjects;
using engine::ObjectKind;

class DebuggerMemoryTest : public test::FrameworkTest {
  protected:
    void Open(const std::string& page) {
        console_ = engine::GameObject::Create("AssistConsole")->AddComponent<DebuggerConsoleMB>();
        Frame();
        ASSERT_TRUE(console_->SelectDebuggerWindow(page));
        console_->set_ShowFullWindow(true);
        Frame();
    }
    // Returns the matching labels in drawing order, so a test can check both their number and
    // their text.
    static std::vector<std::string> LabelsWith(const std::string& part) {
        std::vector<std::string> out;
        for (const auto& l : GUI::drawnLabels())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    DebuggerConsoleMB* console_ = nullptr;
};

TEST_F(DebuggerMemoryTest, TheTreeHoldsEveryPageInItsRows) {
    Open("Profiler/Memory/Texture");
    std::vector<std::vector<std::string>> rows;
    for (const auto& e : GUI::drawnElements())
        if (e.kind == GUIElementKind::Toolbar) rows.push_back(e.texts);
    // A path of three parts gives three rows of tabs: the root, Profiler and Memory.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"<b>Console</b>", "<b>GM</b>", "<b>Information</b>",
                                        "<b>Profiler</b>", "<b>Other</b>", "<b>Close</b>"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"<b>Summary</b>", "<b>Memory</b>"}));
    EXPECT_EQ(rows[2].size(), 11u);
    EXPECT_EQ(rows[2].back(), "<b>ScriptableObject</b>");
    const auto& root = console_->Manager()->DebuggerWindowRoot();
    // A group is itself a window, so looking up its path returns it, and the cast gives access to
    // its children.
    auto* info = dynamic_cast<IDebuggerWindowGroup*>(console_->GetDebuggerWindow("Information"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDebuggerWindowNames(),
              (std::vector<std::string>{"System", "Environment", "Screen", "Graphics", "Other"}));
    EXPECT_EQ(root.DebuggerWindowCount(), 5);

    // Before any sample the page shows its button and its request only.
    EXPECT_EQ(LabelsWith("Texture").size(), 2u);
    EXPECT_NE(LabelsWith("<b>Please take sample for Texture first.</b>").size(), 0u);
}

TEST_F(DebuggerMemoryTest, EqualTexturesAreMarkedAsLikelyDuplicates) {
    Open("Profiler/Memory/Texture");
    LoadedObjects::Add(ObjectKind::Texture, {"icon", "Texture2D", 2048});
    LoadedObjects::Add(ObjectKind::Texture, {"icon", "Texture2D", 2048});
    // Has the same name and size as the textures but is of another kind, so the texture page must
    // not list it.
    LoadedObjects::Add(ObjectKind::Mesh, {"icon", "Mesh", 2048});
    GUI::PressButton("Take Sample for Texture");
    Frame();
    Frame();
    auto* page =
        dynamic_cast<MemorySampleWindow*>(console_->GetDebuggerWindow("Profiler/Memory/Texture"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Records().size(), 2u);
    // The first of a run of equal records counts as the original, and those after it are marked.
    EXPECT_FALSE(page->Records()[0].Highlight);
    EXPECT_TRUE(page->Records()[1].Highlight);
    EXPECT_EQ(page->DuplicateCount(), 1);
    EXPECT_EQ(LabelsWith("<color=yellow>").size(), 3u);  // one row, three texts
    ASSERT_EQ(LabelsWith("might be duplicated").size(), 1u);
    // Two textures of 2048 bytes make 4096, or 4.00 KB. The one marked as a duplicate accounts for
    // 2.00 KB of that.
    EXPECT_EQ(LabelsWith("might be duplicated")[0].find("<b>2 Textures (4.00 KB) obtained at "),
              0u);
    EXPECT_NE(LabelsWith("while 1 Textures (2.00 KB) might be duplicated.</b>").size(), 0u);

    LoadedObjects::Add(ObjectKind::Texture, {"icon", "Texture2D", 2048});
    page->TakeSample();
    // Three equal textures give two duplicates, 2 * 2048 = 4096 bytes. The new sample replaces the
    // counts of the old one and does not add to them.
    EXPECT_EQ(page->DuplicateCount(), 2);
    EXPECT_EQ(page->DuplicateSize(), 4096);
}

TEST_F(DebuggerMemoryTest, SamplesSortBySizeThenTypeThenNameAndListAtMostThreeHundred) {
    MemorySampleWindow all(ObjectKind::All, "Object");
    LoadedObjects::Add(ObjectKind::Mesh, {"b", "Mesh", 10});
    LoadedObjects::Add(ObjectKind::Mesh, {"a", "Mesh", 10});
    LoadedObjects::Add(ObjectKind::Texture, {"z", "Font", 10});
    LoadedObjects::Add(ObjectKind::Texture, {"big", "Texture2D", 99});
    all.TakeSample();
    std::vector<std::string> order;
    for (const auto& r : all.Records()) order.push_back(r.Name);
    // The largest size comes first. Among the three of size 10, type Font precedes Mesh, which
    // puts "z" ahead, and the two meshes then follow by name.
    EXPECT_EQ(order, (std::vector<std::string>{"big", "z", "a", "b"}));
    EXPECT_EQ(all.SampleSize(), 129);

    // Drops the four objects from above, which would otherwise count in the sample below.
    LoadedObjects::Clear();
    for (int i = 0; i < 500; ++i)
        LoadedObjects::Add(ObjectKind::Mesh, {"m" + std::to_string(i), "Mesh", 100 + i});
    Open("Profiler/Memory/Mesh");
    GUI::PressButton("Take Sample for Mesh");
    Frame();
    Frame();
    // The heading counts the whole sample, although the list beneath it stops at 300 rows. The
    // plural is formed by adding an s to the type name.
    EXPECT_EQ(LabelsWith("<b>500 Meshs (").size(), 1u);
    size_t rows = 0;
    // Picks out the rows by their names, m0 to m499. The cast is needed because isdigit is
    // undefined for negative char values.
    for (const auto& l : GUI::drawnLabels())
        if (l.size() > 1 && l[0] == 'm' && std::isdigit(static_cast<unsigned char>(l[1]))) ++rows;
    EXPECT_EQ(rows, 300u);
}

TEST_F(DebuggerMemoryTest, TheSummaryGroupsByTypeAndOrdersEqualSizesByFewerObjects) {
    MemorySummaryWindow summary;
    LoadedObjects::Add(ObjectKind::Mesh, {"a", "Mesh", 50});
    LoadedObjects::Add(ObjectKind::Mesh, {"b", "Mesh", 50});
    LoadedObjects::Add(ObjectKind::Texture, {"t", "Texture2D", 100});
    LoadedObjects::Add(ObjectKind::Font, {"f", "Font", 7});
    summary.TakeSample();
    ASSERT_EQ(summary.Records().size(), 3u);
    // Two meshes of 50 tie with one texture of 100, and the type with fewer objects goes first.
    EXPECT_EQ(summary.Records()[0].Name, "Texture2D");
    EXPECT_EQ(summary.Records()[1].Name, "Mesh");
    EXPECT_EQ(summary.Records()[1].Count, 2);
    EXPECT_EQ(summary.Records()[2].Name, "Font");
    EXPECT_EQ(summary.SampleCount(), 4);
    EXPECT_EQ(summary.SampleSize(), 207);
}

TEST_F(DebuggerMemoryTest, TheProfilerPageShowsTheCountersAsByteSizes) {
    // Set before Open, because the labels read below come from the frame that Open runs.
    engine::SystemInfo::values().memory.totalReservedMemory = 1536;
    Open("Profiler/Summary");
    const auto labels = GUI::drawnLabels();
    auto it = std::find(labels.begin(), labels.end(), "Total Reserved Memory");
    // Must stop the test here if the title is missing, since the next line reads the label after
    // it.
    ASSERT_NE(it, labels.end());
    EXPECT_EQ(*(it + 1), "1.50 KB");
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Mono Heap Size"), labels.end());
}

}  // namespace
}  // namespace pelorim
