#include "PostgresDialects.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace testutil {

namespace {

QString schemaOf(ForeignDialect dialect)
{
    return dialect == ForeignDialect::SqlServer ? QStringLiteral("dialect_mssql")
                                                : QStringLiteral("dialect_ib");
}

// A function the dialect does not have: its call fails with the function's name.
QString missing(const QString &schema, const char *name, const char *dialect)
{
    return QStringLiteral("CREATE FUNCTION %1.%2 (A TEXT, B TEXT) RETURNS TEXT"
                          " LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION '%2 não existe no %3';"
                          " END$$")
        .arg(schema, QString::fromLatin1(name), QString::fromLatin1(dialect));
}

QStringList sqlServerStatements()
{
    const QString s = schemaOf(ForeignDialect::SqlServer);
    return {
        QStringLiteral("CREATE SCHEMA %1").arg(s),
        // ISNULL(a, b): b when a is null.
        QStringLiteral("CREATE FUNCTION %1.ISNULL (A TEXT, B TEXT) RETURNS TEXT"
                       " LANGUAGE SQL IMMUTABLE AS 'SELECT COALESCE(A, B)'").arg(s),
        // CHARINDEX(f, s): the 1-based position of f in s, 0 when absent or when f is empty,
        // null when either is null.
        QStringLiteral("CREATE FUNCTION %1.CHARINDEX (F TEXT, S TEXT) RETURNS INTEGER"
                       " LANGUAGE SQL IMMUTABLE"
                       " AS 'SELECT CASE WHEN F = '''' THEN 0 ELSE STRPOS(S, F) END'")
            .arg(s),
        // text + text concatenates; null on either side gives null.
        QStringLiteral("CREATE FUNCTION %1.CONCAT_TEXT (A TEXT, B TEXT) RETURNS TEXT"
                       " LANGUAGE SQL IMMUTABLE AS 'SELECT A || B'").arg(s),
        QStringLiteral("CREATE OPERATOR %1.+ (LEFTARG = TEXT, RIGHTARG = TEXT,"
                       " FUNCTION = %1.CONCAT_TEXT)").arg(s),
        missing(s, "NVL", "SQL Server"),
        missing(s, "INSTR", "SQL Server"),
    };
}

// The routines that compserver's Firebird schema creates, with the same results.
QStringList interBaseStatements()
{
    const QString s = schemaOf(ForeignDialect::InterBase);
    return {
        QStringLiteral("CREATE SCHEMA %1").arg(s),
        // PARAM(v): one row, one column PARAM holding v.
        QStringLiteral("CREATE FUNCTION %1.PARAM (V TEXT) RETURNS TABLE (PARAM TEXT)"
                       " LANGUAGE SQL IMMUTABLE AS 'SELECT V'").arg(s),
        QStringLiteral("CREATE FUNCTION %1.NVLSTR (A TEXT, B TEXT) RETURNS TEXT"
                       " LANGUAGE SQL IMMUTABLE AS 'SELECT COALESCE(A, B)'").arg(s),
        missing(s, "NVL", "InterBase"),
    };
}

} // namespace

bool createDialectSchemas(QSqlDatabase db, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : sqlServerStatements() + interBaseStatements()) {
        if (!query.exec(statement)) {
            *error = QStringLiteral("%1: %2").arg(statement, query.lastError().text());
            return false;
        }
    }
    return true;
}

DialectPath::DialectPath(QSqlDatabase db, ForeignDialect dialect) : m_db(db)
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SET search_path TO %1, public").arg(schemaOf(dialect))))
        m_error = query.lastError().text();
}

DialectPath::~DialectPath()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("RESET search_path")))
        qWarning("search_path not restored: %s", qPrintable(query.lastError().text()));
}

} // namespace testutil
