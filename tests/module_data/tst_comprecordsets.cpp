// The screen's record sets: field lists, display rules, packets, name-compatible pairs, and
// the screen's message table.

#include "data/CompMessages.h"
#include "data/CompQueries.h"
#include "data/CompRecordSets.h"
#include "ScreenRecordSets.h"
#include "data/Money.h"
#include "platform/TClientDataSet.h"
#include "shell/TADOIBQuery.h"
#include "shell/TMessages.h"

#include <QtTest>

#include <functional>
#include <map>

using namespace fcm52000;
using platform::TClientDataSet;

namespace {

using testdata::Creator;

// The screen's record sets and its two lookup queries.
const std::map<QString, Creator> &creators()
{
    static const std::map<QString, Creator> all = [] {
        std::map<QString, Creator> sets = testdata::screenRecordSets();
        sets.emplace("qryFornecedor", [](QObject *owner, const shell::TMessages &) {
            return static_cast<TClientDataSet *>(data::CreateQryFornecedor(owner));
        });
        sets.emplace("qryContCorr", [](QObject *owner, const shell::TMessages &) {
            return static_cast<TClientDataSet *>(data::CreateQryContCorr(owner));
        });
        return sets;
    }();
    return all;
}

// A value of the field's type that fills it, with text outside ASCII.
QVariant sampleValue(const platform::TField *field)
{
    switch (field->DataType()) {
    case platform::TFieldType::ftFloat:
        return 1234.56 + field->Index();
    case platform::TFieldType::ftDateTime:
        return 46000.0 + field->Index();
    case platform::TFieldType::ftString:
        break;
    }
    return QStringLiteral("ç%1").arg(field->Index()).left(field->Size()).leftJustified(
        field->Size(), QLatin1Char('x'));
}

void appendRow(TClientDataSet *dataSet, const QVariantMap &values)
{
    if (!dataSet->Active())
        dataSet->CreateDataSet();
    dataSet->Append();
    for (auto it = values.begin(); it != values.end(); ++it)
        dataSet->FieldByName(it.key())->SetAsVariant(it.value());
    dataSet->Post();
}

void appendSampleRow(TClientDataSet *dataSet)
{
    QVariantMap values;
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        values.insert(dataSet->Fields(i)->FieldName(), sampleValue(dataSet->Fields(i)));
    appendRow(dataSet, values);
}

QStringList fieldNames(const TClientDataSet *dataSet)
{
    QStringList names;
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        names += dataSet->Fields(i)->FieldName();
    return names;
}

} // namespace

class tst_CompRecordSets : public QObject
{
    Q_OBJECT

private:
    TClientDataSet *create(const QString &name)
    {
        return creators().at(name)(m_owner.get(), m_msgs);
    }

