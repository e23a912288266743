#pragma once
// Cli_fcm52000: the screen "Compensação de Contas a Pagar" (FCM52000) and the module's
// entries. The screen lists the compensations of one company, shows one of them with its
// payable boletos and offset items, and is where a new compensation is entered.

#include "package/Exports.h"
#include "shell/TfrmPadrao.h"

#include <QImage>
#include <QString>
#include <QVariantList>

#include <vector>

class QAction;
class QLabel;

namespace platform {
class TDBDateEdit;
class TDBEdit;
class TDBRadioGroup;
class TField;
class TMaskEdit;
class TNotebook;
} // namespace platform

namespace fcm52000::data {
class Money;
struct SumCandidate;
struct SumSuggestion;
} // namespace fcm52000::data

namespace shell {
class TADOIBQuery;
class TBtnPesquisa;
class TDBDateEditPlus;
class TNetConnection;
} // namespace shell

namespace fcm52000::screen {

enum class CheckPicture;

// The four type entries of a compensation, in the order of their table.
enum class TypeKind { BaixaPag, BaixaRec, AjustePag, AjusteRec };

// The screen's controls, record sets, lookup queries and connection. The screen inherits them
// privately: only its own code reaches them (and the screen tests, through their access).
struct TfrmCompContPagComponents
{
    // Tool panel.
    shell::TButtonFlat *sbtFiltro = nullptr;
    QLabel *imgUncheck = nullptr;
    QLabel *imgCheck = nullptr;
    QLabel *imgCheckGrayed = nullptr;
    QAction *N1 = nullptr;
    QAction *mnuFiltro = nullptr;
    QAction *mnuSugerir = nullptr;

    // Company band.
    platform::TPanel *panEmpresa = nullptr;
    QLabel *lblEmpresa = nullptr;
    shell::TBtnPesquisa *btpEmpresa = nullptr;
    platform::TMaskEdit *edtNmEmpresa = nullptr;

    // Form page: supplier, operator and entry date.
    platform::TPanel *panEmprForn = nullptr;
    QLabel *lblForn = nullptr;
    platform::TDBEdit *dbeInsJurForn = nullptr;
    shell::TBtnPesquisa *btpForneced = nullptr;
    platform::TDBEdit *dbeRazSocForn = nullptr;
    QLabel *lblOperador = nullptr;
    QLabel *lblDtLanc = nullptr;
    platform::TDBEdit *dbeCdOperInc = nullptr;
    platform::TDBEdit *dbeNmOperInc = nullptr;
    platform::TDBEdit *dbeDtLancComp = nullptr;

    // Form page: payable boletos.
    platform::TPanel *panDocumento = nullptr;
    platform::TDBGrid *dbgContaPag = nullptr;

    // Form page: settlement band.
    platform::TPanel *panBaixa = nullptr;
    QLabel *lblTpAjusPag = nullptr;
    QLabel *lblTpBaixaPag = nullptr;
    QLabel *lblContCorr = nullptr;
    QLabel *lblDtBaixa = nullptr;
    QLabel *lblDtComp = nullptr;
    platform::TDBEdit *dbeCdTpAjP = nullptr;
    shell::TBtnPesquisa *btpAjusPag = nullptr;
    platform::TDBEdit *dbeDsTpAjP = nullptr;
    platform::TDBEdit *dbeCdTpBxP = nullptr;
    shell::TBtnPesquisa *btpTpBaixaPag = nullptr;
    platform::TDBEdit *dbeDsTpBxP = nullptr;
    platform::TDBEdit *dbeCdReduCont = nullptr;
    shell::TBtnPesquisa *btpContCorr = nullptr;
    platform::TDBEdit *dbeCdBanco = nullptr;
    platform::TDBEdit *dbeCdAgen = nullptr;
    platform::TDBEdit *dbeCdContCorr = nullptr;
    shell::TDBDateEditPlus *dbeDtBaixa = nullptr;
    shell::TDBDateEditPlus *dbeDtComp = nullptr;
    platform::TDBRadioGroup *dbrItensComp = nullptr;

