// apdesk: the desktop application of accounts payable. Logs the operator in against the
// application server, then hosts the screens of the modules in its MDI area.

#include "HostOptions.h"
#include "LoginDialog.h"
#include "MainWindow.h"
#include "WorkingBranch.h"

#include "shell/Errors.h"
#include "shell/QtUiService.h"
#include "shell/ServerLogin.h"
#include "shell/Session.h"

#include "rpc/FatalReport.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitRefused = 1;

void setUpSession(const host::HostOptions &options)
{
    shell::Session session = shell::CurrentSession();
    session.serverHost = options.serverHost;
    session.serverPort = options.serverPort;
    session.serverTls = options.serverTls;
    session.databaseDriver = options.databaseDriver;
    session.databaseName = options.databaseName;
    session.databaseHost = options.databaseHost;
    session.databasePort = options.databasePort;
    session.databaseUser = options.databaseUser;
    session.databasePassword = options.databasePassword;
    shell::SetSession(session);
}

// Unattended runs read the password from the environment; a refusal ends the program.
bool loginUnattended(const host::HostOptions &options, QString *error)
{
    if (options.user.isEmpty() || !qEnvironmentVariableIsSet(qPrintable(options.passwordEnv))) {
        *error = QStringLiteral("Com --password-env informe --user e defina a variável %1.")
                     .arg(options.passwordEnv);
        return false;
    }
    *error = shell::ServerLogin(options.serverHost, options.serverPort, options.user,
                                qEnvironmentVariable(qPrintable(options.passwordEnv)));
    return error->isEmpty();
}

bool login(const host::HostOptions &options, QString *error)
{
    if (!options.passwordEnv.isEmpty())
        return loginUnattended(options, error);
    host::LoginDialog dialog(options.serverHost, options.serverPort, options.user);
    if (dialog.exec() == QDialog::Accepted)
        return true;
    *error = dialog.FailedTries() > 0 ? dialog.ErrorText() : QString();
    return false;
}

bool chooseBranch(const host::HostOptions &options, QString *error)
{
    const QString branch = host::WorkingBranch(shell::Operador(), options.branch, error);
    if (branch.isEmpty())
        return false;
    shell::Session session = shell::CurrentSession();
    session.branch = branch;
    shell::SetSession(session);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    rpc::InstallFatalReport("apdesk");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Compensacao"));
    QApplication::setApplicationName(QStringLiteral("apdesk"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    static shell::QtUiService ui;
    shell::SetUi(&ui);
    shell::InstallHandlerGuard();

    QTextStream err(stderr);
    host::HostOptions options;
    QString error;
    if (!host::ParseHostOptions(QApplication::arguments(), &options, &error)) {
        err << error << '\n';
        return kExitUsage;
    }
    setUpSession(options);
    if (!login(options, &error)) {
        if (!error.isEmpty())
            err << error << '\n';
        return kExitRefused;
    }
    if (!chooseBranch(options, &error)) {
        err << error << '\n';
        ui.ShowError(error);
        return kExitRefused;
    }

    host::MainWindow window(options.modulePath);
    // Without a window manager "maximised" means nothing: start with the whole screen.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    // Without a window manager nobody activates the window, and Qt moves no focus (nor tells
    // the screens about it) in an inactive one.
    window.raise();
    window.activateWindow();
    if (!options.openScreen.isEmpty())
        QTimer::singleShot(0, &window, &host::MainWindow::OpenCompensacao);
    return app.exec();
}
