#pragma once
// Asks the operator's code and password and logs in against the application server; the
// server's refusal is shown inside the dialog. Three tries.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace host {

class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxTries = 3;

    LoginDialog(const QString &serverHost, int serverPort, const QString &operatorCode,
                QWidget *parent = nullptr);

    QString ErrorText() const;   // the text shown after the latest failed try
    int FailedTries() const { return m_failedTries; }

private:
    void tryLogin();
    void showError(const QString &text);

    QString m_serverHost;
    int m_serverPort = 0;
    int m_failedTries = 0;
    QLineEdit *m_edtOperador = nullptr;
    QLineEdit *m_edtSenha = nullptr;
    QLabel *m_lblErro = nullptr;
    QPushButton *m_btnEntrar = nullptr;
};

} // namespace host
