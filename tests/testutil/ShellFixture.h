#pragma once
// A database with just the tables the server core reads (the shell tables and the request
// ids) and one operator with a fresh random password: lets the core be tested without the
// business schema.

#include <QString>

namespace testutil {

struct Operator
{
    QString code;
    QString name;
    QString password;
};

// Creates the tables in the SQLite file `path` and the operator; false with `error` on failure.
bool createShellDatabase(const QString &path, const Operator &op, QString *error);
// An operator with a random password of this run.
Operator randomOperator(const QString &code);

} // namespace testutil
