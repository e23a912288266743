// Message tables, the failure path (MensErro, the handler guard, CheckResultServ), the lookup
// helpers and the busy animation, all through the scripted user-interface service.

#include "shell/BusyAnimation.h"
#include "shell/CheckResultServ.h"
#include "shell/Errors.h"
#include "shell/ListString.h"
#include "shell/Lookups.h"
#include "shell/ScriptedUiService.h"
#include "shell/TMessages.h"
#include "shell/Utils.h"

#include "platform/HandlerGuard.h"
#include "platform/TClientDataSet.h"
#include "platform/TDataSource.h"

#include <QApplication>
#include <QCborMap>
#include <QLineEdit>
#include <QtTest>

using namespace shell;

// Scripts answers into a fake user interface, runs one shell function and compares its result with
// the texts the fake recorded. Since init empties the fake and rebuilds the three company rows, a
// test does not depend on those run before it. Functions with a _data twin run once for each row,
// with init and cleanup around it. The handler guard and the installed interface are global, so
// cleanup takes both back.
class TestShellServices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messagesGiveTextByKey_data();
    void messagesGiveTextByKey();
    void showMsgAsksTheQuestion();
    void mensErroShowsOnceAndAborts();
    void guardSwallowsAbortAndShowsOtherErrors_data();
    void guardSwallowsAbortAndShowsOtherErrors();
    void platformHandlersRunThroughTheGuard();
    void checkResultServ_data();
    void checkResultServ();
    void pesquisarPositionsOnThePickedRow();
    void pesquisarCancelLeavesTheCursor();
    void pesquisaListaKeepsTheListOnCancel();
    void busyAnimationNestsAndAlwaysHides();
    void setChildEnabledReachesEveryDescendant();

private:
    void fillCompanies();

    ScriptedUiService m_ui;
    platform::TClientDataSet m_companies{QStringLiteral("cdsEmpresa")};
    // Declared after m_companies, so it is destroyed first and does not outlive the record set it
    // points to.
    platform::TDataSource m_source;
};

void TestShellServices::init()
{
    // A fresh object drops the queued answers and recorded calls of the preceding test, while the
    // address given to SetUi stays the same.
    m_ui = ScriptedUiService();
    SetUi(&m_ui);
    fillCompanies();
}

void TestShellServices::cleanup()
{
    SetUi(nullptr);
    // Undoes InstallHandlerGuard from platformHandlersRunThroughTheGuard; without it the guard
    // would stay on for the tests that follow.
    platform::SetHandlerGuard({});
}

void TestShellServices::fillCompanies()
{
    // The record set outlives a single test, so its columns are declared on the first call only;
    // later calls would otherwise add both names again.
    if (m_companies.FieldCount() == 0) {
        m_companies.AddStringField(QStringLiteral("CDEMPRESA"), 2);
        m_companies.AddStringField(QStringLiteral("NMEMPRESA"), 40);
        m_source.SetDataSet(&m_companies);
    }
    // Closing before creating leaves out the old rows, so the count is three each time and the
    // last RecNo is 3.
    m_companies.Close();
    m_companies.CreateDataSet();
    // The code "a;" holds the list separator on purpose: pesquisaListaKeepsTheListOnCancel can
    // only read it back if it was escaped.
    const QList<QStringList> rows{{"01", "Matriz"}, {"02", "Filial Sul"}, {"a;", "Código; raro"}};
    for (const QStringList &row : rows) {
        m_companies.Append();
        m_companies.FieldByName(QStringLiteral("CDEMPRESA"))->SetAsString(row[0]);
        m_companies.FieldByName(QStringLiteral("NMEMPRESA"))->SetAsString(row[1]);
        m_companies.Post();
    }
    // Appending leaves the cursor on the last row; the lookup tests need a known start on "01".
    m_companies.First();
}

void TestShellServices::messagesGiveTextByKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("key") << "Canc" << "Cancelar a operação?";
    QTest::newRow("key without case") << "CANC" << "Cancelar a operação?";
    QTest::newRow("bar inside the text") << "Opc" << "A|B";
    QTest::newRow("first line of a key wins") << "Dup" << "primeiro";
    QTest::newRow("missing key gives the key") << "ERR_NADA" << "ERR_NADA";
}

void TestShellServices::messagesGiveTextByKey()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    // A line is split at its first bar only, so "Opc|A|B" has key "Opc" and text "A|B". The last
    // line has no bar and must not disturb the other lookups.
    const TMessages messages({"Canc|Cancelar a operação?", "Opc|A|B", "Dup|primeiro",
                              "Dup|segundo", "linha sem barra"});
    QCOMPARE(messages.Msg(key), text);
    // Msg alone cannot tell a missing key from a text equal to its key, as it falls back to the
    // key; Contains makes that difference visible.
    QCOMPARE(messages.Contains(key), key != QLatin1String("ERR_NADA"));
}

