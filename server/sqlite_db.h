// A thin owner of an SQLite connection and its prepared statements: every failure throws a
// DatabaseError with SQLite's own message, and a statement resets itself for its next use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pelorim::server {

class DatabaseError : public std::runtime_error {
  public:
    DatabaseError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    // SQLite's primary result code (SQLITE_FULL, SQLITE_NOTADB, ...).
    int Code() const { return code_; }

  private:
    int code_;
};

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1.
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, double value);
    Statement& BindNull(int index);
    // True while there is a row to read; false once the statement is done (then it is reset).
    bool Step();
    // Runs the statement to its end.
    void Run();
    std::string Text(int column) const;
    int64_t Int(int column) const;
    double Real(int column) const;
    bool IsNull(int column) const;
    void Reset();

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class Database {
  public:
    // How long a statement waits for a lock that another connection holds before it fails.
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens (creating it when absent) the database at `file`, holding an exclusive lock on the
    // file itself (whatever name it is opened by) until it is closed; throws, naming the file,
    // when another server holds that lock, the file has more than one hard link or it opens
    // read-only.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const std::string& sql);
    // The statement for `sql`, prepared once per connection.
    Statement& Prepare(const std::string& sql);
    // The first column of the first row of `sql`, as text ("" when there is none).
    std::string QueryText(const std::string& sql);
    const std::filesystem::path& File() const { return file_; }
    // While set, every COMMIT fails and rolls back (a failing disk, for tests).
    void SetCommitVeto(bool veto);

  private:
    void Close();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    std::map<std::string, std::unique_ptr<Statement>> statements_;
};

// Runs BEGIN IMMEDIATE now and ROLLBACK when left without Commit.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

  private:
    Database& db_;
    bool open_ = true;
};

}  // namespace pelorim::server
