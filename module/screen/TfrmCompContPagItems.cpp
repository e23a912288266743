// Offset items: the receivable boletos or bank debit postings that pay the selected payable
// boleto. Both kinds run through one body driven by their descriptor (OffsetKind); the names
// the rest of the screen calls (getBoletosRec, MarcaDesmarcaDeb, ...) are thin entries to it.

#include "screen/Cli_fcm52000.h"

#include "data/Money.h"
#include "filters/Cli_fcm52001.h"
#include "filters/Cli_fcm52003.h"
#include "platform/TClientDataSet.h"
#include "platform/TDBGrid.h"
#include "platform/TDBRadioGroup.h"
#include "platform/TMaskEdit.h"
#include "platform/TNotebook.h"
#include "screen/OffsetKind.h"
#include "shell/TDBDateEditPlus.h"
#include "shell/TNetConnection.h"
#include "shell/UiService.h"
#include "shell/Utils.h"

#include <QAction>
#include <QApplication>

#include <algorithm>

namespace fcm52000::screen {

namespace {

const QString kIdMarcado = QStringLiteral("IDMARCADO");
const QString kTotal = QStringLiteral("VRTOTALCOMPPAG");
const QString kEntryDate = QStringLiteral("DTENTRSAID");
const QString kEsconde = QStringLiteral("ESCONDE_FILTRO");
const QString kBotao = QStringLiteral("BOTAO_FILTRO");

// Bound controls stop following the cursor for a walk over the whole list; at the end the
// cursor is back on the first row and the grid is repainted once, whatever happened.
class WalkWithoutControls
{
public:
    explicit WalkWithoutControls(platform::TClientDataSet *data)
        : m_data(data)
    {
        m_data->DisableControls();
        m_data->First();
    }
    ~WalkWithoutControls()
    {
        try {
            if (m_data->Editing())
                m_data->Cancel();
            m_data->First();
        } catch (...) {
            // The walk already failed; its error is the one the operator sees.
        }
        m_data->EnableControls();
    }
    WalkWithoutControls(const WalkWithoutControls &) = delete;
    WalkWithoutControls &operator=(const WalkWithoutControls &) = delete;

private:
    platform::TClientDataSet *m_data;
};

} // namespace

TfrmCompContPag::OffsetKind TfrmCompContPag::offsetKind(int page) const
{
    if (page == 0)
        return {0,
                dbgConta,
                cdsBoletosRec,
                cdsBoletosMarcados,
                QStringLiteral("CDFILIBOLREC;NRLANBOLREC"),
                {QStringLiteral("CDFILIBOLREC"), QStringLiteral("NRLANBOLREC")},
                QStringLiteral("VRFINALBREC"),
                &CriaFiltroCntReceber,
                QStringLiteral("CONF_MARC"),
                QStringLiteral("CONF_DMARC"),
                true};
    return {1,
            dbgLancCCorr,
            cdsDebitos,
            cdsLancMarcados,
            QStringLiteral("CDREDUCONT;NRMOVIDEBI"),
            {QStringLiteral("CDREDUCONT"), QStringLiteral("NRMOVIDEBI")},
            QStringLiteral("VRMOVIDEBI"),
            &CriaFiltroLancDeb,
            QStringLiteral("CONF_MARC_LANC"),
            QStringLiteral("CONF_DESMARC_LANC"),
            false};
}

TfrmCompContPag::OffsetKind TfrmCompContPag::shownKind() const
{
    return offsetKind(ntbItens->PageIndex() == 0 ? 0 : 1);
}

// ---- The filter dialogs -----------------------------------------------------------------

void TfrmCompContPag::runItemFilter(const OffsetKind &kind, const QString &modo)
{
    kind.loadFilter({netCompContPag, kind.offered}, edtCdEmpresa->Text(), modo);
}

// ---- Kind, page and focus ---------------------------------------------------------------

void TfrmCompContPag::dbrItensCompChange(QObject *)
{
    const int page = dbrItensComp->ItemIndex() == 0 ? 0 : 1;
    // A focused grid on the page that goes would hand the focus down the tab order, as far
    // as the company band, which is the operator choosing the company again: the focus stays
    // in the notebook and goes to the grid of the page shown.
    const bool focusInside = ntbItens->isAncestorOf(QApplication::focusWidget());
    if (focusInside)
        ntbItens->setFocus();
    ntbItens->SetPageIndex(page);
    if (focusInside)
        offsetKind(page).grid->setFocus();
}

void TfrmCompContPag::ntbItensPageChanged(QObject *)
{
    if (!Editing())
        return;
    const OffsetKind kind = shownKind();
    data::Money total;
    if (kind.kept->Active()) {
        platform::TField *value = kind.kept->FieldByName(kind.valueField);
        for (kind.kept->First(); !kind.kept->Eof(); kind.kept->Next())
            total += data::Money::FromField(*value);
    }
    cdsCompensacao->FieldByName(kTotal)->SetAsFloat(total.Value());
    HabDesabAltDatas();
}

void TfrmCompContPag::ntbItensEnter(QObject *)
{
    if (!Editing())
        return;
    Vd_DtCompensacao();
    Vd_DtBaixa();
    SetCommandEnabled(mnuFiltro, true);
    SetCommandEnabled(mnuVerificar, true);
    getItens(shownKind(), true);
    HabilitaProcuraItens();
    HabilitaSugestao();
}

void TfrmCompContPag::ntbItensExit(QObject *)
{
    if (!Editing())
        return;
    SetCommandEnabled(mnuFiltro, false);
    SetCommandEnabled(mnuVerificar, false);
    SetCommandEnabled(mnuProcurar, false);
    HabilitaSugestao();
}

void TfrmCompContPag::HabilitaProcuraItens()
{
    const OffsetKind kind = shownKind();
    SetCommandEnabled(mnuProcurar, kind.offered->Active() && !kind.offered->IsEmpty());
}

void TfrmCompContPag::FiltraItens()
{
    runItemFilter(shownKind(), kBotao);
    HabilitaProcuraItens();
}

// ---- Loading and keeping the marks ------------------------------------------------------

void TfrmCompContPag::getBoletosRec(bool keepPosition)
{
    getItens(offsetKind(0), keepPosition);
}

void TfrmCompContPag::getLancDeb(bool keepPosition)
{
    getItens(offsetKind(1), keepPosition);
}

QVariantList TfrmCompContPag::itemKey(const OffsetKind &kind) const
{
    QVariantList values;
    values.reserve(kind.keys.size());
    const bool none = !kind.offered->Active() || kind.offered->IsEmpty();
    for (const QString &key : kind.keys)
        values << (none ? QString() : kind.offered->FieldByName(key)->AsString());
    return values;
}

void TfrmCompContPag::getItens(const OffsetKind &kind, bool keepPosition)
{
    const QVariantList current = itemKey(kind);
    runItemFilter(kind, kEsconde);
    if (keepPosition)
        kind.offered->Locate(kind.keyFields, current);
}

void TfrmCompContPag::cdsBoletosRecAfterOpen(platform::TClientDataSet *)
{
    VerificaBolJaMarcado();
}

void TfrmCompContPag::cdsDebitosAfterOpen(platform::TClientDataSet *)
{
    VerificaLancJaMarcado();
}

void TfrmCompContPag::VerificaBolJaMarcado()
{
    VerificaItemJaMarcado(offsetKind(0));
}

void TfrmCompContPag::VerificaLancJaMarcado()
{
    VerificaItemJaMarcado(offsetKind(1));
}

void TfrmCompContPag::VerificaItemJaMarcado(const OffsetKind &kind)
{
    if (!Editing())
        return;
    platform::TClientDataSet *offered = kind.offered;
    const WalkWithoutControls walk(offered);
    if (!kind.kept->Active() || kind.kept->IsEmpty())
        return;
    // Each kept item is sought in the list (where a boleto or posting appears once) rather than
    // each row of the list among the kept: the list is usually far the longer of the two.
    platform::TClientDataSet *kept = kind.kept;
    std::vector<platform::TField *> keys;
    for (const QString &key : kind.keys)
        keys.push_back(kept->FieldByName(key));
    platform::TField *flag = offered->FieldByName(kIdMarcado);
    const platform::TBookmark keptAt = kept->GetBookmark();
    for (kept->First(); !kept->Eof(); kept->Next()) {
        QVariantList values;
        for (const platform::TField *key : keys)
            values << key->AsString();
        if (!offered->Locate(kind.keyFields, values))
            continue;
        offered->Edit();
        flag->SetAsString(QStringLiteral("S"));
        offered->Post();
    }
    kept->GotoBookmark(keptAt);
}

// ---- Toggling ---------------------------------------------------------------------------

void TfrmCompContPag::MarcaDesmarcaBolRec()
{
    MarcaDesmarcaItem(offsetKind(0));
}

void TfrmCompContPag::MarcaDesmarcaDeb()
{
    MarcaDesmarcaItem(offsetKind(1));
}

void TfrmCompContPag::MarcaDesmarcaTodosBolRec(bool mark)
{
    MarcaDesmarcaTodos(offsetKind(0), mark);
}

void TfrmCompContPag::MarcaDesmarcaTodosDeb(bool mark)
{
    MarcaDesmarcaTodos(offsetKind(1), mark);
}

void TfrmCompContPag::MarcaDesmarcaItem(const OffsetKind &kind)
{
    platform::TClientDataSet *offered = kind.offered;
    if (!Editing() || !offered->Active() || offered->IsEmpty())
        return;
    if (kind.entryDateRule && offered->FieldByName(kIdMarcado)->AsString() == QLatin1String("N"))
        Vd_DataEntrRec();
    platform::TField *total = cdsCompensacao->FieldByName(kTotal);
    data::Money sum = data::Money::FromField(*total);
    toggleItem(kind, sum);
    total->SetAsFloat(sum.Value());
}

void TfrmCompContPag::toggleItem(const OffsetKind &kind, data::Money &total)
{
    const bool marked = kind.offered->FieldByName(kIdMarcado)->AsString() != QLatin1String("N");
    setItemMark(kind, !marked, total);
}

void TfrmCompContPag::setItemMark(const OffsetKind &kind, bool mark, data::Money &total)
{
    platform::TClientDataSet *offered = kind.offered;
    if (!kind.kept->Active())
        kind.kept->CreateDataSet();
    platform::TField *flag = offered->FieldByName(kIdMarcado);
    // The total is the sum of the kept copies: it moves with the kept set, by the copy's value
    // (a reload may bring the row back with another value, or the copy may be gone already).
    const auto keptValue = [&kind] {
        return data::Money::FromField(*kind.kept->FieldByName(kind.valueField));
    };
    if (mark) {
        offered->Edit();
        flag->SetAsString(QStringLiteral("S"));
        kind.kept->InsertCopyOf(offered);
        total += keptValue();
        if (kind.entryDateRule)
            HabDesabAltDatas();
        offered->Post();
    } else {
        offered->Edit();
        flag->SetAsString(QStringLiteral("N"));
        if (kind.kept->Locate(kind.keyFields, itemKey(kind))) {
            total -= keptValue();
            kind.kept->Delete();
        }
        if (kind.entryDateRule)
            HabDesabAltDatas();
        offered->Post();
    }
}

double TfrmCompContPag::latestEntryDate() const
{
    return std::min(dbeDtComp->GetDate(), dbeDtBaixa->GetDate());
}

void TfrmCompContPag::MarcaDesmarcaTodos(const OffsetKind &kind, bool mark)
{
    if (!Editing() || !kind.offered->Active())
        return;
    // The total is carried through the walk and written once: every write re-displays the
    // bound edits of the compensation.
    platform::TField *total = cdsCompensacao->FieldByName(kTotal);
    data::Money sum = data::Money::FromField(*total);
    try {
        walkToggling(kind, mark, sum);
    } catch (...) {
        total->SetAsFloat(sum.Value());
        throw;
    }
    total->SetAsFloat(sum.Value());
}

void TfrmCompContPag::walkToggling(const OffsetKind &kind, bool mark, data::Money &total)
{
    platform::TClientDataSet *offered = kind.offered;
    const WalkWithoutControls walk(offered);
    platform::TField *flag = offered->FieldByName(kIdMarcado);
    const QString wanted = mark ? QStringLiteral("N") : QStringLiteral("S");
    // Rows entered after the dates are passed over without a word.
    const bool datesApply = mark && kind.entryDateRule;
    platform::TField *entry = datesApply ? offered->FieldByName(kEntryDate) : nullptr;
    const double latest = datesApply ? latestEntryDate() : 0;
    if (mark) {
        if (!kind.kept->Active())
            kind.kept->CreateDataSet();
        kind.kept->ReserveRows(kind.kept->RecordCount() + offered->RecordCount());
    }
    for (; !offered->Eof(); offered->Next()) {
        if (flag->AsString() != wanted)
            continue;
        if (datesApply && entry->AsDateTime() > latest)
            continue;
        setItemMark(kind, mark, total);
    }
}

void TfrmCompContPag::askMarkAll(const OffsetKind &kind)
{
    const bool mark = data::Money::FromField(*cdsCompensacao->FieldByName(kTotal)).IsZero();
    if (msgPadrao.ShowMsg(mark ? kind.confirmMark : kind.confirmUnmark) == shell::mrYes)
        MarcaDesmarcaTodos(kind, mark);
}

// ---- Grid triggers ----------------------------------------------------------------------

void TfrmCompContPag::itemKeyDown(const OffsetKind &kind, int &key,
                                  Qt::KeyboardModifiers mods)
{
    swallowDelete(key);
    if (!Editing() || key != Qt::Key_Space)
        return;
    if (mods & Qt::ControlModifier)
        askMarkAll(kind);
    else
        MarcaDesmarcaItem(kind);
}

void TfrmCompContPag::itemCellClick(const OffsetKind &kind, int column)
{
    if (IsCheckColumn(kind.grid, column))
        MarcaDesmarcaItem(kind);
}

void TfrmCompContPag::itemTitleClick(const OffsetKind &kind, int column)
{
    if (Editing() && column == shell::IndiceCol(kind.grid, kIdMarcado))
        askMarkAll(kind);
}

void TfrmCompContPag::dbgContaKeyDown(platform::TDBGrid *, int &key, Qt::KeyboardModifiers mods)
{
    itemKeyDown(offsetKind(0), key, mods);
}

void TfrmCompContPag::dbgLancCCorrKeyDown(platform::TDBGrid *, int &key,
                                          Qt::KeyboardModifiers mods)
{
    itemKeyDown(offsetKind(1), key, mods);
}

void TfrmCompContPag::dbgContaCellClick(platform::TDBGrid *, int column)
{
    itemCellClick(offsetKind(0), column);
}

void TfrmCompContPag::dbgLancCCorrCellClick(platform::TDBGrid *, int column)
{
    itemCellClick(offsetKind(1), column);
}

void TfrmCompContPag::dbgContaTitleClick(platform::TDBGrid *, int column)
{
    itemTitleClick(offsetKind(0), column);
}

void TfrmCompContPag::dbgLancCCorrTitleClick(platform::TDBGrid *, int column)
{
    itemTitleClick(offsetKind(1), column);
}

void TfrmCompContPag::dbgContaDrawColumnCell(platform::TDBGrid *grid, QPainter *painter,
                                             const QRect &rect, int row, int column,
                                             const QBrush &brush)
{
    drawCheckColumn(grid, painter, rect, row, column, brush);
}

void TfrmCompContPag::dbgLancCCorrDrawColumnCell(platform::TDBGrid *grid, QPainter *painter,
                                                 const QRect &rect, int row, int column,
                                                 const QBrush &brush)
{
    drawCheckColumn(grid, painter, rect, row, column, brush);
}

} // namespace fcm52000::screen