void TestShellServices::showMsgAsksTheQuestion()
{
    const TMessages messages({"Excl|Excluir o registro?"});
    // One answer serves two calls: the first takes mrYes, the second finds nothing left.
    m_ui.questions = {mrYes};
    QCOMPARE(messages.ShowMsg(QStringLiteral("Excl"), 3, 3, 0), int(mrYes));
    QCOMPARE(messages.ShowMsg(QStringLiteral("Excl")), int(mrNo)); // queue empty: no
    QCOMPARE(m_ui.Texts(ScriptedUiService::kQuestion),
             QStringList({"Excluir o registro?", "Excluir o registro?"}));
}

void TestShellServices::mensErroShowsOnceAndAborts()
{
    // The text has to reach both places: the exception, checked here, and the screen, checked at
    // the end together with the second call.
    try {
        MensErro(QStringLiteral("Empresa não cadastrada."));
        QFAIL("MensErro returned");
    } catch (const EAbort &e) {
        QCOMPARE(e.Message(), QStringLiteral("Empresa não cadastrada."));
    }
    // MensErro shows its text before it throws, so the guard must drop the EAbort in silence.
    // Showing it again would give three recorded errors instead of two.
    RunGuarded([] { MensErro(QStringLiteral("Data inválida.")); });
    QCOMPARE(m_ui.Texts(ScriptedUiService::kError),
             QStringList({"Empresa não cadastrada.", "Data inválida."}));
}

void TestShellServices::guardSwallowsAbortAndShowsOtherErrors_data()
{
    // Each lambda below is wrapped in std::function by hand, because a value streamed into a row
    // must have exactly the type of its column.
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("abort silent") << std::function<void()>([] { Abort(); }) << QStringList();
    QTest::newRow("record set error") << std::function<void()>([] {
        throw platform::EDatabaseError(QStringLiteral("Campo inexistente: X"));
    }) << QStringList{"Campo inexistente: X"};
    QTest::newRow("server error") << std::function<void()>([] {
        throw EServerError(QStringLiteral("Falha na comunicação com o servidor."));
    }) << QStringList{"Falha na comunicação com o servidor."};
    // what() gives plain bytes; the accented "não" compares equal only if the guard reads them as
    // UTF-8.
    QTest::newRow("standard exception in utf-8") << std::function<void()>([] {
        throw std::runtime_error("Erro na consulta: coluna não existe");
    }) << QStringList{"Erro na consulta: coluna não existe"};
    // An int carries no message, so the guard falls back to a fixed text.
    QTest::newRow("anything else") << std::function<void()>([] { throw 42; })
                                   << QStringList{"Erro inesperado na operação."};
    QTest::newRow("no error") << std::function<void()>([] {}) << QStringList();
}

void TestShellServices::guardSwallowsAbortAndShowsOtherErrors()
{
    QFETCH(std::function<void()>, handler);
    QFETCH(QStringList, shown);
    RunGuarded(handler);
    QCOMPARE(m_ui.Texts(ScriptedUiService::kError), shown);
}

void TestShellServices::platformHandlersRunThroughTheGuard()
{
    InstallHandlerGuard();
    // This is the platform's own RunGuarded, not the shell's. It reaches the scripted interface
    // through the installed guard, and again an abort adds no second message.
    platform::RunGuarded([] { MensErro(QStringLiteral("Sem acesso.")); });
    platform::RunGuarded([] { throw std::runtime_error("falhou"); });
    QCOMPARE(m_ui.Texts(ScriptedUiService::kError), QStringList({"Sem acesso.", "falhou"}));
}

void TestShellServices::checkResultServ_data()
{
    QTest::addColumn<QCborValue>("result");
    QTest::addColumn<QString>("shown"); // empty: returns the data
    QCborMap ok{{QStringLiteral("ok"), true}, {QStringLiteral("data"), QStringLiteral("x")}};
    QCborMap fail{{QStringLiteral("ok"), false},
                  {QStringLiteral("message"), QStringLiteral("Empresa sem acesso.")}};
    QTest::newRow("ok") << QCborValue(ok) << QString();
    QTest::newRow("failure") << QCborValue(fail) << "Empresa sem acesso.";
    // A failure that brings no message is reported with the same text as a malformed answer, so
    // the user does not get an empty box.
    QTest::newRow("failure without text")
        << QCborValue(QCborMap{{QStringLiteral("ok"), false}})
        << "Resposta inválida do servidor de aplicação.";
    QTest::newRow("not a map") << QCborValue(QStringLiteral("OK"))
                               << "Resposta inválida do servidor de aplicação.";
    // The flag must be a real CBOR boolean; the integer 1 does not pass for true.
    QTest::newRow("ok not boolean")
        << QCborValue(QCborMap{{QStringLiteral("ok"), 1}})
        << "Resposta inválida do servidor de aplicação.";
}

