#pragma once
// Text as the lookup dialogs compare it: without case and without accents, so "sao" finds
// "São" and "ACAO" finds "ação".

#include <QString>

namespace shell {

QString FoldForSearch(const QString &text);

} // namespace shell
