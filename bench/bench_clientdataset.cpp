// Loads a 100,000-row packet shaped like the offered receivable boletos into a record set
// (median of several loads after a warm-up, each checked for its row count) and looks rows up
// by their two-field key, beside a plain scan. Prints times and memory beside their goals.
//
//   bench_clientdataset [rows] [runs]

#include "BenchSupport.h"

#include "platform/TClientDataSet.h"
#include "rpc/Packet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <cstdio>

using namespace bench;
using namespace platform;
using rpc::FieldKind;

namespace {

// The 23 fields of the receivable boleto list.
const QList<rpc::FieldDef> kFields{
    {"DTVENBOLREC", FieldKind::DateTime, 0},  {"DOCUMENTO", FieldKind::String, 26},
    {"NRINSJURCLIE", FieldKind::String, 20},  {"NMRAZSOCCLIE", FieldKind::String, 50},
    {"NRSEQVENREC", FieldKind::String, 2},    {"NRPARCELAREC", FieldKind::String, 2},
    {"NMTPBAIXAREC", FieldKind::String, 50},  {"VRFINALBREC", FieldKind::Float, 0},
    {"VRITEMCOMPPAG", FieldKind::Float, 0},   {"IDMARCADO", FieldKind::String, 1},
    {"CDFILIBOLREC", FieldKind::String, 4},   {"NRLANBOLREC", FieldKind::String, 10},
    {"CDTPBAIXAREC", FieldKind::String, 2},   {"IDTPIJURCLIE", FieldKind::String, 1},
    {"CDCLIENTE", FieldKind::String, 21},     {"CDFILIAL", FieldKind::String, 4},
    {"NRLANCTONF", FieldKind::String, 10},    {"CDFIMOVFLREC", FieldKind::String, 4},
    {"CDCLASSFINA", FieldKind::String, 6},    {"DTMOVFLUXO", FieldKind::DateTime, 0},
    {"VRORIGREC", FieldKind::Float, 0},       {"CDEMPRESA", FieldKind::String, 2},
    {"DTENTRSAID", FieldKind::DateTime, 0}};

// Branch and entry number together identify one row: the branch cycles through 40 values while
// lancamento moves on once per full cycle. Row 0 is F000/1000000, row 39 is F039/1000000 and row
// 40 is F000/1000001. The divisor in both functions must stay equal, or keys would repeat or leave
// gaps.
QString filial(int row) { return QStringLiteral("F%1").arg(row % 40, 3, 10, QLatin1Char('0')); }
QString lancamento(int row) { return QString::number(1000000 + row / 40); }

// Writes the rows with values derived from the row number alone, so packets of the same size
// differ in nothing. The add calls carry no field names: their order and types must follow
// kFields, with exactly one value or null per field between beginRow and endRow.
QByteArray buildPacket(int rows)
{
    static const QStringList kTypes{QStringLiteral("Baixa normal"),
                                    QStringLiteral("Compensação de títulos"),
                                    QStringLiteral("Devolução")};
    rpc::PacketWriter writer(kFields);
    const double base = rpc::daysFromDate(QDate(2026, 1, 1));
    for (int r = 0; r < rows; ++r) {
        // 5000 clients repeat through the rows, so at 100,000 rows each client owns 20, and its
        // document number, name and code agree on all of them.
        const int client = r % 5000;
        writer.beginRow();
        writer.addDouble(base + r % 365);
        writer.addString(QStringLiteral("NF %1/%2").arg(200000 + r).arg(r % 3 + 1));
        // The LL suffixes keep the sum in 64 bits, since ten billion does not fit an int. The
        // result has 11 digits, within the field's 20.
        writer.addString(QStringLiteral("%1").arg(10000000000LL + client * 7919LL));
        writer.addString(QStringLiteral("Cliente Comércio e Serviços %1 Ltda").arg(client));
        writer.addString(QString::number(r % 12 + 1));
        writer.addString(QString::number(r % 6 + 1));
        writer.addString(kTypes.at(r % kTypes.size()));
        writer.addDouble((r % 100000) * 1.37 + 0.05);
        // A null still has to be written to hold the field's place. Rows 0, 4, 8 and so on get
        // one, 25,000 in 100,000.
        if (r % 4 == 0)
            writer.addNull();
        else
            writer.addDouble(r * 0.5);
        writer.addString(QStringLiteral("N"));
        writer.addString(filial(r));
        writer.addString(lancamento(r));
        writer.addString(QStringLiteral("0%1").arg(r % 9 + 1));
        writer.addString(r % 3 ? QStringLiteral("J") : QStringLiteral("F"));
        writer.addString(QStringLiteral("C%1").arg(client, 8, 10, QLatin1Char('0')));
        writer.addString(QStringLiteral("0001"));
        writer.addString(QString::number(500000 + r));
        writer.addString(QStringLiteral("0002"));
        writer.addString(QStringLiteral("1.1.%1").arg(r % 90 + 10));
        writer.addDouble(base + r % 200);
        writer.addDouble(r * 1.01);
        writer.addString(QStringLiteral("01"));
        // One row in ten has no entry date. The others fall 1 to 29 days before the base date; the
        // offset cannot be 0 here, because multiples of 30 are multiples of 10 and took the null.
        if (r % 10 == 0)
            writer.addNull();
        else
            writer.addDouble(base - r % 30);
        writer.endRow();
    }
    return writer.finish();
}

// Draws keys of existing rows from a fixed seed, so runs with the same row count look up the same
// keys in the same order. A row may be drawn twice. rows must be above zero, as it is the divisor.
QList<QVariantList> sampleKeys(int count, int rows)
{
    QList<QVariantList> keys;
    quint32 seed = 12345;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, which the generator relies on. The
        // first step gives 87628868; with 100,000 rows that picks row 28868, whose key is
        // F028/1000721.
        seed = seed * 1664525u + 1013904223u;
        const int row = int(seed % quint32(rows));
        QString f = filial(row);
        if (i % 2)
            f = f.toLower(); // the screen's lookups ignore letter case
        keys.append({f, lancamento(row)});
    }
    return keys;
}

