// Red-dot badges: on/off marks identified by numeric ids, kept as a tree of nodes. A node is red
// while it was set red itself or any node below it is red; every change of a node is dispatched
// to the listeners of its id (the changed node first, then each ancestor the change reaches), and
// the ids of all red nodes are stored under "RedDotDispatcher_beforeRedDotRecords" whenever any
// node changed, so badges survive a restart exactly as they were. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/core/base_dispatcher.h"
#include "framework/core/singleton.h"

namespace pelorim {

class RedDotDispatcher;

class RedDotNode {
  public:
    RedDotNode(RedDotDispatcher* owner, uint32_t msgId, bool isRed);
    RedDotNode(const RedDotNode&) = delete;
    RedDotNode& operator=(const RedDotNode&) = delete;

    uint32_t msgId() const { return msgId_; }
    bool isRed() const { return isRed_; }
    RedDotNode* parent() const { return parent_; }
    const std::vector<RedDotNode*>& children() const { return children_; }

    // Makes `parent` this node's parent and adds this node to its children (once). A former
    // parent keeps this node among its children, and no red state is recomputed. A parent that
    // would close a loop (this node itself or a node below it) is refused with an error line.
    void SetParent(RedDotNode* parent);
    // Setting red marks this node and climbs to every ancestor. Clearing leaves the node red while
    // any node below it is red; otherwise the node clears and the parent is asked to clear, which
    // again stops at a node that still has red below it.
    void SetRed(bool red);

  private:
    friend class RedDotDispatcher;
    // One step of SetRed: true when this node changed (and the change has climbed on).
    bool Update(bool red);
    bool AnyRedBelow() const;
    bool IsAtOrBelow(const RedDotNode* node) const;

    RedDotDispatcher* owner_;
    uint32_t msgId_;
    bool isRed_;
    RedDotNode* parent_ = nullptr;
    std::vector<RedDotNode*> children_;
};

class RedDotDispatcher : public Singleton<RedDotDispatcher> {
  public:
    using ListenerType = Listener<RedDotNode*>;

    // Loads the stored record, unless the application is quitting.
    RedDotDispatcher();

    // The node of the id, made (not red) when there is none.
    RedDotNode* GetNode(uint32_t id);

    void AddListener(uint32_t id, ListenerType listener);
    // Removes the first equal occurrence.
    void RemoveListener(uint32_t id, const ListenerType& listener);
    // Calls the listeners of the node's id: a lone listener directly (its failure reaches the
    // caller), two or more each under a catch that logs the failure.
    void Dispatch(RedDotNode* node);
    // Dispatch of the id's node; nothing when the id has no node.
    void Dispatch(uint32_t id);

    // Reads the stored record: every stored id becomes a red node (made without a parent when
    // new), with no dispatch. A missing, empty or unreadable record restores nothing.
    void Load();
    // Stores the ids of all red nodes, in the order the nodes were first made.
    void Save();
    // The ids as last loaded or saved.
    const std::vector<uint32_t>& beforeRedDotRecords() const { return beforeRedDotRecords_; }

    // Drops every listener; the nodes keep their states.
    void Clear();
    // Forgets the singleton, then drops the record, the nodes and the listeners.
    void Dispose() override;

  private:
    RedDotNode* FindNode(uint32_t id) const;
    RedDotNode* MakeNode(uint32_t id, bool isRed);

    std::vector<uint32_t> beforeRedDotRecords_;
    std::vector<std::unique_ptr<RedDotNode>> nodes_;  // in the order first made
    std::unordered_map<uint32_t, RedDotNode*> nodeById_;
    ListenerTable<uint32_t, RedDotNode*> listeners_;
};

}  // namespace pelorim
