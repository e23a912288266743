/*
 * Builds an open, empty record set with text, float and date fields and attaches a data source to
 * it, ready for widgets to bind to. A test then fills it with numbered rows and reaches single
 * fields by name.
 */
#pragma once
// A small record set with a data source, as the screens bind them, and focus helpers.

#include "WidgetTestSupport.h"
#include "platform/TClientDataSet.h"
#include "platform/TDataSource.h"

#include <QLocale>
#include <QTest>
#include <QWidget>
#include <memory>

struct WidgetFixture
{
    WidgetFixture()
    {
        cds.AddStringField(QStringLiteral("CDREDUCONT"), 3)
            ->SetEditMask(QStringLiteral(">aaa;0; "));
        cds.AddStringField(QStringLiteral("CDAGENCIA"), 5);
        cds.AddStringField(QStringLiteral("NMRAZSOCFORN"), 40)
            ->SetDisplayLabel(QStringLiteral("Fornecedor"));
        cds.AddFloatField(QStringLiteral("VRTOTALCOMPPAG"));
        cds.AddDateTimeField(QStringLiteral("DTCOMPENCTPAG"));
        cds.AddStringField(QStringLiteral("IDTPITUTLCOMPAG"), 1);
        // The fields have to be defined before the set is created from them.
        cds.CreateDataSet();
        dts.SetDataSet(&cds);
    }

    // Appends `count` rows: NMRAZSOCFORN "Fornecedor <n>", VRTOTALCOMPPAG n * 10.
    void addRows(int count)
    {
        // A count of zero adds nothing. Fields not named in the loop keep whatever Append gives
        // them.
        for (int i = 1; i <= count; ++i) {
            cds.Append();
            cds.FieldByName(QStringLiteral("NMRAZSOCFORN"))
                ->SetAsString(QStringLiteral("Fornecedor %1").arg(i));
            cds.FieldByName(QStringLiteral("VRTOTALCOMPPAG"))->SetAsFloat(i * 10.0);
            cds.FieldByName(QStringLiteral("IDTPITUTLCOMPAG"))->SetAsString(QStringLiteral("0"));
            cds.Post();
        }
        // Returns to the first record, since appending leaves the cursor on the last one.
        cds.First();
    }

    platform::TField *field(const char *name) { return cds.FieldByName(QLatin1String(name)); }

    // Declared before the data source, so it is destroyed after it and the source does not outlive
    // its record set.
    platform::TClientDataSet cds{QStringLiteral("cdsTeste")};
    platform::TDataSource dts{QStringLiteral("dtsTeste")};
};

using testutil::showActive;
using testutil::typeText;
