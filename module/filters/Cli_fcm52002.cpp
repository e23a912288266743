#include "filters/Cli_fcm52002.h"

#include "data/CompQueries.h"
#include "data/CompServer.h"
#include "platform/TClientDataSet.h"
#include "platform/TDataSource.h"
#include "platform/WidgetColor.h"
#include "screen/Cli_fcm52000.h"
#include "shell/CheckResultServ.h"
#include "shell/Session.h"
#include "shell/TADOIBQuery.h"
#include "shell/TBtnPesquisa.h"
#include "shell/TDateEditPlus.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <stdexcept>

namespace fcm52000::filters {

TfrmFiltroCompPag *frmFiltroCompPag = nullptr;

namespace Cli_fcm52002 {
QString stEmpr;
}

namespace {

const QStringList kMessages = {
    QStringLiteral("FORN|Fornecedor"),
    QStringLiteral("NFORN|Não há fornecedor cadastrado."),
    QStringLiteral("OPERLANC|Operador de Lançamento"),
    QStringLiteral("NOPERLANC|Não há operador cadastrado."),
    QStringLiteral("DTFINMENOR|Data inicial deve ser menor ou igual à data final."),
    QStringLiteral("DTINIINF|Data incial deve ser informada."),
    QStringLiteral("DTFININF|Data final deve ser informada."),
    QStringLiteral("FORNINF|Fornecedor deve ser informado."),
    QStringLiteral("OPERLANCINF|Operador de lançamento deve ser informado."),
};

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QGroupBox *boldGroup(const QString &caption, const char *name)
{
    auto *group = named(new QGroupBox(caption), name);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    return group;
}

// The controls of a group in one row, left aligned. The group's own font is bold for its
// caption only; its controls keep the normal one.
QGroupBox *row(QGroupBox *group, std::initializer_list<QWidget *> controls)
{
    auto *layout = new QHBoxLayout(group);
    for (QWidget *control : controls) {
        QFont font = control->font();
        font.setBold(false);
        control->setFont(font);
        layout->addWidget(control);
    }
    layout->addStretch(1);
    return group;
}

} // namespace

TfrmFiltroCompPag::TfrmFiltroCompPag(QWidget *parent)
    : TFiltroPattern(parent)
    , grbDtComp(boldGroup(QStringLiteral("Data da Compensação"), "grbDtComp"))
    , lblVenDe(named(new QLabel(QStringLiteral("de")), "lblVenDe"))
    , lblVenAte(named(new QLabel(QStringLiteral("até")), "lblVenAte"))
    , depDtCompIni(dateEdit("depDtCompIni", true, &TfrmFiltroCompPag::depDtCompIniExit))
    , depDtCompFin(dateEdit("depDtCompFin", true, &TfrmFiltroCompPag::depDtCompFinExit))
    , grbDataLanc(boldGroup(QStringLiteral("Data de Lançamento"), "grbDataLanc"))
    , lblDtLancIni(named(new QLabel(QStringLiteral("de")), "lblDtLancIni"))
    , lblDtlancFin(named(new QLabel(QStringLiteral("até")), "lblDtlancFin"))
    , depDtLancIni(dateEdit("depDtLancIni", false, &TfrmFiltroCompPag::depDtLancIniExit))
    , depDtLancFin(dateEdit("depDtLancFin", false, &TfrmFiltroCompPag::depDtLancFinExit))
    , grbOperLanc(boldGroup(QStringLiteral("Operador Lançamento"), "grbOperLanc"))
    , rbtTodosOper(named(new QRadioButton(QStringLiteral("Todos")), "rbtTodosOper"))
    , rbtListaOper(named(new QRadioButton(QStringLiteral("Lista")), "rbtListaOper"))
    , btpListaOper(named(new shell::TBtnPesquisa, "btpListaOper"))
    , grbFornecedor(boldGroup(QStringLiteral("Fornecedor"), "grbFornecedor"))
    , rbtTodosForn(named(new QRadioButton(QStringLiteral("Todos")), "rbtTodosForn"))
    , rbtListaForn(named(new QRadioButton(QStringLiteral("Lista")), "rbtListaForn"))
    , btpListaForneced(named(new shell::TBtnPesquisa, "btpListaForneced"))
    , qryOperador(data::CreateQryOperadorFiltro(this))
    , qryFornecedor(data::CreateQryFornecedorFiltro(this))
    , dtsOperador(new platform::TDataSource(QStringLiteral("dtsOperador"), this))
    , dtsFornecedor(new platform::TDataSource(QStringLiteral("dtsFornecedor"), this))
{
    setObjectName(QStringLiteral("frmFiltroCompPag"));
    setWindowTitle(QStringLiteral("Filtro de Compensação de Contas a Pagar"));
    lblCodTela->setText(QStringLiteral("FCM52002"));
    msgPadrao.SetLines(kMessages);
    dtsOperador->SetDataSet(qryOperador);
    dtsFornecedor->SetDataSet(qryFornecedor);
    rbtTodosOper->setChecked(true);
    rbtTodosForn->setChecked(true);
    buildControls();

    m_oper = {rbtTodosOper, rbtListaOper, btpListaOper, &stOperLanc, &Filtro.OperLanc,
              QStringLiteral("stOperLanc"), QStringLiteral("OPERLANCINF"), qryOperador,
              dtsOperador, QStringLiteral("CDOPERADOR"), QStringLiteral("OPERLANC"),
              QStringLiteral("NOPERLANC")};
    m_forn = {rbtTodosForn, rbtListaForn, btpListaForneced, &stForneced, &Filtro.Fornecedor,
              QStringLiteral("stForneced"), QStringLiteral("FORNINF"), qryFornecedor,
              dtsFornecedor, QStringLiteral("CDFORNECED"), QStringLiteral("FORN"),
              QStringLiteral("NFORN")};
    AddListCriterion(&m_oper);
    AddListCriterion(&m_forn);
}

shell::TDateEditPlus *TfrmFiltroCompPag::dateEdit(
    const char *name, bool required, void (TfrmFiltroCompPag::*exitHandler)(QObject *))
{
    auto *edit = named(new shell::TDateEditPlus, name);
    edit->SetSaveTime(false);
    if (required)
        platform::SetEnabledBackground(edit, palette().color(QPalette::ToolTipBase));
    edit->OnExit = [this, exitHandler](QObject *sender) { (this->*exitHandler)(sender); };
    return edit;
}

QGroupBox *TfrmFiltroCompPag::dateGroup(QGroupBox *group, QLabel *from,
                                        shell::TDateEditPlus *inicial, QLabel *to,
                                        shell::TDateEditPlus *fim)
{
    return row(group, {from, inicial, to, fim});
}

QGroupBox *TfrmFiltroCompPag::listGroup(QGroupBox *group, QRadioButton *todos,
                                        QRadioButton *lista, shell::TBtnPesquisa *picker)
{
    row(group, {todos, lista, picker});
    picker->SetHint(QStringLiteral("Pesquisar"));
    picker->setEnabled(false);
    return group;
}

void TfrmFiltroCompPag::buildControls()
{
    QLayout *criteria = grbFiltroPadrao->layout();
    criteria->addWidget(dateGroup(grbDtComp, lblVenDe, depDtCompIni, lblVenAte, depDtCompFin));
    criteria->addWidget(
        dateGroup(grbDataLanc, lblDtLancIni, depDtLancIni, lblDtlancFin, depDtLancFin));
    criteria->addWidget(listGroup(grbOperLanc, rbtTodosOper, rbtListaOper, btpListaOper));
    criteria->addWidget(
        listGroup(grbFornecedor, rbtTodosForn, rbtListaForn, btpListaForneced));
    for (QGroupBox *group : {grbDtComp, grbDataLanc, grbOperLanc, grbFornecedor})
        group->setParent(grbFiltroPadrao);
    setTabOrder(depDtCompIni, depDtCompFin);
    setTabOrder(depDtCompFin, depDtLancIni);
    setTabOrder(depDtLancIni, depDtLancFin);
    setTabOrder(depDtLancFin, rbtTodosOper);
    setTabOrder(rbtTodosOper, rbtListaOper);
    setTabOrder(rbtListaOper, btpListaOper);
    setTabOrder(btpListaOper, rbtTodosForn);
    setTabOrder(rbtTodosForn, rbtListaForn);
    setTabOrder(rbtListaForn, btpListaForneced);
}

void TfrmFiltroCompPag::LimpaFiltro()
{
    // One lookup of the processing date serves both ends of the range.
    const double today = shell::DataProc(shell::FiliProc());
    Filtro.DtCompIni = today;
    Filtro.DtCompFin = today;
    Filtro.DtLancIni = 0;
    Filtro.DtLancFin = 0;
    LimpaListas();
}

void TfrmFiltroCompPag::SetCamposFiltro()
{
    depDtCompIni->SetDate(Filtro.DtCompIni);
    depDtCompFin->SetDate(Filtro.DtCompFin);
    depDtLancIni->SetDate(Filtro.DtLancIni);
    depDtLancFin->SetDate(Filtro.DtLancFin);
    SetListasCampos();
}

void TfrmFiltroCompPag::SetFiltroCampos()
{
    Filtro.DtCompIni = depDtCompIni->GetDate();
    Filtro.DtCompFin = depDtCompFin->GetDate();
    Filtro.DtLancIni = depDtLancIni->GetDate();
    Filtro.DtLancFin = depDtLancFin->GetDate();
    SetCamposListas();
}

void TfrmFiltroCompPag::Validate()
{
    Vd_DtComp();
    Vd_DtLanc();
    Vd_OperLanc();
    Vd_Fornecedor();
}

void TfrmFiltroCompPag::RunQuery()
{
    const QString operadores = ListaArgumento(m_oper);
    const QString fornecedores = ListaArgumento(m_forn);
    screen::TfrmCompContPag *form = screen::frmCompContPag;
    if (!form)
        throw std::runtime_error("A tela de compensação não está aberta.");
    const QCborValue packet = shell::CheckResultServ(
        data::GetCompensacao(*form->netCompContPag, Cli_fcm52002::stEmpr,
                             depDtCompIni->GetDate(), depDtCompFin->GetDate(),
                             depDtLancIni->GetDate(), depDtLancFin->GetDate(), operadores,
                             fornecedores),
        true, 0);
    form->cdsCompensacao->SetData(packet);
}

void TfrmFiltroCompPag::Vd_DtComp()
{
    Vd_Periodo(depDtCompIni, depDtCompFin, true);
}

void TfrmFiltroCompPag::Vd_DtLanc()
{
    Vd_Periodo(depDtLancIni, depDtLancFin, false);
}

void TfrmFiltroCompPag::Vd_OperLanc()
{
    Vd_Lista(m_oper);
}

void TfrmFiltroCompPag::Vd_Fornecedor()
{
    Vd_Lista(m_forn);
}

void TfrmFiltroCompPag::depDtCompIniExit(QObject *)
{
    depDtCompIni->CheckValidDate();
}

void TfrmFiltroCompPag::depDtCompFinExit(QObject *)
{
    depDtCompFin->CheckValidDate();
}

void TfrmFiltroCompPag::depDtLancIniExit(QObject *)
{
    depDtLancIni->CheckValidDate();
}

void TfrmFiltroCompPag::depDtLancFinExit(QObject *)
{
    depDtLancFin->CheckValidDate();
}

} // namespace fcm52000::filters

FCM_EXPORT void CriaFiltroCompPag(const QString &empresa, const QString &modo)
{
    using namespace fcm52000::filters;
    CriaFiltro(frmFiltroCompPag, Cli_fcm52002::stEmpr, empresa, modo);
}
