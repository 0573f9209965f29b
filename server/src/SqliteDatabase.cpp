/*
 * Wraps one SQLite connection and its prepared statements in objects that release them on
 * destruction, and turns SQLite's error codes into engine::Exception. A Statement is prepared by
 * its constructor, filled by chained Bind calls, and then either stepped row by row and read by
 * column, or driven to its end by Run. It refers back to its database for error texts, so it must
 * be destroyed before the database is.
 */
#include "server/src/SqliteDatabase.h"

#include "engine/core/Exception.h"

namespace quorbit::server {

SqliteDatabase::SqliteDatabase(const std::string& path) : _path(path) {
    // FULLMUTEX: the admin command and the server may share nothing, but the server's
    // own threads share this connection behind the store's lock; SQLite's own mutex
    // guards its internals as well.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and that handle holds the
        // message, so the text is copied before the close. The destructor does not run when a
        // constructor throws, so the handle must be closed here.
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw engine::Exception("database " + path + " cannot be opened: " + message);
    }
    sqlite3_extended_result_codes(_db, 1);
    // Another process (an admin command) may hold the write lock for a moment.
    sqlite3_busy_timeout(_db, 5000);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(_db);
}

// sqlite3_errmsg describes the latest failed call on the connection, so this must be called before
// any other SQLite call on it.
void SqliteDatabase::Fail(const std::string& what) const {
    throw engine::Exception("database " + _path + ": " + what + ": " + sqlite3_errmsg(_db));
}

void SqliteDatabase::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The error text is allocated by SQLite: it is copied and then freed before the throw, or
        // it would leak.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw engine::Exception("database " + _path + ": " + message);
    }
}

// Reads the first column of the first row only. No row and a NULL value both come back as an empty
// string.
std::string SqliteDatabase::QueryText(const char* sql) {
    Statement statement(*this, sql);
    if (!statement.Step())
        return {};
    return statement.Text(0);
}

// Counts the rows of the latest completed INSERT, UPDATE or DELETE on the connection, so read it
// before another such statement runs.
std::int64_t SqliteDatabase::Changes() const {
    return sqlite3_changes64(_db);
}

SqliteDatabase::Statement::Statement(SqliteDatabase& database, const char* sql)
    : _database(database) {
    // On failure SQLite sets the statement pointer to null, so nothing is left to finalize when
    // Fail throws out of the constructor.
    if (sqlite3_prepare_v2(database._db, sql, -1, &_statement, nullptr) != SQLITE_OK) {
        database.Fail(std::string("cannot prepare \"") + sql + "\"");
    }
}

SqliteDatabase::Statement::~Statement() {
    sqlite3_finalize(_statement);
}

// Parameter indexes count from 1, while the column indexes of the readers below count from 0.
SqliteDatabase::Statement& SqliteDatabase::Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(_statement, index, value) != SQLITE_OK)
        _database.Fail("bind");
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
    // away before the statement is stepped.
    if (sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        _database.Fail("bind");
    }
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::Bind(int index,
                                                           const std::vector<std::uint8_t>& blob) {
    if (sqlite3_bind_blob64(_statement, index, blob.data(), blob.size(), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        _database.Fail("bind");
    }
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::BindNull(int index) {
    if (sqlite3_bind_null(_statement, index) != SQLITE_OK)
        _database.Fail("bind");
    return *this;
}

// A constraint failure throws here; only Run reports it as false.
bool SqliteDatabase::Statement::Step() {
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    _database.Fail("step");
}

bool SqliteDatabase::Statement::Run() {
    while (true) {
        const int result = sqlite3_step(_statement);
        if (result == SQLITE_ROW)
            continue;
        if (result == SQLITE_DONE)
            return true;
        // Extended codes keep the primary code in the low byte: a unique violation is 2067
        // (0x813), and 0x13 is SQLITE_CONSTRAINT, 19.
        if ((result & 0xff) == SQLITE_CONSTRAINT)
            return false;
        _database.Fail("step");
    }
}

std::int64_t SqliteDatabase::Statement::Int64(int column) const {
    return sqlite3_column_int64(_statement, column);
}

bool SqliteDatabase::Statement::IsNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

std::string SqliteDatabase::Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    // The size is asked after the text, because fetching the text may convert the value and change
    // its length. Using the size also keeps embedded zero bytes.
    const int size = sqlite3_column_bytes(_statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::vector<std::uint8_t> SqliteDatabase::Statement::Blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(_statement, column));
    const int size = sqlite3_column_bytes(_statement, column);
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both give an
    // empty vector; IsNull tells them apart.
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

}  // namespace quorbit::server
