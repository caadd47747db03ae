#include "server/sqlite_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelorim::server {

namespace {

[[noreturn]] void ThrowSqlite(sqlite3* db, int code, const std::string& doing) {
    std::string message = doing + ": ";
    message += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw DatabaseError(message, code & 0xff);
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement_, nullptr);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc, "prepare " + std::string(sql));
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc, "bind");
    return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
    const int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc, "bind");
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    const int rc = sqlite3_bind_double(statement_, index, value);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc, "bind");
    return *this;
}

Statement& Statement::BindNull(int index) {
    const int rc = sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc, "bind");
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        Reset();
        return false;
    }
    const std::string sql = sqlite3_sql(statement_) ? sqlite3_sql(statement_) : "";
    Reset();
    ThrowSqlite(db_, rc, sql);
}

void Statement::Run() {
    while (Step()) {
    }
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              size_t(sqlite3_column_bytes(statement_, column)))
                : std::string();
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double Statement::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

void Statement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

Database::Database(const std::filesystem::path& file) : file_(file) {
    // One server per database file: an exclusive lock on the file itself, held while this
    // connection is open, so that another name of it (a symbolic or hard link, a path through
    // another folder) finds it taken too. flock() locks are the open file's, apart from the
    // POSIX record locks SQLite takes on the same file, and the kernel drops them when the process
    // ends, however it ends, so a killed server leaves nothing to clean up. ":memory:" is no file.
    if (file.native() != ":memory:") {
        lockFd_ = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd_ < 0)
            throw DatabaseError("cannot lock " + file.string() + ": " + std::strerror(errno),
                                SQLITE_CANTOPEN);
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            Close();
            std::error_code ec;
            const std::filesystem::path real = std::filesystem::canonical(file, ec);
            const std::string named =
                ec || real == file ? std::string() : " (the file " + real.string() + ")";
            throw DatabaseError(error == EWOULDBLOCK
                                    ? file.string() + " is held by another server" + named +
                                          ": stop that server first"
                                    : "cannot lock " + file.string() + ": " + std::strerror(error),
                                SQLITE_BUSY);
        }
        // SQLite names its write-ahead log after the name it opens, so two names of one file
        // would each have a log of their own: a server started by one name would not see the
        // commits another left in the other's log, and a later start by that name would replay
        // them over newer writes. A symbolic link is followed to the file's own name; a hard link
        // cannot be, so a file with more than one is refused.
        struct stat status {};
        if (::fstat(lockFd_, &status) != 0) {
            const int error = errno;
            Close();
            throw DatabaseError("cannot read " + file.string() + ": " + std::strerror(error),
                                SQLITE_CANTOPEN);
        }
        if (status.st_nlink > 1) {
            Close();
            throw DatabaseError(file.string() + " has " + std::to_string(status.st_nlink) +
                                    " hard links: the server keeps a database by one name "
                                    "only; remove its other names (find / -xdev -samefile " +
                                    file.string() + " lists them) and start it again",
                                SQLITE_CANTOPEN);
        }
    }
    const int rc = sqlite3_open_v2(
        file.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        throw DatabaseError("cannot open " + file.string() + ": " + message, rc & 0xff);
    }
    // SQLite opens a file it may not write read-only without saying so; every write would fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Close();
        throw DatabaseError(file.string() + " opens read-only: the server needs to write it",
                            SQLITE_READONLY);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

Database::~Database() {
    Close();
}

void Database::Close() {
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

void Database::Exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = sql + ": " + (error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DatabaseError(message, rc & 0xff);
    }
}

Statement& Database::Prepare(const std::string& sql) {
    auto& statement = statements_[sql];
    if (!statement) statement = std::make_unique<Statement>(db_, sql);
    return *statement;
}

std::string Database::QueryText(const std::string& sql) {
    Statement statement(db_, sql);
    std::string first;
    if (statement.Step()) first = statement.Text(0);
    statement.Reset();
    return first;
}

void Database::SetCommitVeto(bool veto) {
    sqlite3_commit_hook(db_, veto ? +[](void*) { return 1; } : nullptr, nullptr);
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.Prepare("BEGIN IMMEDIATE").Run();
}

Transaction::~Transaction() {
    if (!open_) return;
    try {
        db_.Prepare("ROLLBACK").Run();
    } catch (const DatabaseError&) {
        // A failed COMMIT or statement may already have ended the transaction.
    }
}

void Transaction::Commit() {
    db_.Prepare("COMMIT").Run();
    open_ = false;
}

}  // namespace pelorim::server
