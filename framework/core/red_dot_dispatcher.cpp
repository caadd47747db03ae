/*
 * Keeps red marks on a tree of nodes and stores the red ids so that a restart brings them back. A
 * change enters at SetRed, and Update flips the node, tells its listeners and climbs to the
 * parent; when the starting node changed, Save then writes the whole record once. Load does the
 * reverse, making or marking a node for each stored id. Nodes belong to the dispatcher, while
 * parent links are set by callers and are not stored.
 */
#include "framework/core/red_dot_dispatcher.h"

#include <algorithm>

#include "framework/core/log_util.h"
#include "framework/core/prefs_util.h"
#include "framework/core/session.h"
#include "framework/core/stored_keys.h"

namespace pelorim {

RedDotNode::RedDotNode(RedDotDispatcher* owner, uint32_t msgId, bool isRed)
    : owner_(owner), msgId_(msgId), isRed_(isRed) {}

// Walks up the parent links starting from this node itself, so a node counts as below itself and
// SetParent also refuses a node as its own parent.
bool RedDotNode::IsAtOrBelow(const RedDotNode* node) const {
    for (const RedDotNode* n = this; n; n = n->parent_) {
        if (n == node) return true;
    }
    return false;
}

void RedDotNode::SetParent(RedDotNode* parent) {
    if (parent && parent->IsAtOrBelow(this)) {
        LogUtil::LogErrorFormat("[RedDotNode]SetParent refused: {0} under {1} would close a loop",
                                msgId_, parent->msgId_);
        return;
    }
    parent_ = parent;
    if (!parent) return;
    auto& siblings = parent->children_;
    // A node that moved away stays in its former parent's list, so moving it back would list it
    // twice without this search.
    if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
        siblings.push_back(this);
}

// Searches below children that are not red too: SetParent recomputes nothing, so a red node can
// hang under one that is clear.
bool RedDotNode::AnyRedBelow() const {
    for (const RedDotNode* child : children_) {
        if (child->isRed_ || child->AnyRedBelow()) return true;
    }
    return false;
}

void RedDotNode::SetRed(bool red) {
    // Saved after every change, also one that stopped below the top: a cleared badge must not
    // come back red after a restart.
    if (Update(red)) owner_->Save();
}

bool RedDotNode::Update(bool red) {
    if (red == isRed_) return false;
    if (!red && AnyRedBelow()) return false;
    // The state changes before the dispatch, so a listener that reads isRed() sees the new value.
    isRed_ = red;
    owner_->Dispatch(this);
    // The parent's answer is ignored: with red children B and C under A, clearing B leaves A red,
    // yet B reports a change and is saved.
    if (parent_) parent_->Update(red);
    return true;
}

RedDotDispatcher::RedDotDispatcher() {
    // Made once the quit has begun, it starts empty and stores nothing it did not see.
    if (!AppQuitAnnounced()) Load();
}

RedDotNode* RedDotDispatcher::FindNode(uint32_t id) const {
    auto it = nodeById_.find(id);
    return it == nodeById_.end() ? nullptr : it->second;
}

RedDotNode* RedDotDispatcher::MakeNode(uint32_t id, bool isRed) {
    // Nodes live on the heap, so the raw pointers in the map and the tree stay valid when this
    // vector grows.
    nodes_.push_back(std::make_unique<RedDotNode>(this, id, isRed));
    nodeById_.emplace(id, nodes_.back().get());
    return nodes_.back().get();
}

RedDotNode* RedDotDispatcher::GetNode(uint32_t id) {
    if (RedDotNode* node = FindNode(id)) return node;
    return MakeNode(id, false);
}

void RedDotDispatcher::AddListener(uint32_t id, ListenerType listener) {
    listeners_.Add(id, std::move(listener));
}

void RedDotDispatcher::RemoveListener(uint32_t id, const ListenerType& listener) {
    listeners_.Remove(id, listener);
}

void RedDotDispatcher::Dispatch(RedDotNode* node) {
    listeners_.Invoke(node->msgId(), node);
}

void RedDotDispatcher::Dispatch(uint32_t id) {
    if (RedDotNode* node = FindNode(id)) Dispatch(node);
}

void RedDotDispatcher::Load() {
    auto key = StoredKeys::RedDotDispatcher_beforeRedDotRecords;
    if (!PrefsUtil::HasKey(key)) return;
    beforeRedDotRecords_ =
        PrefsUtil::ReadObject<std::vector<uint32_t>>(key).value_or(std::vector<uint32_t>{});
    for (uint32_t id : beforeRedDotRecords_) {
        if (RedDotNode* node = FindNode(id))
            node->isRed_ = true;
        else
            MakeNode(id, true);
    }
}

void RedDotDispatcher::Save() {
    beforeRedDotRecords_.clear();
    for (const auto& node : nodes_) {
        if (node->isRed()) beforeRedDotRecords_.push_back(node->msgId());
    }
    PrefsUtil::WriteObject(StoredKeys::RedDotDispatcher_beforeRedDotRecords, beforeRedDotRecords_);
}

void RedDotDispatcher::Clear() {
    listeners_.Clear();
}

void RedDotDispatcher::Dispose() {
    Singleton::Dispose();
    beforeRedDotRecords_.clear();
    nodeById_.clear();
    nodes_.clear();
    listeners_.Clear();
}

}  // namespace pelorim
