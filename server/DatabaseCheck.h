#pragma once
// What `compserver check` verifies of a database: the engine's own integrity check and the
// rules every compensation keeps, read in one snapshot.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace server {

struct Violation
{
    QString kind; // the rule broken: one of the kinds below, or "banco" for the engine's own check
    QString text; // which rows, with their values
};

namespace violations {
inline const QString kEngine = QStringLiteral("banco");
inline const QString kOverSettled = QStringLiteral("boleto-acima-do-valor");
inline const QString kItemTwice = QStringLiteral("item-em-duas-compensacoes");
inline const QString kTotal = QStringLiteral("total-difere-dos-itens");
inline const QString kSettlement = QStringLiteral("baixa-difere-da-compensacao");
inline const QString kDocumentCopy = QStringLiteral("boleto-difere-do-documento");
} // namespace violations

struct CheckReport
{
    QList<Violation> violations;
    QStringList notes; // what could not be checked here, and why
};

// Runs every check on `db` (SQLite or PostgreSQL). False with `error` when the database could
// not be read; a broken rule is a violation, not an error.
bool checkDatabase(QSqlDatabase &db, CheckReport *report, QString *error);

} // namespace server
