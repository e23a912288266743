#pragma once
// Base filter dialog: the criteria group box that the dialog fills, a side panel with the
// confirm button, "Desfazer"-like buttons the dialog adds, the options menu and a close
// button, and the option list that "Salvar opções" / "Carregar opções" keep per dialog and per
// operator. Closing only hides the dialog; showing it runs FormActivate.
//
// Create, then call Initialize() (it runs FormCreate, which a constructor could not dispatch
// to the derived dialog). Handlers are public so the filter's entry function can run
// FormActivate and sbtConfirmaClick without showing the dialog.

#include "TButtonFlat.h"
#include "TMessages.h"
#include "TOptionList.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace platform { class TClientDataSet; class TPanel; }

namespace shell {

class TfrmFiltroPadrao : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFiltroPadrao(QWidget *parent = nullptr);
    ~TfrmFiltroPadrao() override;

    void Initialize();
    // Puts a button of the dialog in the side panel, after the confirm button.
    void AddToolButton(TButtonFlat *button);
    // Settings group of the saved options: "filtros/<screen code>/<operator code>".
    QString OptionsGroup() const;

    virtual void FormCreate();
    virtual void FormActivate();
    virtual void FormClose();
    virtual void btfSaveOpcClick(QObject *sender);
    virtual void btfLoadOpcClick(QObject *sender);
    virtual void sbtConfirmaClick(QObject *sender);

    QLabel *lblCodTela;
    QGroupBox *grbFiltroPadrao;
    platform::TPanel *panMenu;
    platform::TPanel *panBotoes;
    TButtonFlat *sbtConfirma;
    TButtonFlat *btfOpcoes;
    TButtonFlat *sbtFechar;
    QMenu *ppmOpcoes;
    QAction *btfSaveOpc;
    QAction *btfLoadOpc;
    QMenu *PopupMenu1;
    platform::TClientDataSet *cdsCarregaOpcoes;
    TMessages msgPadrao;
    TOptionList Opcoes;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildSidePanel();
    void fillLoadedOptions();

    QVBoxLayout *m_buttons;
    bool m_initialized = false;
};

} // namespace shell
