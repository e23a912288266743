#pragma once
// The screen module: a library loaded once and kept loaded, entered through IniProc.

#include <QLibrary>
#include <QString>

namespace host {

class ModuleLoader
{
public:
    explicit ModuleLoader(const QString &path);

    // Loads the library on first use and calls its IniProc; errors of the screen propagate.
    // Returns false with a Portuguese text naming the path when the library or its entry
    // cannot be found.
    bool IniProc(QString *error);
    bool IsLoaded() const { return m_iniProc != nullptr; }
    QString Path() const { return m_library.fileName(); }

private:
    using EntryFunction = void (*)();
    bool load(QString *error);

    QLibrary m_library;
    EntryFunction m_iniProc = nullptr;
};

} // namespace host
