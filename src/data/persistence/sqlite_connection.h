#pragma once
// A small RAII wrapper over the SQLite C API. A connection and its statements
// are used by one thread at a time (the database worker); every value reaches
// SQL as a bound parameter.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

// A failed SQLite call: the result code and SQLite's own message.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const QString& message);
    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// One bound value: null, integer, real or text (UTF-8).
using SqlValue = std::variant<std::monostate, qint64, double, QByteArray>;
inline SqlValue sqlText(const QString& text)
{
    return SqlValue(text.toUtf8());
}

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1.
    SqliteStatement& bind(int index, const SqlValue& value);
    SqliteStatement& bindText(int index, const QByteArray& utf8);
    SqliteStatement& bindText(int index, const QString& text) { return bindText(index, text.toUtf8()); }
    SqliteStatement& bindInt(int index, qint64 value);
    SqliteStatement& bindAll(const std::vector<SqlValue>& values);

    // True while a row is available.
    bool step();
    // Runs a statement that returns no rows; answers the number of changed rows.
    int run();
    void reset();

    bool isNull(int column) const;
    QByteArray textBytes(int column) const; // null gives an empty array
    QString text(int column) const { return QString::fromUtf8(textBytes(column)); }
    qint64 int64(int column) const;
    // Integer read leniently: integers, reals truncated, numeric text; else none.
    std::optional<qint64> lenientInt(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteConnection {
public:
    // Opens read-write, creating the file when missing.
    explicit SqliteConnection(const QString& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }

    // Runs one or more statements without parameters.
    void exec(const char* sql);
    // Runs one statement with parameters; answers the number of changed rows.
    int run(const char* sql, const std::vector<SqlValue>& values = {});
    int changes() const;
    int userVersion();
    bool tableExists(const QString& name);
    void close();

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

// Begins a transaction and rolls it back unless commit() was called.
class SqliteTransaction {
public:
    enum class Kind { deferred, immediate, exclusive };
    explicit SqliteTransaction(SqliteConnection& connection, Kind kind = Kind::immediate);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

private:
    SqliteConnection& m_connection;
    bool m_open = true;
};

} // namespace velmora
