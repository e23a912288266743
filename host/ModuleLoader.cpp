#include "ModuleLoader.h"

namespace host {

ModuleLoader::ModuleLoader(const QString &path)
    : m_library(path)
{
    // Resolve every symbol at load time, so a broken module fails here and not mid-screen.
    m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

bool ModuleLoader::IniProc(QString *error)
{
    if (!m_iniProc && !load(error))
        return false;
    m_iniProc();
    return true;
}

bool ModuleLoader::load(QString *error)
{
    if (!m_library.load()) {
        *error = QStringLiteral("Não foi possível carregar o módulo \"%1\":\n%2")
                     .arg(m_library.fileName(), m_library.errorString());
        return false;
    }
    m_iniProc = reinterpret_cast<EntryFunction>(m_library.resolve("IniProc"));
    if (!m_iniProc) {
        *error = QStringLiteral("O módulo \"%1\" não exporta a entrada IniProc.")
                     .arg(m_library.fileName());
        return false;
    }
    return true;
}

} // namespace host