    // Form page: offset items.
    platform::TPanel *panItens = nullptr;
    platform::TNotebook *ntbItens = nullptr;
    platform::TPanel *panTpRec = nullptr;
    QLabel *lblTpBaixaRec = nullptr;
    platform::TDBEdit *dbeCdTpBxR = nullptr;
    shell::TBtnPesquisa *btpTpBaixaRec = nullptr;
    platform::TDBEdit *dbeDsTpBxR = nullptr;
    QLabel *lblTpAjusRec = nullptr;
    platform::TDBEdit *dbeCdTpAjR = nullptr;
    shell::TBtnPesquisa *btpAjusRec = nullptr;
    platform::TDBEdit *dbeDsTpAjR = nullptr;
    platform::TDBGrid *dbgConta = nullptr;
    platform::TDBGrid *dbgLancCCorr = nullptr;

    // Form page: total.
    platform::TPanel *panValorComp = nullptr;
    QLabel *lblVrTotComp = nullptr;
    platform::TDBEdit *dbeVrTotComp = nullptr;

    // Record sets and their data sources.
    platform::TClientDataSet *cdsCompensacao = nullptr;
    platform::TClientDataSet *cdsBoletosPag = nullptr;
    platform::TClientDataSet *cdsBolPag = nullptr;
    platform::TClientDataSet *cdsBoletosRec = nullptr;
    platform::TClientDataSet *cdsBoletosMarcados = nullptr;
    platform::TClientDataSet *cdsDebitos = nullptr;
    platform::TClientDataSet *cdsLancMarcados = nullptr;
    platform::TClientDataSet *cdsAjBolPag = nullptr;
    platform::TClientDataSet *cdsPossuiAjuste = nullptr;
    platform::TClientDataSet *cdsNovaComp = nullptr;
    platform::TDataSource *dtsBoletosPag = nullptr;
    platform::TDataSource *dtsBoletosRec = nullptr;
    platform::TDataSource *dtsDebitos = nullptr;

    // Lookup queries.
    shell::TADOIBQuery *qryEmpresa = nullptr;
    shell::TADOIBQuery *qryFornecedor = nullptr;
    shell::TADOIBQuery *qryContCorr = nullptr;
    shell::TADOIBQuery *qryTipoBaixaPag = nullptr;
    shell::TADOIBQuery *qryTipoBaixaRec = nullptr;
    shell::TADOIBQuery *qryTpAjusPag = nullptr;
    shell::TADOIBQuery *qryTpAjusRec = nullptr;
    platform::TDataSource *dtsEmpresa = nullptr;
    platform::TDataSource *dtsFornecedor = nullptr;
    platform::TDataSource *dtsContCorr = nullptr;
    platform::TDataSource *dtsTipoBaixaPag = nullptr;
    platform::TDataSource *dtsTipoBaixaRec = nullptr;
    platform::TDataSource *dtsTpAjusPag = nullptr;
    platform::TDataSource *dtsTpAjusRec = nullptr;

    // The screen's only connection to the application server.
    shell::TNetConnection *netCompContPag = nullptr;
};

class TfrmCompContPag : public shell::TfrmPadrao, private TfrmCompContPagComponents
{
    Q_OBJECT
public:
    explicit TfrmCompContPag(QWidget *parent = nullptr);
    ~TfrmCompContPag() override;

    // The company code: the module's entry puts the operator there.
    platform::TMaskEdit *edtCdEmpresa = nullptr;

private:
    friend struct TfrmCompContPagTestAccess;

