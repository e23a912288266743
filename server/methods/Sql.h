#pragma once
// Prepared statements with positional bound values. A statement that fails throws
// std::runtime_error: the dispatcher rolls the call back and reports a server fault.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <map>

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
// (PostgreSQL: SELECT ... FOR UPDATE). On SQLite a write transaction already holds the one
// write lock of the database, so there is nothing to do.
void lockRows(const QSqlDatabase &db, const QString &select, const QVariantList &values);

// The statements of one call, each prepared once and run as often as the call needs (a
// generation runs the same few statements for every item). Lives no longer than the call.
class PreparedStatements
{
public:
    explicit PreparedStatements(QSqlDatabase db)
        : m_db(std::move(db))
    {}

    // Runs `sql` with `values`; a failure throws std::runtime_error, as runQuery.
    QSqlQuery &run(const QString &sql, const QVariantList &values = {});
    // Like run, with the failure in `error`; nullptr on failure.
    QSqlQuery *tryRun(const QString &sql, const QVariantList &values, QString *error);
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

private:
    QSqlDatabase m_db;
    std::map<QString, QSqlQuery> m_queries;
};

// Dates are stored as 'YYYY-MM-DD' texts; an invalid date is NULL.
QVariant sqlDate(QDate date);
QDate dateFromSql(const QVariant &value);

} // namespace server::methods
