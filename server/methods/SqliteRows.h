#pragma once
// A statement stepped straight through SQLite on the connection's own handle, inside the
// call's transaction: texts read as the UTF-8 SQLite keeps, numbers as they are, without the
// QVariant (and UTF-16) round trip of QSqlQuery. For the large lists.

#include "Sql.h"

#include <QByteArrayView>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace server::methods {

class SqliteRows
{
public:
    // The connection's SQLite handle; null for another engine.
    static sqlite3 *handleOf(const QSqlDatabase &db);

    // Prepares and binds; a failure throws std::runtime_error, as runQuery.
    SqliteRows(sqlite3 *db, const Statement &statement);
    ~SqliteRows();
    SqliteRows(const SqliteRows &) = delete;
    SqliteRows &operator=(const SqliteRows &) = delete;

    int columnOf(const QString &name) const; // case-insensitive; -1 when missing
    bool next();                             // false at the end; a failure throws

    bool isNull(int column) const;
    QByteArrayView text(int column) const; // valid until next()
    double number(int column) const;
    QVariant value(int column) const; // null, QString, qint64 or double

private:
    [[noreturn]] void fail();

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    // The current row's values, taken once per row: each sqlite3_column_* call pays for the
    // statement's error state again, three times a column otherwise. The connection is used
    // by one thread at a time, which is what reading them through sqlite3_value_* needs.
    std::vector<sqlite3_value *> m_row;
};

} // namespace server::methods