    // The screen (Cli_fcm52000.cpp): creation, modes and the list's commands. Modes: pages
    // and commands (`active` false while the company is being chosen), and the entry fields
    // (`entering` true while a new compensation is entered).
    void FormCreate() override;
    void FormDestroy() override;
    void netCompContPagBeforeConnect(shell::TNetConnection *connection);
    void HabilitaPaginasBotoes(bool active);
    void HabilitaDesabilitaCampos(bool entering);
    void dtsPadraoStateChange(QObject *sender) override;
    void pgcPadraoChange(QObject *sender) override;
    void sbtIncluirClick(QObject *sender) override;
    void sbtCancelarClick(QObject *sender) override;
    void sbtProcurarClick(QObject *sender) override;
    void sbtFiltroClick(QObject *sender);
    bool Editing() const;
    void bindEvents();
    void bindGridEvents();
    // Whether the grid's column shows the marking flag.
    static bool IsCheckColumn(const platform::TDBGrid *grid, int column);
    // The picture a check-box cell shows, which is also what it reports as its state.
    CheckPicture checkPictureOf(const platform::TDBGrid *grid, int row, int column) const;
    // Draws the check-box column of any of the three item grids.
    void drawCheckColumn(platform::TDBGrid *grid, QPainter *painter, const QRect &rect,
                         int row, int column, const QBrush &brush);
    // Delete never removes a row from an item grid.
    static void swallowDelete(int &key);
    QString msg(const QString &key) const;
    // The text of a field of the current compensation.
    QString compText(const char *name) const;
    bool listPageActive() const;
    bool pageSwitching() const;

    // Building the controls (TfrmCompContPagLayout.cpp).
    void createData();
    void buildCompanyBand();
    void buildToolExtras();
    void buildFormPage();
    QWidget *buildPanEmprForn();
    QWidget *buildPanDocumento();
    QWidget *buildPanBaixa();
    QWidget *buildPanItens();
    QWidget *buildPanTpRec();
    QWidget *buildPanValorComp();
    // Captions made the buddies of their controls; the names of the controls without one.
    void nameControls();
    void setUpItemGrid(platform::TDBGrid *grid, platform::TDataSource *source,
                       const QStringList &fields);
    void setUpListGrid();

    // Company band and the list (TfrmCompContPagCompany.cpp).
    void panEmpresaEnter(QObject *sender);
    void panEmpresaExit(QObject *sender);
    void edtCdEmpresaChange(QObject *sender);
    void btpEmpresaClick(QObject *sender);
    void Vd_Empresa(bool report);
    void GetCompensacao(bool relocate, const QString &number);
    void GetContaItensCompensacao();
    void cdsCompensacaoAfterScroll(platform::TClientDataSet *dataSet);
    void AplicaMask();
    // The list filter for the company typed, in mode `modo`, on the list and the connection.
    void runListFilter(const QString &modo);

    // Header entry (TfrmCompContPagHeader.cpp): a new compensation's defaults, supplier, bank
    // account and dates. The checks report an empty entry only when asked (the confirm asks,
    // leaving an edit does not); each failure shows its message, puts the focus on its
    // control and ends the running operation.
    void cdsCompensacaoNewRecord(platform::TClientDataSet *dataSet);
    void cdsCompensacaoAfterInsert(platform::TClientDataSet *dataSet);
    void dbeInsJurFornEnter(QObject *sender);
    void dbeInsJurFornChange(QObject *sender);
    void dbeInsJurFornExit(QObject *sender);
    void btpFornecedClick(QObject *sender);
    void panEmprFornExit(QObject *sender);
    void dbeCdReduContChange(QObject *sender);
    void dbeCdReduContExit(QObject *sender);
    void btpContCorrClick(QObject *sender);
    void dbeDtCompChange(QObject *sender);
    void dbeDtCompExit(QObject *sender);
    void dbeDtBaixaChange(QObject *sender);
    void dbeDtBaixaExit(QObject *sender);
    void Vd_Fornecedor(bool reportEmpty);
    void Vd_ContCorr(bool reportEmpty);
    void Vd_Documento();
    void Vd_DtCompensacao();
    void Vd_DtBaixa();
    // The selected payable boleto, and the current receivable boleto, entered on or before
    // both dates.
    void Vd_DataEntrPag();
    void Vd_DataEntrRec();
    // The two dates are locked while receivable boletos are marked.
    void HabDesabAltDatas();

