#pragma once
// The server's own statements run straight through SQLite on the same file (or through Qt's
// PostgreSQL driver on the same database), every column of every row read once: what the SQL
// alone costs, beside the server's answer.

#include "DatabaseSettings.h"
#include "methods/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>

struct sqlite3;

namespace bench {

class RawSql
{
public:
    explicit RawSql(const QString &path); // read-only, mapped as the server maps it
    explicit RawSql(const server::DatabaseSettings &postgres);
    ~RawSql();
    RawSql(const RawSql &) = delete;
    RawSql &operator=(const RawSql &) = delete;

    bool isOpen() const { return m_db != nullptr || m_postgres.isOpen(); }
    QString errorString() const { return m_error; }
    // How SQLite's values are read: through sqlite3_column_* (a plain reader's way, the one the
    // goals were set with), or each taken once and read as sqlite3_value (the server's way,
    // which skips the statement's error bookkeeping of every column call).
    enum class Reading { ColumnCalls, ValuesOnce };
    bool isPostgres() const { return m_postgres.isOpen(); }
    // Rows of the statement, -1 on failure; `ms` the time of preparing and stepping.
    qint64 run(const server::methods::Statement &statement, double *ms,
               Reading reading = Reading::ColumnCalls);
    // The first column of the first row as an integer, -1 on failure.
    qint64 count(const QString &sql, const QVariantList &values = {});
    // The EXPLAIN QUERY PLAN steps of a statement (PostgreSQL: EXPLAIN).
    QStringList plan(const server::methods::Statement &statement);

private:
    struct Prepared;
    bool prepare(const QString &sql, const QVariantList &values, Prepared *prepared);

    QSqlQuery runPostgres(const QString &sql, const QVariantList &values);

    sqlite3 *m_db = nullptr;
    QSqlDatabase m_postgres;
    QString m_error;
};

} // namespace bench
