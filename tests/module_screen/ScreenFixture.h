#pragma once
// What the screen tests share: a real compserver on a temporary demo database, the shell's
// session logged in against it (lookups on the same SQLite file), a scripted user-interface
// service, options kept in a temporary folder, and helpers to act like an operator.

#include "WidgetTestSupport.h"
#include "ServerProcess.h"
#include "shell/ScriptedUiService.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QAbstractButton;
class QDialog;
class QWidget;

namespace fcm52000::screen { class TfrmCompContPag; }

class ScreenFixture
{
public:
    // Starts the server and logs `operatorCode` in; false with the reason in error().
    bool start(const QString &operatorCode = QStringLiteral("ADMIN"));
    bool login(const QString &operatorCode);
    QString error() const { return m_error; }
    testutil::ServerProcess &server() { return *m_server; }
    // The registration number of a demo supplier, read from the database file.
    QString supplierRegistration(const QString &supplier) const;

    // A fresh screen (the previous one and the filter dialogs are destroyed first), shown and
    // active, as IniProc leaves it.
    fcm52000::screen::TfrmCompContPag *openScreen();
    // A fresh screen on company 01 with a new compensation started; null when anything was
    // said on the way.
    fcm52000::screen::TfrmCompContPag *startEntry();
    // Destroys the screen and the filter dialogs (their globals are emptied).
    static void closeAll();

    // Texts shown while the busy animation or the wait cursor was still up: none may be.
    QStringList shownBehindBusy() const;

    shell::ScriptedUiService ui;

private:
    std::unique_ptr<testutil::ServerProcess> m_server;
    QTemporaryDir m_settings;
    QString m_error;
};

using testutil::showActive;
using testutil::typeText;
// The text of an edit replaced by `typed`, key by key; the focus stays in it.
void retype(QWidget *edit, const QString &typed);
// The same, then the edit left with Tab.
void enterText(QWidget *edit, const QString &typed);
// A date typed as the operator types it, digits only.
QString typedDate(double value);
// On a compensation being entered with its payable boleto chosen: the payable's settlement and
// adjustment types, the account, both dates `date`, the item kind (0 receivable boletos, 1 bank
// debits) and, for receivable boletos, their types, each entered and left with Tab.
void enterTypesAndDates(fcm52000::screen::TfrmCompContPag *s, int kind, double date);
// Runs a check as a handler does: false when it refused (its message was shown).
bool passes(const std::function<void()> &check);

// Opens a modal dialog with `command` as the operator does (the screen's filter button) and
// runs `steps` in it once it is shown and active; a dialog the steps left open is closed. The
// shown dialog's window title; empty when the command showed no dialog.
QString runModal(shell::ScriptedUiService &ui, QAbstractButton *command,
                 const std::function<void(QDialog *)> &steps);
template <class Dialog>
QString runModal(shell::ScriptedUiService &ui, QAbstractButton *command,
                 const std::function<void(Dialog *)> &steps)
{
    return runModal(ui, command,
                    std::function<void(QDialog *)>(
                        [&steps](QDialog *dialog) { steps(static_cast<Dialog *>(dialog)); }));
}

// The company code typed into the band and the band left with Tab.
void enterCompany(fcm52000::screen::TfrmCompContPag *screen, const QString &code);

// The operator's answer in the compensation list filter: the compensation dates set to `from`
// to `to` (days from 30/12/1899), then confirmed.
std::function<int(QDialog *)> confirmListRange(double from, double to);
// The session's processing date.
double sessionToday();