    platform::TField *compField(const char *name) const;
    // Puts the focus on `control`, shows the message of `key` and ends the operation.
    [[noreturn]] void Refuse(QWidget *control, const QString &key) const;
    void bindHeaderEvents();
    void clearSupplier();
    void copySupplier(); // from the current row of qryFornecedor
    void applySupplierMask();
    void clearAccount();
    void clearAccountDetails(); // all but the typed code
    void copyAccount(); // from the current row of qryContCorr
    // A branch or account number field takes its bank's pattern as its mask, or none.
    static void ApplyBankPattern(platform::TField *field, const QString &pattern);
    void openContCorr(const QVariant &code); // null: every account of the company
    void datesChanged();
    void checkEntryDate(double entry) const;

    // Settlement and adjustment types, payable and receivable (TfrmCompContPagTypes.cpp): the
    // check of each entry, and the server's checks that the adjustment type is not
    // registered yet for the payable boleto, respectively for any marked receivable boleto
    // (that one lists them in its own dialog and ends the operation silently).
    void Vd_TipoBaixaPag(bool reportEmpty);
    void Vd_TipoBaixaRec(bool reportEmpty);
    void Vd_TipoAjustePag(bool reportEmpty);
    void Vd_TipoAjusteRec(bool reportEmpty);
    void Vd_Tipo(TypeKind kind, bool reportEmpty);
    void Vd_AjusteBolPag();
    void Vd_AjusteBolRec();
    // What the two adjustment code edits enter for a typed character.
    static QChar UpperCaseLetter(QChar key);

    // The four entries are driven by their table.
    void bindTypeEvents();
    void openType(TypeKind kind, const QString &code); // empty: the whole pick list
    void copyType(TypeKind kind); // from the current row of the entry's query
    [[noreturn]] void refuseType(TypeKind kind, const char *messageKey);
    void typePick(TypeKind kind);
    void typeCodeChange(TypeKind kind);

    // Payable boletos (TfrmCompContPagPayables.cpp). `keepPosition` returns to the row that
    // was current. Selecting toggles the current boleto: one at most, its copy in cdsBolPag
    // and its key in the compensation; after a load the boleto of cdsBolPag is selected
    // again when it came back, else none. The total to offset: above zero and not above the
    // selected boleto's net value, both rounded to cents; offsetting all of it also checks
    // the boleto's entry date.
    void getBoletosPag(bool keepPosition);
    void SelecionaBolPag();
    void VerificaBolPagMarcado();
    void Vd_ValorCompensacao();
    void cdsBoletosPagAfterOpen(platform::TClientDataSet *dataSet);
    void dbgContaPagDrawColumnCell(platform::TDBGrid *grid, QPainter *painter,
                                   const QRect &rect, int row, int column,
                                   const QBrush &brush);
    void dbgContaPagKeyDown(platform::TDBGrid *grid, int &key, Qt::KeyboardModifiers mods);
    void dbgContaPagCellClick(platform::TDBGrid *grid, int column);
    void dbgContaPagEnter(QObject *sender);
    void dbgContaPagExit(QObject *sender);

    // Offset items (TfrmCompContPagItems.cpp): receivable boletos (notebook page 0) and bank
    // debits (page 1). Loading through the kind's filter dialog keeps the marks; toggling
    // keeps the total to offset. The search command follows whether the offered list of the
    // page shown has rows; the filter command while editing shows the dialog of the page's
    // kind.
    void getBoletosRec(bool keepPosition);
    void getLancDeb(bool keepPosition);
    void MarcaDesmarcaBolRec();
    void MarcaDesmarcaDeb();
    void MarcaDesmarcaTodosBolRec(bool mark);
    void MarcaDesmarcaTodosDeb(bool mark);
    void VerificaBolJaMarcado();
    void VerificaLancJaMarcado();
    void HabilitaProcuraItens();
    void FiltraItens();
    void cdsBoletosRecAfterOpen(platform::TClientDataSet *dataSet);
    void cdsDebitosAfterOpen(platform::TClientDataSet *dataSet);
    void dbgContaDrawColumnCell(platform::TDBGrid *grid, QPainter *painter, const QRect &rect,
                                int row, int column, const QBrush &brush);
    void dbgLancCCorrDrawColumnCell(platform::TDBGrid *grid, QPainter *painter,
                                    const QRect &rect, int row, int column,
                                    const QBrush &brush);
    void dbgContaKeyDown(platform::TDBGrid *grid, int &key, Qt::KeyboardModifiers mods);
    void dbgLancCCorrKeyDown(platform::TDBGrid *grid, int &key, Qt::KeyboardModifiers mods);
    void dbgContaCellClick(platform::TDBGrid *grid, int column);
    void dbgLancCCorrCellClick(platform::TDBGrid *grid, int column);
    void dbgContaTitleClick(platform::TDBGrid *grid, int column);
    void dbgLancCCorrTitleClick(platform::TDBGrid *grid, int column);
    void dbrItensCompChange(QObject *sender);
    void ntbItensPageChanged(QObject *sender);
    void ntbItensEnter(QObject *sender);
    void ntbItensExit(QObject *sender);

