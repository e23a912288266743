#pragma once
// A process that ends abnormally says why before it goes: a fatal Qt message, an exception
// nobody caught (std::terminate), and the signals of a crash (SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
// SIGILL). The reason goes to standard error, which is the program's log: run.sh and the scripts
// send it to their log files. Both apdesk and compserver install it first thing in main.

namespace rpc {

// Installs the handlers; `program` names the process in the report. Call once, before the
// application object exists, so a failure while Qt starts is reported too.
void InstallFatalReport(const char *program);

} // namespace rpc
