// A script's ledger rows in the server's database: one table of its own, a JSON value per key
// (the account's uid, an invite code, ...), the key its primary key. The owner keeps its state in
// memory; each change queues the key's new value, and when the commit holding it fails, the
// row as the database still has it goes back to the owner (`Restore`), null when there is none.
// Without a store (a server kept in memory only) nothing is written and every change counts as
// saved.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/ledger_store.h"

namespace pelorim::server {

class KeyedTable {
  public:
    using Ticket = LedgerStore::Ticket;
    using Restore = std::function<void(const std::string& key, const json::Json& stored)>;

    // Makes the table when absent. `table` is a fixed name of the owner's.
    KeyedTable(std::shared_ptr<LedgerStore> store, std::string table);
    // Waits for the commit of every change queued, so that no undo outlives the owner.
    ~KeyedTable();
    KeyedTable(const KeyedTable&) = delete;
    KeyedTable& operator=(const KeyedTable&) = delete;

    // Hands every stored row to `each` (at start, before changes flow).
    void Load(const std::function<void(const std::string& key, const json::Json& value)>& each);
    // The rows as committed, read on the store's reader (nothing without a store): the value of
    // `key` (null when none), and each row whose key begins with `prefix`.
    json::Json Stored(const std::string& key) const;
    void StoredFrom(
        const std::string& prefix,
        const std::function<void(const std::string& key, const json::Json& value)>& each) const;
    // Queues the key's new value (null deletes the row); 0 without a store.
    Ticket Put(const std::string& key, json::Json value, Restore restore);
    // The actions of a reply acknowledging `ticket`: `then` once committed, `orElse` if not.
    std::vector<ServerAction> Acknowledge(Ticket ticket, std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) const;
    // Whether the change was committed (waiting for its commit).
    bool WaitSaved(Ticket ticket) const;
    const std::shared_ptr<LedgerStore>& Store() const { return store_; }

  private:
    std::shared_ptr<LedgerStore> store_;
    std::string table_;
    struct Sql {
        std::string upsert, remove, select, range;
    };
    std::shared_ptr<const Sql> sql_;
};

}  // namespace pelorim::server
