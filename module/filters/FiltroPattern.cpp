#include "filters/FiltroPattern.h"

#include "shell/Application.h"
#include "shell/BusyAnimation.h"
#include "shell/Errors.h"
#include "shell/Lookups.h"
#include "shell/TADOIBQuery.h"
#include "shell/TBtnPesquisa.h"
#include "shell/TDateEditPlus.h"
#include "shell/UiService.h"
#include "shell/Utils.h"

#include <QApplication>
#include <QRadioButton>

namespace fcm52000::filters {

TFiltroPattern::TFiltroPattern(QWidget *parent)
    : shell::TfrmFiltroPadrao(parent)
    , sbtLimpa(new shell::TButtonFlat(shell::Glyph::Undo, QStringLiteral("Desfazer")))
{
    sbtLimpa->setObjectName(QStringLiteral("sbtLimpa"));
    AddToolButton(sbtLimpa);
    connect(sbtLimpa, &QToolButton::clicked, this,
            [this] { shell::RunGuarded([this] { sbtLimpaClick(sbtLimpa); }); });
}

void TFiltroPattern::FormCreate()
{
    shell::TfrmFiltroPadrao::FormCreate();
    LimpaFiltro();
}

void TFiltroPattern::FormActivate()
{
    SetCamposFiltro();
}

void TFiltroPattern::sbtLimpaClick(QObject *)
{
    LimpaFiltro();
    SetCamposFiltro();
}

void TFiltroPattern::btfSaveOpcClick(QObject *sender)
{
    for (const ListCriterion *c : std::as_const(m_lists))
        Opcoes.SetValue(c->optionKey, *c->working);
    shell::TfrmFiltroPadrao::btfSaveOpcClick(sender);
}

void TFiltroPattern::btfLoadOpcClick(QObject *sender)
{
    shell::TfrmFiltroPadrao::btfLoadOpcClick(sender);
    for (const ListCriterion *c : std::as_const(m_lists))
        *c->working = Opcoes.Values(c->optionKey);
}

void TFiltroPattern::sbtConfirmaClick(QObject *)
{
    Validate();
    {
        const shell::BusyGuard busy(shell::Application_MainForm());
        RunQuery();
    }
    SetFiltroCampos();
    accept();
}

void TFiltroPattern::RunMode(const QString &mode)
{
    if (mode == kBotaoFiltro) {
        // The entry's busy pointer is for creating and running; the operator works the
        // dialog with the normal one.
        const CursorScope normal(Qt::ArrowCursor);
        shell::Ui().ShowModal(this);
    } else if (mode == kEscondeFiltro) {
        FormActivate();
        sbtConfirmaClick(sbtConfirma);
    }
}

void TFiltroPattern::AddListCriterion(const ListCriterion *criterion)
{
    m_lists.append(criterion);
    const auto clicked = [this, criterion] {
        shell::RunGuarded([criterion] { ListRadioClick(*criterion); });
    };
    // toggled, not clicked: a pair checked by code enables its picker as a click would.
    connect(criterion->todos, &QRadioButton::toggled, this, clicked);
    connect(criterion->lista, &QRadioButton::toggled, this, clicked);
    connect(criterion->picker, &QToolButton::clicked, this, [this, criterion] {
        shell::RunGuarded([this, criterion] { ListPickerClick(*criterion); });
    });
    ListRadioClick(*criterion);
}

void TFiltroPattern::SetListasCampos()
{
    for (const ListCriterion *c : std::as_const(m_lists)) {
        c->todos->setChecked(c->stored->Todos);
        c->lista->setChecked(!c->stored->Todos);
        *c->working = c->stored->Lista;
        ListRadioClick(*c);
    }
}

void TFiltroPattern::SetCamposListas()
{
    for (const ListCriterion *c : std::as_const(m_lists)) {
        c->stored->Todos = c->todos->isChecked();
        c->stored->Lista = *c->working;
    }
}

void TFiltroPattern::LimpaListas()
{
    for (const ListCriterion *c : std::as_const(m_lists))
        *c->stored = TCriterioLista{};
}

QString TFiltroPattern::ListaArgumento(const ListCriterion &criterion)
{
    return criterion.todos->isChecked() ? QString() : *criterion.working;
}

void TFiltroPattern::Vd_Lista(const ListCriterion &criterion)
{
    if (criterion.lista->isChecked() && shell::EmptyString(*criterion.working))
        Falha(criterion.lista, criterion.requiredKey);
}

void TFiltroPattern::ListRadioClick(const ListCriterion &criterion)
{
    criterion.picker->setEnabled(criterion.lista->isChecked());
}

void TFiltroPattern::ListPickerClick(const ListCriterion &criterion)
{
    criterion.query->Close();
    criterion.query->Open();
    shell::PesquisaLista(criterion.source, criterion.keyField,
                         msgPadrao.Msg(criterion.titleKey) + QLatin1Char('|')
                             + msgPadrao.Msg(criterion.emptyKey),
                         *criterion.working, false);
}

void TFiltroPattern::Vd_Periodo(shell::TDateEditPlus *inicial, shell::TDateEditPlus *fim,
                                bool required)
{
    CheckDate(inicial);
    CheckDate(fim);
    if (required || inicial->GetDate() != 0 || fim->GetDate() != 0) {
        if (inicial->GetDate() == 0)
            Falha(inicial, QStringLiteral("DTINIINF"));
        if (fim->GetDate() == 0)
            Falha(fim, QStringLiteral("DTFININF"));
    }
    if (fim->GetDate() < inicial->GetDate())
        Falha(inicial, QStringLiteral("DTFINMENOR"));
}

void TFiltroPattern::CheckDate(shell::TDateEditPlus *edit)
{
    try {
        edit->CheckValidDate();
    } catch (...) {
        edit->setFocus();
        throw;
    }
}

void TFiltroPattern::Falha(QWidget *control, const QString &key) const
{
    control->setFocus();
    shell::MensErro(msgPadrao.Msg(key), true);
}

CursorScope::CursorScope(Qt::CursorShape shape)
{
    QApplication::setOverrideCursor(shape);
}

CursorScope::~CursorScope()
{
    QApplication::restoreOverrideCursor();
}

QWidget *FilterOwner()
{
    return shell::Application_MainForm();
}

} // namespace fcm52000::filters
