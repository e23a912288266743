#pragma once
// A read-only lookup query on dtmDBGeral: holds its statement in each dialect, runs the one of
// the connected driver with its parameters bound by name, and loads the rows into its fields.

#include "DBGeral.h"
#include "TParam.h"
#include "platform/TClientDataSet.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace shell {

class TADOIBQuery : public platform::TClientDataSet
{
    Q_OBJECT
public:
    explicit TADOIBQuery(const QString &name = {}, QObject *parent = nullptr);
    ~TADOIBQuery() override;

    QStringList SQL;        // used when the dialect's own text is empty
    QStringList SQL_ORACLE; // also run by SQLite and PostgreSQL
    QStringList SQL_MSSQL;
    QStringList SQL_IB;

    // The parameter of that name (without the colon, any case); created on first use.
    TParam *ParamByName(const QString &name);

    // The text run for `dialect`: its own text, or SQL when that is empty.
    QString TextOf(TDialect dialect) const;

    // Closes, runs the connected dialect's text and opens on the first row (AfterOpen runs).
    // Declared fields are filled from the columns of the same name (other columns are
    // ignored); without declared fields, a string field is created per column. A database
    // error throws std::runtime_error with the driver's text; so does a text parameter with a
    // character the database's code page cannot hold (TdtmDBGeral::CheckStorable).
    void Open();

private:
    struct Result;
    Result run(const QString &text);
    void createFieldsFrom(const Result &result);
    void load(const Result &result);

    std::vector<std::unique_ptr<TParam>> m_params;
};

} // namespace shell
