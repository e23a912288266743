#pragma once
// The branch the operator works in: the one asked for, when the operator may work with its
// company, or else the first such branch.

#include <QString>

namespace host {

// Reads the lookup database of the session. Returns the branch code, or an empty string with
// a Portuguese text in `error` (no such branch, no access, database error).
QString WorkingBranch(const QString &operatorCode, const QString &wanted, QString *error);

} // namespace host
