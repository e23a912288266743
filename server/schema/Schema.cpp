#include "Schema.h"
#include "SchemaSql.h"
#include "Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace server {

namespace {

bool runStatements(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            *error = QStringLiteral("%1 (%2)").arg(query.lastError().text(), statement.left(60));
            return false;
        }
    }
    return true;
}

} // namespace

bool createSchema(QSqlDatabase &db, QString *error)
{
    return runStatements(db,
                         isPostgres(db) ? schema::postgresStatements() : schema::createStatements(),
                         error);
}

bool createFirebirdSchema(QSqlDatabase &db, QString *error)
{
    return runStatements(db, schema::referenceStatements() + schema::firebirdRoutineStatements(),
                         error);
}

} // namespace server