    std::unique_ptr<QObject> m_owner;
    shell::TMessages m_msgs{data::MsgPadraoLines()};

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_owner = std::make_unique<QObject>();
    }

    void cleanup()
    {
        m_owner.reset();
        QLocale::setDefault(QLocale::system());
    }

    void moneyFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        QTest::newRow("pt_BR groups thousands") << br << 1234.5 << "1.234,50";
        QTest::newRow("pt_BR millions") << br << 1234567.891 << "1.234.567,89";
        QTest::newRow("pt_BR zero") << br << 0.0 << "0,00";
        QTest::newRow("pt_BR half away from zero") << br << 1.005 << "1,01";
        QTest::newRow("pt_BR negative") << br << -1234.5 << "-1.234,50";
        QTest::newRow("pt_BR no negative zero") << br << -0.004 << "0,00";
        QTest::newRow("C groups as well") << QLocale::c() << 1234.5 << "1,234.50";
    }

    void moneyFollowsTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(data::FormatMoney(value, locale), expected);
    }

    void displayRules_data()
    {
        QTest::addColumn<QString>("recordSet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("expected");

        const QString comp = QStringLiteral("cdsCompensacao");
        QTest::newRow("null money is empty") << comp << "VRATUAPAG" << QVariantMap{} << "";
        QTest::newRow("money") << comp << "VRFINALBPAG"
                               << QVariantMap{{"VRFINALBPAG", 1234.5}} << "1.234,50";
        QTest::newRow("zero money is not empty") << comp << "VRTOTALCOMPPAG"
                                                 << QVariantMap{{"VRTOTALCOMPPAG", 0.0}}
                                                 << "0,00";
        QTest::newRow("payable money") << "cdsBoletosPag" << "VRORIGPAG"
                                       << QVariantMap{{"VRORIGPAG", 98765.4}} << "98.765,40";
        QTest::newRow("receivable offset money") << "cdsBoletosRec" << "VRITEMCOMPPAG"
                                                 << QVariantMap{{"VRITEMCOMPPAG", 1000.0}}
                                                 << "1.000,00";
        QTest::newRow("debit money") << "cdsDebitos" << "VRMOVIDEBI"
                                     << QVariantMap{{"VRMOVIDEBI", 1500.25}} << "1.500,25";
        QTest::newRow("marked debit money") << "cdsLancMarcados" << "VRMOVIDEBI"
                                            << QVariantMap{{"VRMOVIDEBI", 1500.25}}
                                            << "1.500,25";
        QTest::newRow("marked boletos keep the plain text") << "cdsBoletosMarcados"
                                                            << "VRFINALBREC"
                                                            << QVariantMap{{"VRFINALBREC",
                                                                            1234.5}}
                                                            << "1234,5";

        QTest::newRow("status B") << comp << "IDSTATPAG" << QVariantMap{{"IDSTATPAG", "B"}}
                                  << "Baixada";
        QTest::newRow("status A") << comp << "IDSTATPAG" << QVariantMap{{"IDSTATPAG", "A"}}
                                  << "Em aberto";
        QTest::newRow("status P") << comp << "IDSTATPAG" << QVariantMap{{"IDSTATPAG", "P"}}
                                  << "Planejada";
        QTest::newRow("unknown status") << comp << "IDSTATPAG"
                                        << QVariantMap{{"IDSTATPAG", "X"}} << "";
        QTest::newRow("null status") << comp << "IDSTATPAG" << QVariantMap{} << "";

        QTest::newRow("empty caption has no prefix")
            << comp << "DADOSCOMP" << QVariantMap{{"VRTOTALCOMPPAG", 10.0}} << "";
        QTest::newRow("caption")
            << comp << "DADOSCOMP"
            << QVariantMap{{"DADOSCOMP", "0000000012"}, {"VRTOTALCOMPPAG", 1234.5}}
            << "Compensação Nro.:0000000012 - 1.234,50";
        QTest::newRow("caption without total")
            << comp << "DADOSCOMP" << QVariantMap{{"DADOSCOMP", "7"}}
            << "Compensação Nro.:7 - 0,00";

        const QString pag = QStringLiteral("cdsBoletosPag");
        QTest::newRow("CNPJ through the mask")
            << pag << "NRINSJURFORN"
            << QVariantMap{{"NRINSJURFORN", "12345678000195"}, {"IDTPIJURFORN", "J"}}
            << "12.345.678/0001-95";
        QTest::newRow("CPF through the mask")
            << pag << "NRINSJURFORN"
            << QVariantMap{{"NRINSJURFORN", "12345678901"}, {"IDTPIJURFORN", "F"}}
            << "123.456.789-01";
        QTest::newRow("null registration is empty")
            << pag << "NRINSJURFORN" << QVariantMap{{"IDTPIJURFORN", "F"}} << "";
        QTest::newRow("unknown person type shows the number")
            << pag << "NRINSJURFORN"
            << QVariantMap{{"NRINSJURFORN", "ABC123"}, {"IDTPIJURFORN", "X"}} << "ABC123";
        QTest::newRow("client CPF through the mask")
            << "cdsBoletosRec" << "NRINSJURCLIE"
            << QVariantMap{{"NRINSJURCLIE", "98765432100"}, {"IDTPIJURCLIE", "F"}}
            << "987.654.321-00";
        QTest::newRow("supplier lookup: empty number still goes through the mask")
            << "qryFornecedor" << "NRINSJURFORN"
            << QVariantMap{{"NRINSJURFORN", ""}, {"IDTPIJURFORN", "F"}} << "   .   .   -  ";
        QTest::newRow("supplier lookup: null number still goes through the mask")
            << "qryFornecedor" << "NRINSJURFORN" << QVariantMap{{"IDTPIJURFORN", "F"}}
            << "   .   .   -  ";
    }

    void displayRules()
    {
        QFETCH(QString, recordSet);
        QFETCH(QString, field);
        QFETCH(QVariantMap, row);
        QFETCH(QString, expected);

        TClientDataSet *dataSet = create(recordSet);
        appendRow(dataSet, row);
        platform::TField *shown = dataSet->FieldByName(field);
        QCOMPARE(shown->DisplayText(), expected);
        QCOMPARE(shown->DisplayTextAt(0), expected);
    }

    // Grids read rows other than the current one: the rules must read the same row's fields.
    void rulesReadTheirOwnRow()
    {
        TClientDataSet *dataSet = create(QStringLiteral("cdsBoletosPag"));
        appendRow(dataSet, {{"NRINSJURFORN", "12345678901"}, {"IDTPIJURFORN", "F"}});
        appendRow(dataSet, {{"NRINSJURFORN", "12345678000195"}, {"IDTPIJURFORN", "J"}});
        dataSet->First();
        platform::TField *field = dataSet->FieldByName(QStringLiteral("NRINSJURFORN"));
        QCOMPARE(field->DisplayTextAt(1), QStringLiteral("12.345.678/0001-95"));
        QCOMPARE(field->DisplayText(), QStringLiteral("123.456.789-01"));
    }

    void fieldLists_data()
    {
        QTest::addColumn<QString>("recordSet");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("cdsCompensacao") << "cdsCompensacao" << 44 << "DTCOMPENCTPAG"
                                        << "DADOSCOMP";
        QTest::newRow("cdsBoletosPag") << "cdsBoletosPag" << 27 << "IDMARCADO" << "NRLANCTONF";
        QTest::newRow("cdsBolPag") << "cdsBolPag" << 13 << "DOCUMENTO" << "DTENTRSAID";
        QTest::newRow("cdsBoletosRec") << "cdsBoletosRec" << 23 << "DTVENBOLREC"
                                       << "DTENTRSAID";
        QTest::newRow("cdsBoletosMarcados") << "cdsBoletosMarcados" << 23 << "DTVENBOLREC"
                                            << "DTENTRSAID";
        QTest::newRow("cdsDebitos") << "cdsDebitos" << 9 << "DTMOVIDEBI" << "IDMARCADO";
        QTest::newRow("cdsLancMarcados") << "cdsLancMarcados" << 9 << "DTMOVIDEBI"
                                         << "IDMARCADO";
        QTest::newRow("cdsAjBolPag") << "cdsAjBolPag" << 1 << "CDAJUCTPAG" << "CDAJUCTPAG";
        QTest::newRow("cdsPossuiAjuste") << "cdsPossuiAjuste" << 3 << "DTVENBOLREC"
                                         << "VRFINALBREC";
        QTest::newRow("cdsNovaComp") << "cdsNovaComp" << 21 << "DTCOMPENCTPAG"
                                     << "VRTOTALCOMPPAG";
    }

    void fieldLists()
    {
        QFETCH(QString, recordSet);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);

        TClientDataSet *dataSet = create(recordSet);
        QCOMPARE(dataSet->objectName(), recordSet);
        QVERIFY(!dataSet->Active());
        QCOMPARE(dataSet->FieldCount(), count);
        QCOMPARE(dataSet->Fields(0)->FieldName(), first);
        QCOMPARE(dataSet->Fields(count - 1)->FieldName(), last);
        const QStringList names = fieldNames(dataSet);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), count);
    }

    // Properties that differ between otherwise alike fields, where a slip is easy.
    void notableProperties()
    {
        TClientDataSet *comp = create(QStringLiteral("cdsCompensacao"));
        QCOMPARE(comp->FieldByName("CDREDUCONT")->EditMask(), QStringLiteral(">aaa;0; "));
        QCOMPARE(comp->FieldByName("CDAJUCTREC")->DisplayWidth(), 4);
        QCOMPARE(comp->FieldByName("QTITENSCOMPPAG")->DisplayLabel(),
                 QStringLiteral("Qte. Rec"));
        QVERIFY(!comp->FieldByName("IDSTATPAG")->Visible());
        QCOMPARE(comp->FieldByName("NRLANCCOMPPAG")->DisplayLabel(),
                 QStringLiteral("NRLANCCOMPPAG"));

        TClientDataSet *pag = create(QStringLiteral("cdsBoletosPag"));
        QVERIFY(pag->FieldByName("IDMARCADO")->FixedChar());
        QVERIFY(pag->FieldByName("VRORIGINAL")->Alignment() & Qt::AlignRight);
        QCOMPARE(pag->FieldByName("VRLIQUIDO")->DisplayWidth(), 25);
        QCOMPARE(pag->FieldByName("DOCUMENTO")->DisplayWidth(), 15);

        QVERIFY(!create(QStringLiteral("cdsBoletosRec"))->FieldByName("VRITEMCOMPPAG")
                     ->Visible());
        QVERIFY(create(QStringLiteral("cdsBoletosMarcados"))->FieldByName("VRITEMCOMPPAG")
                    ->Visible());
        QVERIFY(create(QStringLiteral("cdsDebitos"))->FieldByName("NRMOVIDEBI")->Visible());
        TClientDataSet *lanc = create(QStringLiteral("cdsLancMarcados"));
        for (int i = 0; i < lanc->FieldCount(); ++i)
            QVERIFY2(!lanc->Fields(i)->Visible(), qPrintable(lanc->Fields(i)->FieldName()));
    }

    void packetsRoundTrip_data()
    {
        QTest::addColumn<QString>("recordSet");
        for (const auto &entry : creators()) {
            if (entry.first.startsWith(QLatin1String("cds")))
                QTest::newRow(qPrintable(entry.first)) << entry.first;
        }
    }

    void packetsRoundTrip()
    {
        QFETCH(QString, recordSet);
        TClientDataSet *source = create(recordSet);
        appendSampleRow(source);
        appendRow(source, {}); // every field null

        TClientDataSet *target = create(recordSet);
        target->SetData(source->Data());
        QCOMPARE(target->RecordCount(), 2);
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < source->FieldCount(); ++i) {
                QCOMPARE(target->Fields(i)->ValueAt(row), source->Fields(i)->ValueAt(row));
                QCOMPARE(target->Fields(i)->ValueAt(row).isNull(), row == 1);
            }
        }
    }

    void emptyPacketOpensEmpty()
    {
        TClientDataSet *source = create(QStringLiteral("cdsBolPag"));
        source->CreateDataSet();
        TClientDataSet *target = create(QStringLiteral("cdsBolPag"));
        target->SetData(source->Data());
        QVERIFY(target->Active());
        QVERIFY(target->IsEmpty());
    }

    // Rows are copied between these record sets field by field by name.
    void nameCompatiblePairs_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("offered to marked boletos") << "cdsBoletosRec" << "cdsBoletosMarcados";
        QTest::newRow("marked to offered boletos") << "cdsBoletosMarcados" << "cdsBoletosRec";
        QTest::newRow("offered to marked debits") << "cdsDebitos" << "cdsLancMarcados";
        QTest::newRow("marked to offered debits") << "cdsLancMarcados" << "cdsDebitos";
        QTest::newRow("selected payable from the list") << "cdsBolPag" << "cdsBoletosPag";
        QTest::newRow("new compensation from the list") << "cdsNovaComp" << "cdsCompensacao";
    }

    void nameCompatiblePairs()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TClientDataSet *source = create(from);
        TClientDataSet *target = create(to);
        for (int i = 0; i < source->FieldCount(); ++i) {
            const platform::TField *field = source->Fields(i);
            const platform::TField *same = target->FindField(field->FieldName());
            QVERIFY2(same, qPrintable(field->FieldName()));
            QCOMPARE(same->DataType(), field->DataType());
            QCOMPARE(same->Size(), field->Size());
        }

        // A copied row keeps every value, nulls included.
        appendSampleRow(source);
        source->Edit();
        source->Fields(0)->Clear();
        source->Post();
        target->CreateDataSet();
        target->Append();
        platform::CopyRecordByName(source, target);
        target->Post();
        for (int i = 0; i < source->FieldCount(); ++i) {
            const platform::TField *field = source->Fields(i);
            QCOMPARE(target->FieldByName(field->FieldName())->AsVariant(), field->AsVariant());
        }
    }

    void messageTableHasOneLinePerKey()
    {
        const QStringList lines = data::MsgPadraoLines();
        QSet<QString> keys;
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')),
                     qPrintable(line));
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            QVERIFY2(bar > 0, qPrintable(line));
            const QString key = line.left(bar).toUpper();
            QVERIFY2(!keys.contains(key), qPrintable(line));
            keys.insert(key);
        }
        const QStringList used = {
            "Baixada", "Aberta", "Planejada", "Comp", "EMPNULL", "EMPNCAD", "Emp_Nr",
            "EMPRESA", "NEMPRESA", "FORN", "NFORN", "FORNNULL", "FORNNCAD", "CONTCORR",
            "NCONTCORR", "CONTCORRNULL", "CONTCORRNCAD", "NCONTPAG", "DATACOMPINF",
            "DATABAIXAINF", "DTBAIXA_MENOR_DTCOMP", "DTENTRMAIORCMP", "DTENTRMAIORBX",
            "TIPOPAGNULL", "TIPOPAGNCAD", "TIPOPAG", "NTIPOPAG", "TIPORECNULL", "TIPORECNCAD",
            "TIPOREC", "NTIPOREC", "TPAJUSPAGNULL", "TPAJUSRECNULL", "TPAJUSNCAD",
            "TPAJUSPAG", "TPAJUSREC", "NTPAJUS", "TIPOAJPAGCAD", "TIPOAJRECCAD", "VRCOMPZERO",
            "VRCOMPMAIOR", "CONF_MARC", "CONF_DMARC", "CONF_MARC_LANC", "CONF_DESMARC_LANC",
            "DocComp", "ERR_BOLBAIXADO", "ERR_BOLENVCNAB", "ERR_BAIXARECREAL",
            "ERR_BAIXAPAGREAL",
        };
        for (const QString &key : used)
            QVERIFY2(m_msgs.Contains(key), qPrintable(key));
        QCOMPARE(keys.size(), used.size());
    }

    void messageTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("line breaks decoded")
            << "TIPOAJRECCAD"
            << "Tipo de ajuste a receber já cadastrado para os boletos: \r\n\r\n%s";
        QTest::newRow("final blank kept")
            << "ERR_BAIXARECREAL" << "Exclusão não permitida! Baixa a receber não está "
                                     "planejada. ";
        QTest::newRow("quotes kept")
            << "NTIPOREC"
            << "Não há tipo de baixa a receber parametrizado como "
               "\"Compensação entre Contas\".";
        QTest::newRow("open status") << "Aberta" << "Em aberto";
        QTest::newRow("text as written") << "Emp_Nr"
                                         << "Empresa não relacionada ao operaodor logado.";
        QTest::newRow("trailing blank of the document text")
            << "DocComp" << "Documento(s) compensado(s) : ";
        QTest::newRow("unknown key gives the key") << "ERR_NAOEXISTE" << "ERR_NAOEXISTE";
    }

    void messageTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(data::MsgText(m_msgs, key), text);
    }
};

QTEST_GUILESS_MAIN(tst_CompRecordSets)
#include "tst_comprecordsets.moc"
