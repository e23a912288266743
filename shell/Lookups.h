#pragma once
// Lookup dialogs over open record sets: single choice, multiple choice (as a list string, see
// ListString.h) and search. They ask the user-interface service.

#include <QString>

namespace platform {
class TClientDataSet;
class TDataSource;
} // namespace platform

namespace shell {

// Single choice over the data source's record set. `titleAndEmpty` is "title|empty-list
// text". `pickSingleRow` true takes a lone row without asking; `reportEmpty` true shows the
// empty-list text when there is no row. True when a row was chosen; the record set is then
// positioned on it.
bool Pesquisar(platform::TDataSource *source, const QString &titleAndEmpty,
               bool pickSingleRow = false, bool reportEmpty = true);

// Multiple choice of `keyField` values. `list` holds the list string of the keys chosen
// before and receives the new choice; a cancel leaves it unchanged. True when chosen.
// `callerFlag` (always false) is kept for the callers' shape and has no effect.
bool PesquisaLista(platform::TDataSource *source, const QString &keyField,
                   const QString &titleAndEmpty, QString &list, bool callerFlag = false);
// The same with a title only: an empty list shows the standard empty-list text.
bool PesquisaListaMsg(platform::TDataSource *source, const QString &keyField,
                      const QString &title, QString &list, bool callerFlag = false);

// Search dialog that positions `data` on the row found; false when cancelled or not found.
bool Procura(platform::TClientDataSet *data);

} // namespace shell
