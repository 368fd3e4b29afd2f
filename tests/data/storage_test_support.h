#pragma once
// Helpers of the storage tests: running a task to its end on the event loop,
// and raw looks at a database file.
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <exception>
#include <gtest/gtest.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "task_test_support.h"

namespace velmora::testing {

// A raw connection for looking at (or preparing) a database file.
class RawDb {
public:
    explicit RawDb(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error("open failed");
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    sqlite3* handle() const { return m_db; }
    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message + " in " + sql);
        }
    }
    // Every row of a query, columns as text ("<null>" for null).
    std::vector<std::vector<std::string>> rows(const std::string& sql, const std::vector<std::string>& args = {})
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql);
        for (std::size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(stmt, int(i) + 1, args[i].c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::vector<std::string>> out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = sqlite3_column_text(stmt, c);
                row.push_back(text ? std::string(reinterpret_cast<const char*>(text)) : std::string("<null>"));
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return out;
    }
    std::string scalar(const std::string& sql, const std::vector<std::string>& args = {})
    {
        const auto all = rows(sql, args);
        return all.empty() || all.front().empty() ? std::string() : all.front().front();
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace velmora::testing
