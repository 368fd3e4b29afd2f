/*
 * Wraps SQLite connections, prepared statements and transactions in objects that release them on
 * destruction, and turns failed calls into SqliteError. A statement is prepared, bound, stepped
 * and read column by column, and needs a reset before it is bound again. The connection's own
 * helpers build short-lived statements on the same handle. A transaction holds a reference to its
 * connection, which must outlive it.
 */
#include "data/persistence/sqlite_connection.h"

#include <sqlite3.h>
#include <utility>

namespace velmora {

namespace {
// SQLite keeps the message of the latest failed call on the connection, so this has to run before
// another call replaces it. Without a connection the generic text for the code is used.
[[noreturn]] void fail(sqlite3* db, int code)
{
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(code, QString::fromUtf8(text ? text : sqlite3_errstr(code)));
}
} // namespace

SqliteError::SqliteError(int code, const QString& message)
    : std::runtime_error(QStringLiteral("SqliteException(%1): %2").arg(code).arg(message).toStdString()), m_code(code),
      m_message(message)
{
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : m_db(db)
{
    // The length -1 reads up to the terminating zero. Just the first statement in the text is
    // compiled, since the tail pointer is not asked for.
    const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        fail(db, rc);
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement& SqliteStatement::bind(int index, const SqlValue& value)
{
    if (std::holds_alternative<qint64>(value))
        return bindInt(index, std::get<qint64>(value));
    if (std::holds_alternative<QByteArray>(value))
        return bindText(index, std::get<QByteArray>(value));
    // What is left is a real or the empty variant, which binds SQL NULL.
    int rc = SQLITE_OK;
    if (std::holds_alternative<double>(value))
        rc = sqlite3_bind_double(m_stmt, index, std::get<double>(value));
    else
        rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, const QByteArray& utf8)
{
    // SQLITE_TRANSIENT: SQLite copies the bytes, so the array may go away.
    const int rc = sqlite3_bind_text64(m_stmt, index, utf8.constData() ? utf8.constData() : "",
                                       sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindInt(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindAll(const std::vector<SqlValue>& values)
{
    // values[0] goes to parameter 1. Parameters beyond the list keep their earlier binding, or
    // NULL if they had none.
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed execution. sqlite3_reset repeats the step's error, so fail() still reads the
    // right message.
    sqlite3_reset(m_stmt);
    fail(m_db, rc);
}

int SqliteStatement::run()
{
    while (step()) {
    }
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE on the connection; other
    // statements leave that number as it was.
    return sqlite3_changes(m_db);
}

void SqliteStatement::reset()
{
    // The returned code is ignored because it repeats an error step() has already thrown. Clearing
    // sets the parameters to NULL, so the next run must bind them all again.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QByteArray SqliteStatement::textBytes(int column) const
{
    // The text is fetched before its size, as the fetch may convert the value to UTF-8 and change
    // its length. The bytes are copied because SQLite's pointer ends with the next step or reset.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? QByteArray(data, size) : QByteArray();
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::optional<qint64> SqliteStatement::lenientInt(int column) const
{
    // The type is asked first, since reading a column as another type can change the answer. The
    // real 4.9 gives 4, the text " 42 " gives 42, and the text "4.5", a blob or NULL gives none.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(m_stmt, column);
    case SQLITE_FLOAT: return qint64(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        bool ok = false;
        const qint64 v = textBytes(column).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

SqliteConnection::SqliteConnection(const QString& path) : m_path(path)
{
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        // SQLite can hand out a handle even when opening fails, and the destructor does not run
        // after a throwing constructor. The message is copied first because it belongs to that
        // handle.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqliteError(rc, message + QStringLiteral(" (") + path + QStringLiteral(")"));
    }
    // Later errors carry extended codes, whose low byte is the basic code: 2067, a unique
    // violation, has 19, a constraint violation.
    sqlite3_extended_result_codes(m_db, 1);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

void SqliteConnection::exec(const char* sql)
{
    char* error = nullptr;
    // Execution stops at the first failing statement; earlier ones stay in effect unless a
    // surrounding transaction is rolled back.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

int SqliteConnection::run(const char* sql, const std::vector<SqlValue>& values)
{
    SqliteStatement statement(m_db, sql);
    statement.bindAll(values);
    return statement.run();
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}

int SqliteConnection::userVersion()
{
    SqliteStatement statement(m_db, "PRAGMA user_version");
    return statement.step() ? int(statement.int64(0)) : 0;
}

bool SqliteConnection::tableExists(const QString& name)
{
    // Views do not count, and the name is compared with case, although SQLite itself ignores case
    // in table names.
    SqliteStatement statement(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? LIMIT 1");
    statement.bindText(1, name);
    return statement.step();
}

void SqliteConnection::close()
{
    if (!m_db)
        return;
    // Given up before the call: a failed close is never made again by the
    // destructor on a handle SQLite may already have freed.
    sqlite3* const db = std::exchange(m_db, nullptr);
    const int rc = sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, Kind kind) : m_connection(connection)
{
    // If BEGIN throws, the object never exists and no rollback follows. BEGIN IMMEDIATE takes the
    // write lock at once, so a competing writer shows up here and not halfway through the work.
    switch (kind) {
    case Kind::deferred: connection.exec("BEGIN"); break;
    case Kind::immediate: connection.exec("BEGIN IMMEDIATE"); break;
    case Kind::exclusive: connection.exec("BEGIN EXCLUSIVE"); break;
    }
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_open) {
        // A failed rollback leaves nothing to do here: SQLite has already
        // rolled back or will when the connection closes.
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteTransaction::commit()
{
    m_connection.exec("COMMIT");
    // Reached only when COMMIT succeeds; after a failed one the destructor still rolls back.
    m_open = false;
}

} // namespace velmora
