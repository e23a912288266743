#pragma once
// Base maintenance screen: tool panel with the commands, page control with the list page and
// the form page, navigator band, main menu with one entry per command, the data source of the
// main record set and the message tables.
//
// Life of a screen: construct (widgets only), then Initialize() — it binds the handlers below
// to the data source and the page control and runs FormCreate(), which a constructor could
// not dispatch to the derived screen. ShowInMdi() puts the screen in a child window of the
// host's MDI area; closing that window runs FormDestroy() (through Finalize()) and destroys
// the screen with it, which QObject::destroyed tells. A derived screen's destructor calls
// Finalize() first, so FormDestroy also runs when the screen is deleted without a close;
// Finalize runs FormDestroy once.
//
// Handlers are virtual: a screen that overrides one replaces the base's and may call it.
// Every click, page change and state change runs inside the shell's handler guard.

#include "TButtonFlat.h"
#include "TMessages.h"
#include "TPageControl.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QVBoxLayout;

namespace platform {
class TClientDataSet;
class TDataSource;
class TDBGrid;
class TDBNavigator;
class TDBText;
class TPanel;
} // namespace platform

namespace shell {

class TfrmPadrao : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmPadrao(QWidget *parent = nullptr);
    ~TfrmPadrao() override;

    void Initialize();
    void Finalize();
    // Shows the screen in the host's MDI area (a child window made on the first call), raised
    // and active; without an MDI area (tests) as a window of its own.
    void ShowInMdi(bool maximised);
    QMdiSubWindow *SubWindow() const { return m_subWindow; }

    // A command is a button and its menu entry; both always have the same enabled state.
    void SetCommandEnabled(QAction *entry, bool enabled);
    void LinkCommand(TButtonFlat *button, QAction *entry);
    // The screen's own tool buttons go after the base's commands, before sbtImprimir.
    void AddToolButton(TButtonFlat *button);
    // Bands (such as a company band) go between the tool panel and the page control, and
    // first in the tab order (set when Initialize has run FormCreate).
    void AddBand(QWidget *band);
    platform::TClientDataSet *MainDataSet() const;

    virtual void FormCreate();
    virtual void FormDestroy();
    // Asked before the screen closes; the base asks "Canc" while the main record set is
    // being edited and cancels the edit on yes.
    virtual bool FormCloseQuery();
    virtual void dtsPadraoStateChange(QObject *sender);
    virtual void pgcPadraoChange(QObject *sender);
    virtual void sbtIncluirClick(QObject *sender);
    virtual void sbtAlterarClick(QObject *sender);
    virtual void sbtExcluirClick(QObject *sender);
    virtual void sbtProcurarClick(QObject *sender);
    virtual void sbtVerificarClick(QObject *sender);
    virtual void sbtConfirmarClick(QObject *sender);
    virtual void sbtCancelarClick(QObject *sender);
    virtual void sbtImprimirClick(QObject *sender);
    virtual void sbtAjudaClick(QObject *sender);
    virtual void sbtFecharClick(QObject *sender);

    // Tool panel.
    platform::TPanel *panMenu;
    QLabel *lblCodTela;
    TButtonFlat *sbtIncluir;
    TButtonFlat *sbtAlterar;
    TButtonFlat *sbtExcluir;
    TButtonFlat *sbtProcurar;
    TButtonFlat *sbtVerificar;
    TButtonFlat *sbtConfirmar;
    TButtonFlat *sbtCancelar;
    TButtonFlat *sbtImprimir;
    TButtonFlat *sbtAjuda;
    TButtonFlat *sbtFechar;

    // Pages.
    TPageControl *pgcPadrao;
    QWidget *tshFolhaDados;
    QScrollArea *scbFolhaDados;
    platform::TPanel *panDbgPadrao;
    platform::TDBGrid *dbgPadrao;
    QWidget *tshFormulario;
    platform::TPanel *panFormulario;
    QScrollArea *scbFormulario; // its widget (with a vertical layout) holds the form

    // Navigator band.
    platform::TPanel *panNavigator;
    platform::TDBText *dbtNome;
    platform::TDBNavigator *dbnPadrao;

    // Menus.
    QMenuBar *mnuMenu;
    QMenu *mnuOperacao;
    QAction *mnuListagem;
    QAction *mnuConfigImpressora;
    QAction *mnuAjuda;
    QAction *mnuFechar;
    QMenu *mnuManutencao;
    QAction *mnuIncluir;
    QAction *mnuAlterar;
    QAction *mnuExcluir;
    QAction *mnuProcurar;
    QAction *mnuVerificar;
    QAction *mnuConfirmar;
    QAction *mnuCancelar;
    QAction *mnuPrimeiro;
    QAction *mnuAnterior;
    QAction *mnuProximo;
    QAction *mnuUltimo;

    platform::TDataSource *dtsPadrao;
    QObject *prdImprimir;   // printing is not offered by the base screen
    QObject *psdConfigurar;
    TMessages msgPadrao;
    TMessages msgMensagensPadroes;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolPanel();
    void buildPages();
    void buildNavigator();
    void buildMenus();
    TButtonFlat *addCommand(Glyph glyph, const QString &hint, const QString &name,
                            void (TfrmPadrao::*handler)(QObject *));
    QAction *addEntry(QMenu *menu, const QString &text, const QString &name,
                      const QList<QKeySequence> &keys = {});
    void linkEntry(QAction *entry, TButtonFlat *button);
    void moveMainDataSet(void (platform::TClientDataSet::*move)());
    void putBandsFirstInTabOrder();

    QVBoxLayout *m_body;
    QHBoxLayout *m_tools;
    QWidget *m_extrasAt;  // the separator before sbtImprimir
    QList<QPointer<QWidget>> m_bands;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_initialized = false;
    bool m_finalized = false;
};

} // namespace shell