    // One body for both kinds, driven by the kind's descriptor.
    struct OffsetKind;
    OffsetKind offsetKind(int page) const;
    OffsetKind shownKind() const;
    void runItemFilter(const OffsetKind &kind, const QString &modo);
    void getItens(const OffsetKind &kind, bool keepPosition);
    QVariantList itemKey(const OffsetKind &kind) const; // of the current offered row
    void VerificaItemJaMarcado(const OffsetKind &kind);
    void MarcaDesmarcaItem(const OffsetKind &kind);
    void MarcaDesmarcaTodos(const OffsetKind &kind, bool mark);
    // One row marked or unmarked, its kept copy added or removed; `total` moves by the copy's
    // value.
    void toggleItem(const OffsetKind &kind, data::Money &total);
    void setItemMark(const OffsetKind &kind, bool mark, data::Money &total);
    void walkToggling(const OffsetKind &kind, bool mark, data::Money &total);
    // The latest entry date a receivable boleto may have to be marked: neither date before it.
    double latestEntryDate() const;
    void askMarkAll(const OffsetKind &kind);
    void itemKeyDown(const OffsetKind &kind, int &key, Qt::KeyboardModifiers mods);
    void itemCellClick(const OffsetKind &kind, int column);
    void itemTitleClick(const OffsetKind &kind, int column);

    // Checking, generating and deleting (TfrmCompContPagGeneration.cpp): the current
    // compensation copied into cdsNovaComp, the one-row packet both server calls take.
    void sbtVerificarClick(QObject *sender) override;
    void sbtConfirmarClick(QObject *sender) override;
    void sbtExcluirClick(QObject *sender) override;
    void CopiaNovaComp();

    // The checks of the compensation being entered, in the order the confirm runs them; the
    // first failure ends the confirm with nothing sent.
    void checkCompensation();

    // "Sugerir Itens" (TfrmCompContPagSuggestion.cpp): marks the offered items of the page
    // shown that settle what is left of the selected payable boleto's net value exactly, or,
    // when the operator agrees, those that come closest below it. Enabled while entering,
    // with a payable boleto selected and the focus in the items area.
    void mnuSugerirClick(QObject *sender);
    void HabilitaSugestao();
    void buildSuggestion();
    data::Money suggestionTarget() const;
    // The unmarked rows of the page shown that marking by hand would accept, with their rows.
    std::vector<data::SumCandidate> suggestionCandidates(const OffsetKind &kind,
                                                         std::vector<int> &rows) const;
    data::SumSuggestion searchItems(std::vector<data::SumCandidate> candidates,
                                    data::Money target);
    bool confirmCloseBelow(const data::SumSuggestion &found, data::Money target);
    void markSuggested(const OffsetKind &kind, const std::vector<int> &rows);

    QImage m_pictures[3]; // unchecked, checked, greyed
    bool m_bandPassedThrough = false;
};

// The screen while it exists; boIdCriado tells that it was created.
FCM_EXPORT TfrmCompContPag *frmCompContPag;
FCM_EXPORT bool boIdCriado;

} // namespace fcm52000::screen

// Creates the screen on first use (or again after it was closed) and shows it maximised.
FCM_EXPORT void CriaCompContPag();
// The module's entry, called by the shell.
FCM_EXPORT void IniProc();
