// Not a test: enters the header of a new compensation like an operator (real compserver on a
// temporary demo database, supplier, bank account, dates and the four types) and saves the
// screen as a picture, to look at it. Run it under Xvfb: scripts/entry-header-shot.sh.

#include "ScreenFixture.h"

#include "platform/TDBEdit.h"
#include "platform/TDBGrid.h"
#include "screen/Cli_fcm52000.h"
#include "shell/DateValue.h"
#include "shell/TBtnPesquisa.h"
#include "shell/TDBDateEditPlus.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: shot_entryheader arquivo.png\n");
        return 64;
    }
    ScreenFixture fixture;
    if (!fixture.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(fixture.error()));
        return 1;
    }
    fcm52000::screen::TfrmCompContPag *s = fixture.openScreen();
    if (!s)
        return 1;
    enterCompany(s, QStringLiteral("01"));
    s->sbtIncluir->click();
    fixture.ui.pickOneAnswers << shell::ScriptedUiService::Key(QStringLiteral("CDFORNECED"),
                                                               QStringLiteral("F001"));
    s->btpForneced->click();
    enterText(s->dbeCdTpAjP, QStringLiteral("1"));
    enterText(s->dbeCdTpBxP, QStringLiteral("1"));
    enterText(s->dbeCdReduCont, QStringLiteral("1"));
    const double today = shell::DateToValue(QDate::currentDate());
    enterText(s->dbeDtBaixa, shell::DateValueText(today + 2).remove(QLatin1Char('/')));
    enterText(s->dbeDtComp, shell::DateValueText(today).remove(QLatin1Char('/')));
    enterText(s->dbeCdTpBxR, QStringLiteral("1"));
    enterText(s->dbeCdTpAjR, QStringLiteral("1"));
    // Away from the supplier edit, which shows the number without its mask while focused.
    s->dbgContaPag->setFocus();
    QTest::qWait(300);
    const QStringList errors = fixture.ui.Texts(shell::ScriptedUiService::kError);
    for (const QString &error : errors)
        std::fprintf(stderr, "mensagem: %s\n", qPrintable(error));
    const bool saved = s->grab().save(QString::fromLocal8Bit(argv[1]));
    ScreenFixture::closeAll();
    return saved ? 0 : 1;
}
