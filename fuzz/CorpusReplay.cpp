// Feeds every saved input under a corpus folder to its entry point: corpus/<target>/<file>.
// The inputs that once found faults run with the regular build in every test run.

#include "FuzzTargets.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "uso: fuzz_corpus_replay PASTA\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    int files = 0;
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const fuzz::Target target = fuzz::targetNamed(name.toStdString());
        if (!target) {
            err << "alvo desconhecido: " << name << '\n';
            return 2;
        }
        QDirIterator it(root.filePath(name), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) {
                err << "não foi possível ler " << file.fileName() << '\n';
                return 1;
            }
            const QByteArray bytes = file.readAll();
            target(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                   std::size_t(bytes.size()));
            ++files;
        }
    }
    QTextStream(stdout) << files << " entradas\n";
    return files > 0 ? 0 : 1;
}
