#include "rpc/FatalReport.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <unistd.h>

namespace rpc {

namespace {

constexpr int kMaxFrames = 64;
char g_program[64] = "programa";
QtMessageHandler g_previousHandler = nullptr;
// Room for the handler when a stack overflow is what went wrong.
alignas(16) char g_signalStack[64 * 1024];

struct CrashSignal
{
    int number;
    const char *name;
    const char *meaning;
};

constexpr CrashSignal kCrashSignals[] = {
    {SIGABRT, "SIGABRT", "execução abortada"},
    {SIGSEGV, "SIGSEGV", "acesso inválido à memória"},
    {SIGBUS, "SIGBUS", "erro de barramento"},
    {SIGFPE, "SIGFPE", "erro aritmético"},
    {SIGILL, "SIGILL", "instrução ilegal"},
};

// Only write(2) from here on: the handler may run with the heap or a lock in any state.
void writeText(const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void onCrashSignal(int number)
{
    const CrashSignal *crash = nullptr;
    for (const CrashSignal &candidate : kCrashSignals) {
        if (candidate.number == number)
            crash = &candidate;
    }
    writeText(g_program);
    writeText(": terminado pelo sinal ");
    writeText(crash ? crash->name : "desconhecido");
    writeText(" (");
    writeText(crash ? crash->meaning : "?");
    writeText("). Pilha de chamadas:\n");
    void *frames[kMaxFrames];
    backtrace_symbols_fd(frames, backtrace(frames, kMaxFrames), STDERR_FILENO);
    // The default action is back (SA_RESETHAND): the process ends as the signal meant it to.
    ::raise(number);
}

// A fatal message is written here, whatever handler came before: Qt aborts right after it.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        g_previousHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s: erro fatal: %s\n", g_program,
                 qUtf8Printable(qFormatLogMessage(type, context, text)));
    std::fflush(stderr);
}

[[noreturn]] void onTerminate()
{
    QByteArray reason = "std::terminate sem exceção em curso";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            reason = QByteArray("exceção não tratada: ") + e.what();
        } catch (...) {
            reason = "exceção não tratada de tipo desconhecido";
        }
    }
    std::fprintf(stderr, "%s: %s\n", g_program, reason.constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace

void InstallFatalReport(const char *program)
{
    qstrncpy(g_program, program, sizeof g_program);
    g_previousHandler = qInstallMessageHandler(onMessage);
    std::set_terminate(onTerminate);

    // backtrace() loads its unwinder on first use; do that now, not inside a signal handler.
    void *frames[1];
    backtrace(frames, 1);
    stack_t stack = {};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_handler = onCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
    for (const CrashSignal &crash : kCrashSignals)
        sigaction(crash.number, &action, nullptr);
}

} // namespace rpc
