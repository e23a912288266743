#pragma once
// The abort exception and MensErro: an operation that fails shows its text once and unwinds.

#include <QString>
#include <functional>
#include <stdexcept>

namespace shell {

// Ends the running operation silently: its message was already shown.
class EAbort : public std::runtime_error
{
public:
    explicit EAbort(const QString &message = {})
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

// The application server could not be reached or refused a call (transport failure, error
// answer). Its text is Portuguese and shown as is by the handler guard.
class EServerError : public std::runtime_error
{
public:
    explicit EServerError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

// Shows `text` as an error (through the UI service) and throws EAbort. `abort` is always true.
[[noreturn]] void MensErro(const QString &text, bool abort = true);

// Raises EAbort without a message (Delphi's Abort).
[[noreturn]] void Abort();

// Runs a handler that Qt calls: swallows EAbort (its message was shown) and shows any other
// error in the application's error dialog. No exception leaves it. Installed as the platform's
// handler guard at start-up (InstallHandlerGuard).
void RunGuarded(const std::function<void()> &handler);
void InstallHandlerGuard();

} // namespace shell
