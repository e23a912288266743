#pragma once
// Prepared statements with positional bound values. A statement that fails throws
// std::runtime_error: the dispatcher rolls the call back and reports a server fault.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace server::methods {

// A statement text with its positional values.
struct Statement
{
    QString sql;
    QVariantList values;
};

QSqlQuery runQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
inline QSqlQuery runQuery(const QSqlDatabase &db, const Statement &statement)
{
    return runQuery(db, statement.sql, statement.values);
}
// Like runQuery, but a failure is returned in `error` (for constraint violations a method
// turns into a refusal); false on failure.
bool tryRun(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error);
// The first column of the first row; an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Locks the rows `select` reads until the transaction ends, in the order it reads them
// (PostgreSQL: SELECT ... FOR UPDATE, through EngineRows). On SQLite a write transaction
// already holds the one write lock of the database, so there is nothing to do.
void lockRows(const QSqlDatabase &db, const QString &select, const QVariantList &values);

class PostgresRows;
class SqliteRows;

// One statement's rows read straight from the engine on the connection's own handle: SQLite's
// own calls, or libpq with the statement prepared once per connection (PostgresRows); through
// Qt for another engine. Texts come from the UTF-8 the engine holds, without Qt's cached rows.
// A failure throws std::runtime_error, as runQuery; a write has run once next() (or count())
// was called. The connection runs nothing else until the object is gone.
class EngineRows
{
public:
    EngineRows(const QSqlDatabase &db, const Statement &statement);
    ~EngineRows();
    EngineRows(const EngineRows &) = delete;
    EngineRows &operator=(const EngineRows &) = delete;

    bool next(); // false at the end
    // Steps through every row left: how many there were (what a RETURNING returned).
    qsizetype count();

    QString text(int column) const;
    qint64 integer(int column) const;
    QVariant value(int column) const; // null, QString, qint64 or double

private:
    std::unique_ptr<SqliteRows> m_sqlite;
    std::unique_ptr<PostgresRows> m_postgres;
    std::optional<QSqlQuery> m_qt;
};

// Runs a statement through EngineRows to its end: how many rows it returned.
qsizetype runRows(const QSqlDatabase &db, const Statement &statement);
// Whether a statement run through EngineRows returns a row.
bool hasRow(const QSqlDatabase &db, const Statement &statement);

// Dates are stored as 'YYYY-MM-DD' texts; an invalid date is NULL.
QVariant sqlDate(QDate date);
QDate dateFromSql(const QVariant &value);

} // namespace server::methods
