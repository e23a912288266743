/*
 * Builds a dialog with a criteria box beside a column of buttons, and routes button clicks,
 * shortcuts and show and close events to virtual handlers that a derived dialog can replace.
 * Confirming and rejecting meet in done(), which runs FormClose before the dialog hides. Options
 * travel from Opcoes to a QSettings group named after screen and operator, and a load brings them
 * back and copies them to the rows of cdsCarregaOpcoes.
 */
#include "TfrmFiltroPadrao.h"

#include "Errors.h"
#include "Session.h"
#include "platform/TClientDataSet.h"
#include "platform/TPanel.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

// Field names shared by the constructor, which declares the fields, and fillLoadedOptions, which
// looks them up; both must use the same text.
const QString kOptionName = QStringLiteral("NMOPCAO");
const QString kOptionValue = QStringLiteral("DSVALOR");

// A settings group name from a code that could hold "/" or other characters with a meaning.
QString groupPart(const QString &code)
{
    // " A/B " becomes "A%2FB", so the slash cannot open another group level; a blank code becomes
    // "_", which keeps the path at its fixed depth.
    const QString trimmed = code.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("_")
                             : QString::fromLatin1(QUrl::toPercentEncoding(trimmed));
}

} // namespace

// Members are initialised in the order the header declares them: panMenu must precede panBotoes,
// panBotoes its buttons, and ppmOpcoes its two actions, because each is passed on as a parent or
// called here.
TfrmFiltroPadrao::TfrmFiltroPadrao(QWidget *parent)
    : QDialog(parent)
    , lblCodTela(new QLabel(this))
    , grbFiltroPadrao(new QGroupBox(this))
    , panMenu(new platform::TPanel(this))
    , panBotoes(new platform::TPanel(panMenu))
    , sbtConfirma(new TButtonFlat(Glyph::Confirm, QStringLiteral("Confirmar"), panBotoes))
    , btfOpcoes(new TButtonFlat(Glyph::Options, QStringLiteral("Opções"), panBotoes))
    , sbtFechar(new TButtonFlat(Glyph::Close, QStringLiteral("Fechar"), panBotoes))
    , ppmOpcoes(new QMenu(this))
    , btfSaveOpc(ppmOpcoes->addAction(QStringLiteral("&Salvar opções")))
    , btfLoadOpc(ppmOpcoes->addAction(QStringLiteral("&Carregar opções")))
    , PopupMenu1(new QMenu(this))
    , cdsCarregaOpcoes(new platform::TClientDataSet(QStringLiteral("cdsCarregaOpcoes"), this))
    , m_buttons(new QVBoxLayout)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *criteria = new QVBoxLayout(grbFiltroPadrao);
    criteria->setSpacing(8);
    buildSidePanel();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(grbFiltroPadrao, 1);
    layout->addWidget(panMenu);

    // Declares the fields; the data set itself is created by the first load, in fillLoadedOptions.
    cdsCarregaOpcoes->AddStringField(kOptionName, 60);
    cdsCarregaOpcoes->AddStringField(kOptionValue, 0); // no limit: lists can be long
}

TfrmFiltroPadrao::~TfrmFiltroPadrao() = default;

void TfrmFiltroPadrao::buildSidePanel()
{
    panMenu->setFrameShape(QFrame::StyledPanel);
    panBotoes->setFrameShape(QFrame::NoFrame);
    sbtConfirma->setToolTip(QStringLiteral("Confirmar (Enter, F10)"));
    sbtFechar->setToolTip(QStringLiteral("Fechar (Esc)"));
    btfOpcoes->setMenu(ppmOpcoes);
    btfOpcoes->setPopupMode(QToolButton::InstantPopup);
    btfSaveOpc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    btfLoadOpc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // Added to the dialog as well as to the menu, so that Ctrl+S and Ctrl+O work while the menu is
    // closed.
    addAction(btfSaveOpc);
    addAction(btfLoadOpc);
    connect(btfSaveOpc, &QAction::triggered, this,
            [this] { RunGuarded([this] { btfSaveOpcClick(btfSaveOpc); }); });
    connect(btfLoadOpc, &QAction::triggered, this,
            [this] { RunGuarded([this] { btfLoadOpcClick(btfLoadOpc); }); });

    // Enter confirms from any criteria control, as F10 does.
    auto *confirm = new QAction(this);
    // Return is the main key and Enter the one on the keypad; Qt treats them as two keys, so both
    // are listed.
    confirm->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                           QKeySequence(Qt::Key_F10)});
    addAction(confirm);
    // Goes through click() so that keys and mouse share the guarded handler connected below.
    connect(confirm, &QAction::triggered, sbtConfirma, [this] {
        if (sbtConfirma->isEnabled())
            sbtConfirma->click();
    });
    connect(sbtConfirma, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { sbtConfirmaClick(sbtConfirma); }); });
    connect(sbtFechar, &QToolButton::clicked, this, &QDialog::reject);

    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->addWidget(sbtConfirma);
    m_buttons->addWidget(btfOpcoes);
    m_buttons->addWidget(sbtFechar);
    panBotoes->setLayout(m_buttons);

    QFont codeFont = lblCodTela->font();
    codeFont.setPointSizeF(codeFont.pointSizeF() * 0.85);
    lblCodTela->setFont(codeFont);
    lblCodTela->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Disabled just for the grey look; the text stays readable by OptionsGroup.
    lblCodTela->setEnabled(false);
    auto *side = new QVBoxLayout(panMenu);
    side->setContentsMargins(2, 4, 2, 4);
    side->addWidget(panBotoes);
    side->addStretch(1);
    side->addWidget(lblCodTela);
}

