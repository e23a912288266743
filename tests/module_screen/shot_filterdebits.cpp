// Not a test: opens the bank debit filter from a new compensation's debit page like an operator
// (real compserver on a temporary demo database) and saves the dialog as a picture, to look at
// it. Run it under Xvfb: scripts/driver-shot.sh shot_filterdebits docs/filter-debits.png

#include "ScreenFixture.h"

#include "filters/Cli_fcm52003.h"
#include "platform/TDBGrid.h"
#include "platform/TDBRadioGroup.h"
#include "screen/Cli_fcm52000.h"
#include "shell/TDBDateEditPlus.h"
#include "shell/TDateEditPlus.h"
#include "shell/TNumberEdit.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: shot_filterdebits arquivo.png\n");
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
    s->dbeDtComp->SetDate(sessionToday());
    s->dbeDtBaixa->SetDate(sessionToday());
    QTest::mouseClick(s->dbrItensComp->findChildren<QRadioButton *>().at(1), Qt::LeftButton);
    s->dbgLancCCorr->setFocus();
    bool saved = false;
    fixture.ui.modalAnswers << [&](QDialog *dialog) {
        auto *filter = static_cast<fcm52000::filters::TfrmFiltroLancDeb *>(dialog);
        showActive(filter);
        filter->nedValorFin->SetNumber(1500);
        QTest::mouseClick(filter->rbtListaTipo, Qt::LeftButton);
        filter->depDtLancIni->setFocus();
        QTest::qWait(300);
        saved = filter->grab().save(QString::fromLocal8Bit(argv[1]));
        filter->reject();
        return int(QDialog::Rejected);
    };
    s->sbtFiltro->click();
    const QStringList errors = fixture.ui.Texts(shell::ScriptedUiService::kError);
    for (const QString &error : errors)
        std::fprintf(stderr, "mensagem: %s\n", qPrintable(error));
    ScreenFixture::closeAll();
    return saved ? 0 : 1;
}
