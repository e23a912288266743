// A process that fails the way it is told to, with the fatal report installed as apdesk and
// compserver install it: for the paths no outside action can reach in those programs.

#include "rpc/FatalReport.h"

#include <QCoreApplication>
#include <cstring>
#include <stdexcept>

int main(int argc, char *argv[])
{
    rpc::InstallFatalReport("sonda");
    QCoreApplication app(argc, argv);
    const char *how = argc > 1 ? argv[1] : "";
    if (std::strcmp(how, "exception") == 0)
        throw std::runtime_error("cadastro corrompido");
    if (std::strcmp(how, "fatal") == 0)
        qFatal("estado impossível: %d", 42);
    return 0;
}
