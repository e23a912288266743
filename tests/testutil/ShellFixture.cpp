/*
 * Builds a small SQLite database for tests: four tables, the schema for RPC requests, and one
 * operator row. The other three tables stay empty. The caller keeps the operator it passed in,
 * because the database holds only a hash of the password needed to log in.
 */
#include "ShellFixture.h"

#include "Database.h"
#include "PasswordHash.h"
#include "RandomBytes.h"
#include "RequestStore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace testutil {

namespace {

// One fixed connection name, opened and closed within each call, so calls must not overlap.
const QString kConnection = QStringLiteral("shell-fixture");

bool exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

// Stops at the first failing statement without undoing the earlier ones, so a failure can leave a
// partly filled file.
bool fill(QSqlDatabase &db, const Operator &op, QString *error)
{
    const QStringList tables = {
        QStringLiteral("CREATE TABLE EMPRESA (CDEMPRESA VARCHAR(2) PRIMARY KEY,"
                       " NMEMPRESA VARCHAR(40))"),
        QStringLiteral("CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY,"
                       " NMFILIAL VARCHAR(30), CDEMPRESA VARCHAR(2), DTPROCESSO DATE)"),
        QStringLiteral("CREATE TABLE OPERADOR (CDOPERADOR VARCHAR(12) PRIMARY KEY,"
                       " NMOPERADOR VARCHAR(40), DSSENHA VARCHAR(200))"),
        QStringLiteral("CREATE TABLE OPEREMPRESA (CDOPERADOR VARCHAR(12), CDEMPRESA VARCHAR(2),"
                       " PRIMARY KEY (CDOPERADOR, CDEMPRESA))"),
    };
    for (const QString &statement : tables) {
        QSqlQuery query(db);
        query.prepare(statement);
        if (!exec(query, error))
            return false;
    }
    if (!server::createRpcSchema(db, error))
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR, DSSENHA) VALUES (?, ?, ?)"));
    insert.addBindValue(op.code);
    insert.addBindValue(op.name);
    insert.addBindValue(server::hashPassword(op.password));
    return exec(insert, error);
}

} // namespace

bool createShellDatabase(const QString &path, const Operator &op, QString *error)
{
    bool done = false;
    {
        // The inner block destroys this handle, and fill() its queries, before the connection is
        // closed by name; Qt requires that no handle is in use when a connection is removed.
        QSqlDatabase db = server::openDatabase(kConnection, path, server::OpenMode::Create, error);
        done = db.isValid() && fill(db, op, error);
    }
    server::closeDatabase(kConnection);
    return done;
}

Operator randomOperator(const QString &code)
{
    // Twelve bytes make 16 Base64 characters without padding, all ASCII, so the Latin-1 conversion
    // loses nothing.
    return Operator{code, QStringLiteral("Operadora de Testes Conceição"),
                    QString::fromLatin1(server::randomBytes(12).toBase64())};
}

} // namespace testutil
