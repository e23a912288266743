// Generating and deleting compensations through the screen, like an operator, against a real
// compserver; the database file is read afterwards to see what the server wrote.
//
// The cases share one demo database and change it: refusals come first (they write
// nothing), generations next, deletions last.

#include "ScreenFixture.h"

#include "platform/TClientDataSet.h"
#include "platform/TDBGrid.h"
#include "screen/Cli_fcm52000.h"
#include "shell/TPageControl.h"

#include <QAction>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

using fcm52000::screen::TfrmCompContPag;
using shell::ScriptedUiService;

namespace {

QString text(platform::TClientDataSet *data, const char *field)
{
    return data->FieldByName(QString::fromLatin1(field))->AsString();
}

// A read-only look at the server's database file.
class DatabaseFile
{
public:
    explicit DatabaseFile(const QString &path)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
    }
    ~DatabaseFile() { QSqlDatabase::removeDatabase(m_name); }

    // The first column of the first row of `sql` with `values` bound in order.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next())
            return {};
        return query.value(0);
    }
    int count(const QString &table, const QString &company, const QString &number) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CDEMPRESA = ? AND"
                                     " NRLANCCOMPPAG = ?")
                          .arg(table),
                      {company, number})
            .toInt();
    }

private:
    QString m_name;
};

} // namespace

class tst_CompGeneration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void refusedDeletionShowsItsOwnText_data();
    void refusedDeletionShowsItsOwnText();
    void deletionAnsweredNoSendsNothing();
    void deletionRepositionsAndEmptiesTheList();

private:
    TfrmCompContPag *openOnCompany(double from, double to);
    QStringList errors() const { return m_fixture.ui.Texts(ScriptedUiService::kError); }

    ScreenFixture m_fixture;
};

void tst_CompGeneration::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void tst_CompGeneration::cleanup()
{
    ScreenFixture::closeAll();
    m_fixture.ui.calls.clear();
    m_fixture.ui.questions.clear();
    m_fixture.ui.modalAnswers.clear();
}

// The screen on company 01 with the list of the compensations between `from` and `to`.
TfrmCompContPag *tst_CompGeneration::openOnCompany(double from, double to)
{
    TfrmCompContPag *s = m_fixture.openScreen();
    if (!s)
        return nullptr;
    enterCompany(s, QStringLiteral("01"));
    m_fixture.ui.modalAnswers << confirmListRange(from, to);
    s->sbtFiltro->click();
    if (!errors().isEmpty() || !showActive(s))
        return nullptr;
    m_fixture.ui.calls.clear();
    return s;
}

void tst_CompGeneration::refusedDeletionShowsItsOwnText_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::newRow("payable settled")
        << "3" << "Exclusão não permitida! Boleto a pagar ligado à compensação já foi baixado.";
    QTest::newRow("payable sent by CNAB")
        << "4"
        << "Exclusão não permitida! Boleto a pagar ligado à compensação foi enviado via CNAB.";
    QTest::newRow("receivable settlement realised")
        << "5" << "Exclusão não permitida! Baixa a receber não está planejada. ";
    QTest::newRow("payable settlement realised")
        << "6" << "Exclusão não permitida! Baixa a pagar não está planejada.";
}

void tst_CompGeneration::refusedDeletionShowsItsOwnText()
{
    QFETCH(QString, number);
    QFETCH(QString, message);
    const double today = sessionToday();
    TfrmCompContPag *s = openOnCompany(today - 30, today);
    QVERIFY(s);
    const int rows = s->cdsCompensacao->RecordCount();
    QVERIFY(s->cdsCompensacao->Locate(QStringLiteral("NRLANCCOMPPAG"), number));
    const int recNo = s->cdsCompensacao->RecNo();

    m_fixture.ui.questions << shell::mrYes;
    s->sbtExcluir->click();
    QCOMPARE(m_fixture.ui.Texts(ScriptedUiService::kQuestion),
             QStringList{"Confirma a exclusão do registro?"});
    QCOMPARE(errors(), QStringList{message});
    QCOMPARE(s->cdsCompensacao->RecordCount(), rows);
    QCOMPARE(s->cdsCompensacao->RecNo(), recNo);
    DatabaseFile db(m_fixture.server().databasePath());
    QCOMPARE(db.count(QStringLiteral("COMPPAG"), QStringLiteral("01"), number), 1);
}

void tst_CompGeneration::deletionAnsweredNoSendsNothing()
{
    const double today = sessionToday();
    TfrmCompContPag *s = openOnCompany(today, today);
    QVERIFY(s);
    const int rows = s->cdsCompensacao->RecordCount();
    const QString number = text(s->cdsCompensacao, "NRLANCCOMPPAG");
    m_fixture.ui.questions << shell::mrNo;
    s->sbtExcluir->click();
    QCOMPARE(m_fixture.ui.Count(ScriptedUiService::kQuestion), 1);
    QVERIFY(errors().isEmpty());
    QCOMPARE(s->cdsCompensacao->RecordCount(), rows);
    DatabaseFile db(m_fixture.server().databasePath());
    QCOMPARE(db.count(QStringLiteral("COMPPAG"), QStringLiteral("01"), number), 1);
}

// Today's list holds two deletable compensations: the last one deleted leaves the new last
// one current; deleting that leaves an empty list without delete, search or the form page.
void tst_CompGeneration::deletionRepositionsAndEmptiesTheList()
{
    const double today = sessionToday();
    TfrmCompContPag *s = openOnCompany(today, today);
    QVERIFY(s);
    QCOMPARE(s->cdsCompensacao->RecordCount(), 2);
    s->cdsCompensacao->First();
    const QString first = text(s->cdsCompensacao, "NRLANCCOMPPAG");
    s->cdsCompensacao->Last();
    const QString last = text(s->cdsCompensacao, "NRLANCCOMPPAG");

    m_fixture.ui.questions << shell::mrYes;
    s->sbtExcluir->click();
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QCOMPARE(s->cdsCompensacao->RecordCount(), 1);
    QCOMPARE(text(s->cdsCompensacao, "NRLANCCOMPPAG"), first);
    DatabaseFile db(m_fixture.server().databasePath());
    for (const char *table : {"COMPPAG", "ITEMCOMPPAG", "BAIXAPAG", "BAIXAREC"})
        QCOMPARE(db.count(QString::fromLatin1(table), QStringLiteral("01"), last), 0);

    m_fixture.ui.questions << shell::mrYes;
    s->sbtExcluir->click();
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QVERIFY(s->cdsCompensacao->Active());
    QVERIFY(s->cdsCompensacao->IsEmpty());
    QVERIFY(!s->mnuExcluir->isEnabled() && !s->sbtExcluir->isEnabled());
    QVERIFY(!s->mnuProcurar->isEnabled());
    QVERIFY(!s->pgcPadrao->PageEnabled(s->tshFormulario));
    QVERIFY(s->mnuIncluir->isEnabled());
    QCOMPARE(db.count(QStringLiteral("COMPPAG"), QStringLiteral("01"), first), 0);
}

QTEST_MAIN(tst_CompGeneration)
#include "tst_compgeneration.moc"
