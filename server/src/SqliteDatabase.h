// A thin owner of one SQLite connection and its prepared statements, throwing
// engine::Exception with SQLite's message on any failure.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbit::server {

class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements without results (schema, pragmas, BEGIN/COMMIT).
    void Execute(const char* sql);
    // A single integer (or text) result of a pragma.
    std::string QueryText(const char* sql);
    std::int64_t Changes() const;

    class Statement {
    public:
        Statement(SqliteDatabase& database, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& Bind(int index, std::int64_t value);
        Statement& Bind(int index, std::string_view text);
        Statement& Bind(int index, const std::vector<std::uint8_t>& blob);
        Statement& BindNull(int index);

        // Steps once: true when a row is ready, false when done.
        bool Step();
        // Steps to the end; the result code of a constraint failure is returned as false.
        bool Run();

        std::int64_t Int64(int column) const;
        bool IsNull(int column) const;
        std::string Text(int column) const;
        std::vector<std::uint8_t> Blob(int column) const;

    private:
        SqliteDatabase& _database;
        sqlite3_stmt* _statement = nullptr;
    };

private:
    [[noreturn]] void Fail(const std::string& what) const;
    sqlite3* _db = nullptr;
    std::string _path;
};

}  // namespace quorbit::server
