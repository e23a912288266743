#pragma once
// A database of its own on the private PostgreSQL server that scripts/with-postgres.sh starts
// for the tests (./test.sh does), found through COMP_PG_HOST, COMP_PG_PORT, COMP_PG_USER and
// COMP_PG_PASSWORD_FILE. Created empty, dropped by the destructor.

#include "DatabaseLocation.h"

#include <QString>
#include <QStringList>

namespace testutil {

// True when the private server is there and Qt has its driver; else false with the reason
// (in Portuguese, saying how to get it) in `why`.
bool postgresAvailable(QString *why);

class PostgresDatabase
{
public:
    PostgresDatabase() = default;
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase &) = delete;
    PostgresDatabase &operator=(const PostgresDatabase &) = delete;

    // A new database with a name no other test uses: empty, or a copy of `templateName` (a
    // database of the same server nobody is connected to).
    bool create(QString *error, const QString &templateName = {});
    bool isCreated() const { return !m_name.isEmpty(); }
    // Copies this database to one named `name` that stays on the server after this one is
    // dropped (for the server's lifetime: the tests' server is private).
    bool keepCopyAs(const QString &name, QString *error) const;
    // The server has a database named `name`.
    static bool exists(const QString &name);

    // How compserver and the tests' own connections reach it (with the password).
    DatabaseLocation settings() const;
    // The options of `compserver init-db` and `serve` for it (the password by its file).
    QStringList compserverArguments() const;

private:
    QString m_name;
};

} // namespace testutil
