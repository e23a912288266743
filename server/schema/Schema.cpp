#include "Schema.h"
#include "SchemaSql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace server {

bool createSchema(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : schema::createStatements()) {
        if (!query.exec(statement)) {
            *error = QStringLiteral("%1 (%2)").arg(query.lastError().text(), statement.left(60));
            return false;
        }
    }
    return true;
}

} // namespace server