void TestShellServices::checkResultServ()
{
    QFETCH(QCborValue, result);
    QFETCH(QString, shown);
    if (shown.isEmpty()) {
        // Success unwraps the answer: the caller gets the value under "data", here "x", not the
        // map around it, and nothing is shown.
        QCOMPARE(CheckResultServ(result, true, 0), QCborValue(QStringLiteral("x")));
        QVERIFY(m_ui.calls.isEmpty());
        return;
    }
    QVERIFY_THROWS_EXCEPTION(EAbort, CheckResultServ(result, true, 0));
    QCOMPARE(m_ui.Texts(ScriptedUiService::kError), QStringList{shown});
}

void TestShellServices::pesquisarPositionsOnThePickedRow()
{
    // The picker is answered with a key field and value rather than a row number, and Pesquisar
    // has to find the row itself.
    m_ui.pickOneAnswers = {ScriptedUiService::Key(QStringLiteral("CDEMPRESA"), "02")};
    QVERIFY(Pesquisar(&m_source, QStringLiteral("Empresas|Nenhuma empresa cadastrada."),
                      false, true));
    // Reading the name proves that the cursor moved: on the starting row it would be "Matriz".
    QCOMPARE(m_companies.FieldByName(QStringLiteral("NMEMPRESA"))->AsString(),
             QStringLiteral("Filial Sul"));
    // Only the part before the bar reaches the picker as its text.
    QCOMPARE(m_ui.Texts(ScriptedUiService::kPickOne), QStringList{"Empresas"});
}

void TestShellServices::pesquisarCancelLeavesTheCursor()
{
    // Starts away from the first row, so a cursor that was reset on the way would be noticed.
    m_companies.Last();
    // Three ways to end without a row: a cancel, a code that no row has, and then an empty queue.
    m_ui.pickOneAnswers = {ScriptedUiService::Cancel(),
                           ScriptedUiService::Key(QStringLiteral("CDEMPRESA"), "99")};
    QVERIFY(!Pesquisar(&m_source, QStringLiteral("Empresas|Vazio"), false, true));
    QVERIFY(!Pesquisar(&m_source, QStringLiteral("Empresas|Vazio"), false, true));
    QVERIFY(!Pesquisar(&m_source, QStringLiteral("Empresas|Vazio"), false, true)); // no answer
    QCOMPARE(m_companies.RecNo(), 3);
}

void TestShellServices::pesquisaListaKeepsTheListOnCancel()
{
    QString list;
    m_ui.pickManyAnswers = {QStringList{"01", "a;"}, std::nullopt};
    QVERIFY(PesquisaLista(&m_source, QStringLiteral("CDEMPRESA"), QStringLiteral("Empresas|"),
                          list, false));
    // Compared after decoding, because the separator inside "a;" is escaped in the list and the
    // raw text differs from the codes.
    QCOMPARE(DecodeListString(list), std::optional<QStringList>({"01", "a;"}));
    const QString chosen = list;
    // The list is passed in and out; a cancel must leave the earlier choice in it, not an empty
    // text.
    QVERIFY(!PesquisaListaMsg(&m_source, QStringLiteral("CDEMPRESA"),
                              QStringLiteral("Empresas"), list, false));
    QCOMPARE(list, chosen);
}

void TestShellServices::busyAnimationNestsAndAlwaysHides()
{
    QWidget mainForm;
    mainForm.resize(400, 300);
    mainForm.show();
    try {
        const BusyGuard outer(&mainForm);
        {
            const BusyGuard inner(&mainForm);
            QVERIFY(QApplication::overrideCursor());
        }
        // The inner guard has ended but the outer one still holds, so the animation must stay.
        QVERIFY(BusyAnimationVisible());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Leaves the block while the outer guard is alive; only its destructor, run during
        // unwinding, can hide the animation and restore the cursor.
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!BusyAnimationVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    DeactiveShowAvi(); // unbalanced: no effect
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestShellServices::setChildEnabledReachesEveryDescendant()
{
    QWidget container;
    auto *inner = new QWidget(&container);
    auto *edit = new QLineEdit(inner);
    SetChildEnabled(&container, false);
    // Qt reports a child as disabled whenever an ancestor is, so the container must still be
    // enabled for the next check to say anything about its children.
    QVERIFY(container.isEnabled());
    QVERIFY(!inner->isEnabled() && !edit->isEnabled());
    SetChildEnabled(&container, true);
    // True only if the widget between was enabled again too, so this one check covers both levels.
    QVERIFY(edit->isEnabled());
}

QTEST_MAIN(TestShellServices)
#include "tst_shell_services.moc"