void TfrmFiltroPadrao::Initialize()
{
    // The flag is set before FormCreate runs, so a second call, even one made from inside
    // FormCreate, returns at once.
    if (m_initialized)
        return;
    m_initialized = true;
    FormCreate();
}

void TfrmFiltroPadrao::AddToolButton(TButtonFlat *button)
{
    // Inserting just before btfOpcoes keeps the order of the calls: adding A and then B gives
    // confirm, A, B, options, close.
    button->setParent(panBotoes);
    m_buttons->insertWidget(m_buttons->indexOf(btfOpcoes), button);
}

QString TfrmFiltroPadrao::OptionsGroup() const
{
    // The label is read at each call, so a dialog has to set its code before saving or loading;
    // with no code the object name stands in.
    const QString screen = lblCodTela->text().isEmpty() ? objectName() : lblCodTela->text();
    return QStringLiteral("filtros/%1/%2").arg(groupPart(screen), groupPart(Operador()));
}

void TfrmFiltroPadrao::FormCreate()
{
}

void TfrmFiltroPadrao::FormActivate()
{
}

void TfrmFiltroPadrao::FormClose()
{
}

void TfrmFiltroPadrao::btfSaveOpcClick(QObject *)
{
    QSettings settings;
    settings.beginGroup(OptionsGroup());
    // An empty key removes what the current group holds. Without this, an option dropped from
    // Opcoes would come back at the next load.
    settings.remove(QString()); // the saved list replaces the former one
    const QStringList names = Opcoes.Names();
    for (const QString &name : names)
        settings.setValue(name, Opcoes.Values(name));
    settings.endGroup();
    // Writes now instead of later, so that status() below can report a failed write to the
    // operator.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        MensErro(QStringLiteral("Não foi possível salvar as opções do filtro."));
}

void TfrmFiltroPadrao::btfLoadOpcClick(QObject *)
{
    QSettings settings;
    settings.beginGroup(OptionsGroup());
    // Options in memory are dropped first; with nothing saved for this screen and operator, the
    // list ends up empty.
    Opcoes.Clear();
    const QStringList names = settings.childKeys();
    for (const QString &name : names)
        Opcoes.SetValue(name, settings.value(name).toString());
    settings.endGroup();
    fillLoadedOptions();
}

void TfrmFiltroPadrao::fillLoadedOptions()
{
    // Created at the first load and reused afterwards; emptying it keeps rows of an earlier load
    // from piling up.
    if (!cdsCarregaOpcoes->Active())
        cdsCarregaOpcoes->CreateDataSet();
    cdsCarregaOpcoes->EmptyDataSet();
    const QStringList names = Opcoes.Names();
    for (const QString &name : names) {
        cdsCarregaOpcoes->Append();
        cdsCarregaOpcoes->FieldByName(kOptionName)->SetAsString(name);
        cdsCarregaOpcoes->FieldByName(kOptionValue)->SetAsString(Opcoes.Values(name));
        cdsCarregaOpcoes->Post();
    }
}

void TfrmFiltroPadrao::sbtConfirmaClick(QObject *)
{
    // accept() leads to done(), so a derived handler that still wants the dialog to close has to
    // call this one or accept() itself.
    accept();
}

void TfrmFiltroPadrao::done(int result)
{
    // Runs while the dialog is still visible and before QDialog stores the new result, so
    // FormClose cannot learn from result() how the dialog was closed.
    RunGuarded([this] { FormClose(); });
    QDialog::done(result);
}

void TfrmFiltroPadrao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; skipping them keeps FormActivate from running again in the middle of the operator's
    // input.
    if (!event->spontaneous())
        RunGuarded([this] { FormActivate(); });
}

} // namespace shell
