#pragma once
// PostgreSQL standing in for the database servers this machine lacks, so that a lookup text
// written for SQL Server or InterBase runs unchanged on real rows: one schema per dialect with
// the functions and operators its texts call, put on a connection's search path only while
// such a text runs. The Oracle helpers of the database's own schema (NVL, and INSTR where the
// dialect has no such function) fail under that path, as they would on that server.

#include <QSqlDatabase>
#include <QString>

namespace testutil {

enum class ForeignDialect { SqlServer, InterBase };

// Creates the dialects' schemas in a PostgreSQL database through a writable connection;
// false with `error` on failure.
bool createDialectSchemas(QSqlDatabase db, QString *error);

// While it lives, `db` (any connection to a database with those schemas, a read-only one too)
// resolves names as `dialect` does; the destructor restores the connection's own path.
class DialectPath
{
public:
    DialectPath(QSqlDatabase db, ForeignDialect dialect);
    ~DialectPath();
    DialectPath(const DialectPath &) = delete;
    DialectPath &operator=(const DialectPath &) = delete;

    QString error() const { return m_error; } // empty when the path is set

private:
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace testutil
