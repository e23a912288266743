#include "Sql.h"

#include <QSqlError>
#include <stdexcept>

namespace server::methods {

namespace {

bool prepareAndRun(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

QSqlQuery runQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!prepareAndRun(query, sql, values)) {
        throw std::runtime_error(
            QStringLiteral("comando SQL falhou: %1").arg(query.lastError().text()).toStdString());
    }
    return query;
}

bool tryRun(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    if (prepareAndRun(query, sql, values))
        return true;
    *error = query.lastError().text();
    return false;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = runQuery(db, sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void lockRows(const QSqlDatabase &db, const QString &select, const QVariantList &values)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        runQuery(db, select + QStringLiteral(" FOR UPDATE"), values);
}

QVariant sqlDate(QDate date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

QDate dateFromSql(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

} // namespace server::methods
