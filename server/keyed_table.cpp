#include "server/keyed_table.h"

#include <utility>

#include "server/game_server_request.h"

namespace pelorim::server {

KeyedTable::KeyedTable(std::shared_ptr<LedgerStore> store, std::string table)
    : store_(std::move(store)), table_(std::move(table)) {
    sql_ = std::make_shared<const Sql>(Sql{
        "INSERT INTO " + table_ +
            " (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        "DELETE FROM " + table_ + " WHERE key = ?",
        "SELECT value FROM " + table_ + " WHERE key = ?",
        "SELECT key, value FROM " + table_ + " WHERE key >= ? AND key < ?"});
    if (!store_) return;
    store_->WithDatabase([this](Database& db) {
        db.Exec("CREATE TABLE IF NOT EXISTS " + table_ +
                " (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID");
    });
}

KeyedTable::~KeyedTable() {
    if (store_) store_->Drain();
}

void KeyedTable::Load(
    const std::function<void(const std::string& key, const json::Json& value)>& each) {
    if (!store_) return;
    store_->WithDatabase([&](Database& db) {
        Statement& rows = db.Prepare("SELECT key, value FROM " + table_);
        while (rows.Step()) {
            const json::Json value = ParseStored(rows.Text(1));
            if (!value.is_discarded()) each(rows.Text(0), value);
        }
    });
}

json::Json KeyedTable::Stored(const std::string& key) const {
    json::Json value;
    if (!store_) return value;
    store_->Read([&](LedgerStore::Reader& db) {
        Statement& row = db.Prepare(sql_->select);
        row.Bind(1, key);
        if (row.Step()) value = ParseStored(row.Text(0));
        row.Reset();
    });
    return value.is_discarded() ? json::Json() : value;
}

void KeyedTable::StoredFrom(
    const std::string& prefix,
    const std::function<void(const std::string& key, const json::Json& value)>& each) const {
    if (!store_ || prefix.empty()) return;
    // The keys that begin with `prefix` sort (as bytes) from it to the prefix with its last byte
    // raised; a prefix ending in 0xff has no such bound, and none of the owners' do.
    std::string end = prefix;
    if (static_cast<unsigned char>(end.back()) == 0xff) return;
    end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
    store_->Read([&](LedgerStore::Reader& db) {
        Statement& rows = db.Prepare(sql_->range);
        rows.Bind(1, prefix).Bind(2, end);
        while (rows.Step()) {
            const json::Json value = ParseStored(rows.Text(1));
            if (!value.is_discarded()) each(rows.Text(0), value);
        }
    });
}

KeyedTable::Ticket KeyedTable::Put(const std::string& key, json::Json value, Restore restore) {
    if (!store_) return 0;
    return store_->Enqueue(
        [sql = sql_, key, text = value.is_null() ? std::string() : value.dump()](Database& db) {
            if (text.empty())
                db.Prepare(sql->remove).Bind(1, key).Run();
            else
                db.Prepare(sql->upsert).Bind(1, key).Bind(2, text).Run();
        },
        [sql = sql_, key, restore = std::move(restore)](Database& db) {
            if (!restore) return;
            Statement& row = db.Prepare(sql->select);
            row.Bind(1, key);
            json::Json stored;
            if (row.Step()) stored = ParseStored(row.Text(0));
            row.Reset();
            if (stored.is_discarded()) stored = nullptr;
            restore(key, stored);
        });
}

std::vector<ServerAction> KeyedTable::Acknowledge(Ticket ticket, std::vector<ServerAction> then,
                                                  std::vector<ServerAction> orElse) const {
    if (!store_ || ticket == 0) return then;
    return store_->Acknowledge(ticket, std::move(then), std::move(orElse));
}

bool KeyedTable::WaitSaved(Ticket ticket) const {
    if (!store_ || ticket == 0) return true;
    return store_->WaitDurable(ticket);
}

}  // namespace pelorim::server
