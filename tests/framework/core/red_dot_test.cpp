/*
 * Tests a tree of badge nodes in which a red leaf makes its ancestors red, listeners hear of each
 * change, and the red ids are saved in the preferences. A test usually builds the tree, sets a
 * starting state, then attaches the recorder, so that only later dispatches are collected. Nodes
 * belong to the dispatcher and are created when first asked for. Saved state is checked both
 * through the dispatcher and as raw stored text, and some tests restart the engine to see what is
 * restored.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/prefs.h"
#include "framework/core/engine_state.h"
#include "framework/core/red_dot_dispatcher.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

// Spelled out so that the tests can read and plant the stored text without going through the
// dispatcher.
constexpr const char* kRecordsKey = "RedDotDispatcher_beforeRedDotRecords";

class RedDotTest : public test::FrameworkTest {
  protected:
    RedDotDispatcher* dots() { return RedDotDispatcher::Instance(); }

    // Records every dispatch of the given ids.
    void Watch(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) dots()->AddListener(id, recorder_);
    }

    // root 1 <- mid 2 <- leaves 3 and 4
    void MakeTree() {
        // GetNode creates a missing node, so the links can be made in any order.
        RedDotNode* root = dots()->GetNode(1);
        RedDotNode* mid = dots()->GetNode(2);
        mid->SetParent(root);
        dots()->GetNode(3)->SetParent(mid);
        dots()->GetNode(4)->SetParent(mid);
    }

    // The fallback text separates "never written" from "[]", which is what a cleared tree stores.
    std::string Stored() { return engine::PlayerPrefs::GetString(kRecordsKey, "<absent>"); }

    // Quit and start again on the same stored preferences.
    void Restart() {
        Frame();
        RestartEngine();
    }

    std::vector<uint32_t> seen_;
    // Kept as a member because the same listener has to be given to AddListener and later to
    // RemoveListener.
    RedDotDispatcher::ListenerType recorder_{
        this, [this](RedDotNode* n) { seen_.push_back(n->msgId()); }};
};

// Dispatch runs from the changed leaf upward, 3, 2, 1, while the record is kept in ascending
// order, [1,2,3].
TEST_F(RedDotTest, SettingALeafRedClimbsToTheRootLeafFirstAndIsStored) {
    MakeTree();
    Watch({1, 2, 3});
    dots()->GetNode(3)->SetRed(true);
    EXPECT_EQ(seen_, (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_TRUE(dots()->GetNode(1)->isRed());
    EXPECT_TRUE(dots()->GetNode(2)->isRed());
    EXPECT_EQ(Stored(), "[1,2,3]");
    EXPECT_EQ(dots()->beforeRedDotRecords(), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(RedDotTest, ClearingANodeWithARedChildChangesNothing) {
    MakeTree();
    dots()->GetNode(3)->SetRed(true);
    // Watching starts only after the leaf is red; otherwise the climb above would already have
    // filled seen_.
    Watch({1, 2, 3});
    // A parent is red because of its children, so it can't be cleared directly while one of them
    // is red; nothing is dispatched either.
    dots()->GetNode(2)->SetRed(false);
    EXPECT_TRUE(seen_.empty());
    EXPECT_TRUE(dots()->GetNode(2)->isRed());
    dots()->GetNode(1)->SetRed(false);
    EXPECT_TRUE(dots()->GetNode(1)->isRed());
}

// With no other red child, clearing the leaf lets 2 and then 1 go out as well, and the empty list
// is written so the dots don't come back after a restart.
TEST_F(RedDotTest, ClearingTheOnlyRedLeafClearsTheChainAndStoresIt) {
    MakeTree();
    dots()->GetNode(3)->SetRed(true);
    Watch({1, 2, 3});
    dots()->GetNode(3)->SetRed(false);
    EXPECT_EQ(seen_, (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_FALSE(dots()->GetNode(1)->isRed());
    EXPECT_EQ(Stored(), "[]");
}

TEST_F(RedDotTest, ClearedSiblingStaysClearedAfterARestart) {
    MakeTree();
    dots()->GetNode(3)->SetRed(true);
    dots()->GetNode(4)->SetRed(true);
    Watch({1, 2, 3, 4});
    // Node 4 still holds 2 red, so the climb stops after the leaf: one dispatch, and 1 and 2 keep
    // their state.
    dots()->GetNode(3)->SetRed(false);
    EXPECT_EQ(seen_, (std::vector<uint32_t>{3}));
    EXPECT_TRUE(dots()->GetNode(2)->isRed());
    EXPECT_EQ(Stored(), "[1,2,4]");  // written although the change stopped below the top

    Restart();
    EXPECT_FALSE(dots()->GetNode(3)->isRed());
    // The record holds ids only. After a restart a node regains its redness but no links, so the
    // tree has to be built anew.
    RedDotNode* leaf = dots()->GetNode(4);
    EXPECT_TRUE(leaf->isRed());
    EXPECT_EQ(leaf->parent(), nullptr);
    EXPECT_TRUE(leaf->children().empty());
    EXPECT_EQ(dots()->beforeRedDotRecords(), (std::vector<uint32_t>{1, 2, 4}));
}

TEST_F(RedDotTest, UnknownIdsMakePlainNodesAndDispatchToNothing) {
    // Adding a listener doesn't create the node; the dispatch that follows finds none. Once
    // GetNode(99) has made it, the same call reaches the recorder.
    Watch({99});
    dots()->Dispatch(99u);  // no node: nothing runs
    EXPECT_TRUE(seen_.empty());
    RedDotNode* node = dots()->GetNode(99);
    EXPECT_FALSE(node->isRed());
    EXPECT_EQ(dots()->GetNode(99), node);
    dots()->Dispatch(99u);
    EXPECT_EQ(seen_, (std::vector<uint32_t>{99}));
    EXPECT_EQ(Stored(), "<absent>");  // making and dispatching store nothing
}

TEST_F(RedDotTest, DamagedRecordRestoresNothing) {
    // Planted before this test's first use of the dispatcher, so that loading meets the broken
    // text. It yields no red nodes and one logged error instead of an exception.
    engine::PlayerPrefs::SetString(kRecordsKey, "[1,");
    EXPECT_FALSE(dots()->GetNode(1)->isRed());
    EXPECT_TRUE(dots()->beforeRedDotRecords().empty());
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1u);
}

// The outcome depends on how many listeners an id has. A lone listener's exception reaches whoever
// called SetRed; with two on the id, the exception is logged and SetRed returns normally.
TEST_F(RedDotTest, ListenerFailuresFollowTheDispatcherRules) {
    auto failing = RedDotDispatcher::ListenerType(
        &seen_, [](RedDotNode*) { throw std::runtime_error("badge listener failed"); });
    dots()->AddListener(5, failing);
    EXPECT_THROW(dots()->GetNode(5)->SetRed(true), std::runtime_error);  // lone: reaches the caller
    Watch({6});
    dots()->AddListener(6, failing);
    dots()->GetNode(6)->SetRed(true);
    EXPECT_EQ(seen_, (std::vector<uint32_t>{6}));
    EXPECT_TRUE(log_.Contains("badge listener failed"));
}

TEST_F(RedDotTest, RemoveAndClearDropListenersButKeepNodes) {
    // The same listener is added twice and would run twice; RemoveListener takes off one
    // occurrence.
    Watch({7, 7});
    dots()->RemoveListener(7, recorder_);
    dots()->GetNode(7)->SetRed(true);
    EXPECT_EQ(seen_, (std::vector<uint32_t>{7}));  // one of the two occurrences is left
    seen_.clear();
    dots()->Clear();
    dots()->GetNode(7)->SetRed(false);
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(dots()->GetNode(7)->isRed());
}

TEST_F(RedDotTest, SetParentKeepsChildrenOnceAndRefusesLoops) {
    RedDotNode* a = dots()->GetNode(1);
    RedDotNode* b = dots()->GetNode(2);
    b->SetParent(a);
    b->SetParent(a);
    EXPECT_EQ(a->children().size(), 1u);
    // Node b already hangs under a, so this would close a loop, and the next line would make a its
    // own parent. Both are refused with one error each, and a keeps having no parent.
    a->SetParent(b);
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 2u);
    b->SetRed(true);  // would never end with a loop
    EXPECT_TRUE(a->isRed());
}

}  // namespace
}  // namespace pelorim