// What Locate would cost without an index: a walk comparing every row.
int scanFor(const TClientDataSet &cds, int filialField, int lancField, const QVariantList &key)
{
    const QString f = key.at(0).toString();
    const QString l = key.at(1).toString();
    // Returns the first match, or -1 after passing every row. The branch is compared first, so the
    // entry number is read just for the one row in 40 that shares the branch.
    for (int row = 0; row < cds.RecordCount(); ++row) {
        if (cds.ValueAt(row, filialField).toString().compare(f, Qt::CaseInsensitive) == 0
            && cds.ValueAt(row, lancField).toString().compare(l, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // atoi gives 0 for text that is not a number, and the lower bound turns that into one row.
    // sampleKeys divides by this count, so it must not reach zero.
    const int rows = argc > 1 ? qMax(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? qMax(kMinRuns, atoi(argv[2])) : kMinRuns;
    const int lookups = 5000;
    const int scans = 20;

    QElapsedTimer timer;
    timer.start();
    // Built and wrapped once, outside the load timings; all loads then read this same value.
    const QCborValue packet = rpc::packetValue(buildPacket(rows));
    const qint64 buildMs = timer.elapsed();
    const qint64 packetBytes = packet.taggedValue().toByteArray().size();

    TClientDataSet cds(QStringLiteral("cdsBoletosRec"));
    // The record set's fields are declared from the same list that the packet writer used, so
    // names, types and sizes agree. The last branch takes the date fields.
    for (const rpc::FieldDef &def : kFields) {
        if (def.kind == FieldKind::String)
            cds.AddStringField(def.name, def.size);
        else if (def.kind == FieldKind::Float)
            cds.AddFloatField(def.name);
        else
            cds.AddDateTimeField(def.name);
    }

    // Each load replaces the last; the memory figures are those of the first (warm-up) load.
    QList<double> loads;
    qint64 rssBefore = 0, peak = 0, rssAfter = 0;
    // Runs one time more than asked: pass 0 is the warm-up and stays out of the median.
    for (int run = 0; run <= runs; ++run) {
        // The packet is already in memory here, so the growth measured from this point leaves it
        // out. The peak is reset for the same reason: building the packet may have reached a
        // higher one.
        if (run == 0) {
            rssBefore = statusKb(0, "VmRSS");
            resetPeak(0);
        }
        timer.restart();
        cds.SetData(packet);
        const double ms = timer.nsecsElapsed() / 1e6;
        // A wrong row count ends the program before any figure is printed, since a partial load
        // would look fast.
        if (cds.RecordCount() != rows) {
            std::printf("ERRO: SetData carregou %d linhas de %d\n", cds.RecordCount(), rows);
            return 1;
        }
        if (run == 0) {
            peak = statusKb(0, "VmHWM");
            rssAfter = statusKb(0, "VmRSS");
        } else {
            loads += ms;
        }
    }
    const double loadMs = median(loads);

    const QList<QVariantList> keys = sampleKeys(lookups, rows);
    const QString keyFields = QStringLiteral("CDFILIBOLREC;NRLANBOLREC");
    // The first Locate is timed apart, so the cost of the index does not enter the 5000 lookups
    // below.
    timer.restart();
    cds.Locate(keyFields, keys.first()); // builds the index
    const double indexMs = timer.nsecsElapsed() / 1e6;
    int found = 0;
    timer.restart();
    for (const QVariantList &key : keys)
        found += cds.Locate(keyFields, key) ? 1 : 0;
    const double locateMs = timer.nsecsElapsed() / 1e6;
    const qint64 rssIndexed = statusKb(0, "VmRSS");

    // Field positions are resolved before the clock starts, so the scan is charged only for
    // reading and comparing values.
    const int filialField = cds.FieldByName(QStringLiteral("CDFILIBOLREC"))->Index();
    const int lancField = cds.FieldByName(QStringLiteral("NRLANBOLREC"))->Index();
    int scanned = 0;
    timer.restart();
    for (int i = 0; i < scans; ++i)
        scanned += scanFor(cds, filialField, lancField, keys.at(i)) >= 0 ? 1 : 0;
    // Only 20 scans are run and their time is scaled to 5000 lookups, a factor of 250: 40 ms
    // measured would be shown as 10,000 ms. The division starts in floating point, so nothing is
    // truncated.
    const double scanMs = timer.nsecsElapsed() / 1e6 * lookups / scans;

    std::printf("linhas: %d, campos: %d, pacote: %.1f MB (gerado em %lld ms)\n", rows,
                int(kFields.size()), packetBytes / 1048576.0, buildMs);
    std::printf("SetData: %.1f ms (mediana de %d, %.0f MB/s)  [meta <= 100 ms: %s]\n", loadMs,
                runs, packetBytes / 1048576.0 / (loadMs / 1000.0), verdict(loadMs <= 100));
    std::printf("memoria: conjunto carregado %.1f MB (RSS %.1f -> %.1f MB), pico durante a carga "
                "+%.1f MB  [meta <= 150 MB: %s]\n",
                mb(rssAfter - rssBefore), mb(rssBefore), mb(rssAfter), mb(peak - rssBefore),
                verdict(mb(rssAfter - rssBefore) <= 150));
    std::printf("indice da chave (1o Locate): %.2f ms, +%.1f MB\n", indexMs,
                mb(rssIndexed - rssAfter));
    std::printf("%d Locate na chave de dois campos: %.2f ms (%d achados)  [meta <= 10 ms: %s]\n",
                lookups, locateMs, found, verdict(locateMs <= 10));
    std::printf("varredura simples: %.0f ms para %d buscas (medida em %d, %d achadas): "
                "Locate %.0fx mais rapido  [meta >= 100x: %s]\n",
                scanMs, lookups, scans, scanned, scanMs / locateMs,
                verdict(scanMs / locateMs >= 100));
    // Missed goals show in the printed verdicts and leave the exit code at 0.
    return 0;
}
