#include "LayerRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace layers {

namespace {

// Who may include whom: rpc <- platform <- shell <- module; host -> shell; server -> rpc.
const QMap<QString, QSet<QString>> &allowed()
{
    static const QMap<QString, QSet<QString>> arrows = {
        {QStringLiteral("rpc"), {}},
        {QStringLiteral("platform"), {QStringLiteral("rpc")}},
        {QStringLiteral("shell"), {QStringLiteral("platform"), QStringLiteral("rpc")}},
        {QStringLiteral("module"),
         {QStringLiteral("shell"), QStringLiteral("platform"), QStringLiteral("rpc")}},
        {QStringLiteral("host"),
         {QStringLiteral("shell"), QStringLiteral("platform"), QStringLiteral("rpc")}},
        {QStringLiteral("server"), {QStringLiteral("rpc")}},
    };
    return arrows;
}

// The first folder of an include path; empty for a plain file name (the layer's own).
QString targetOf(const QString &path)
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// Which layer an include path points at: a layer's name, or a subfolder of one ("data/..."
// is the module's); empty for the layer's own files and for system or Qt headers.
using Folders = QMap<QString, QString>; // first folder of a path -> its layer

void checkFile(const QString &file, const QString &relative, const QString &layer,
               const Folders &folders, QStringList *out)
{
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*["<]([^">]+)[">])"),
        QRegularExpression::MultilineOption);
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        out->append(QStringLiteral("%1: ilegível").arg(relative));
        return;
    }
    const QString text = QString::fromUtf8(source.readAll());
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QString path = it.next().captured(1);
        const QString first = targetOf(path);
        const QString target = folders.value(first);
        if (first.isEmpty() || target.isEmpty() || target == layer
            || allowed().value(layer).contains(target))
            continue;
        out->append(QStringLiteral("%1: %2 -> %3 (#include \"%4\")")
                        .arg(relative, layer, target, path));
    }
}

} // namespace

QStringList forbiddenIncludes(const QString &root)
{
    QStringList found;
    const QDir base(root);
    Folders folders;
    folders.insert(QStringLiteral("tests"), QStringLiteral("tests"));
    for (auto it = allowed().cbegin(); it != allowed().cend(); ++it) {
        folders.insert(it.key(), it.key());
        const QDir dir(base.filePath(it.key()));
        for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (sub != QLatin1String("build"))
                folders.insert(sub, it.key());
        }
    }
    for (auto it = allowed().cbegin(); it != allowed().cend(); ++it) {
        const QDir dir(base.filePath(it.key()));
        if (!dir.exists())
            continue;
        QDirIterator files(dir.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            checkFile(file, base.relativeFilePath(file), it.key(), folders, &found);
        }
    }
    found.sort();
    return found;
}

} // namespace layers
