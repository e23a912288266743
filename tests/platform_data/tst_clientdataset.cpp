// Record set behaviour the screens rely on: key lookup, events, controls, texts, bookmarks.

#include "platform/TClientDataSet.h"
#include "platform/TDataSource.h"
#include "rpc/Packet.h"

#include <QSignalSpy>
#include <QTest>
#include <map>

using namespace platform;

namespace {

// Date fields hold their value as a double whose whole part is the day and whose fraction is the
// time of day, so noon on a date is `days(...) + 0.5`. Test rows use this form so that a date can
// travel in the same QVariant list as texts and numbers.
double days(int y, int m, int d)
{
    return rpc::daysFromDate(QDate(y, m, d));
}

// Offered receivable boletos, shaped like the screen's list: key CDFILIBOLREC + NRLANBOLREC.
struct Boletos
{
    // A fresh instance per test keeps edits from leaking between tests. The defaults give four
    // rows with the cursor on the second.
    TClientDataSet cds{QStringLiteral("cdsBoletosRec")};
    QStringList log;

    // A larger `nameSize` gives a set that can hold names the default 50-character field must
    // refuse. The too-long-text tests build one with 60 for that purpose.
    explicit Boletos(int nameSize = 50)
    {
        // The order of these calls is the field index that `add()` fills by position, so moving or
        // inserting a field here means changing each value list as well.
        cds.AddStringField(QStringLiteral("CDFILIBOLREC"), 4);
        cds.AddStringField(QStringLiteral("NRLANBOLREC"), 10);
        cds.AddStringField(QStringLiteral("NMRAZSOCCLIE"), nameSize);
        cds.AddFloatField(QStringLiteral("VRFINALBREC"));
        cds.AddDateTimeField(QStringLiteral("DTVENBOLREC"));
        cds.AddStringField(QStringLiteral("IDMARCADO"), 1);
        cds.CreateDataSet();
        // The four rows carry the edge cases: accents in row 1, a grouped amount (1234.56) in row
        // 3, a null date in row 4, and the same key B002/100 in rows 3 and 4. Many expected row
        // numbers depend on this order.
        add({"A001", "100", "Ação Ltda", 10.5, days(2026, 1, 10), "N"});
        add({"A001", "101", "beta", 20.0, days(2026, 12, 18), "S"});
        add({"B002", "100", "Gama", 1234.56, days(2026, 3, 1), "N"});
        add({"B002", "100", "Gama repetido", 7.0, QVariant(), "N"});
        // Row 2 has neighbours on both sides, so Next and Prior can both move from here, and "the
        // cursor did not move" differs from "the cursor went to the first row".
        cds.SetRecNo(2);
    }
    // Appends one posted row, taking `values` in field order. A null QVariant stores a null, and a
    // shorter list leaves the remaining fields as Append made them. An error from a field or from
    // Post reaches the caller.
    void add(const QVariantList &values)
    {
        cds.Append();
        for (int i = 0; i < values.size(); ++i)
            cds.Fields(i)->SetAsVariant(values.at(i));
        cds.Post();
    }
    QString key() const { return cds.FieldByName(QStringLiteral("NRLANBOLREC"))->AsString(); }
    TField *field(const char *name) const { return cds.FieldByName(QLatin1String(name)); }

    // Starts logging handlers, signals and state changes into `log`, in the order they happen.
    // Call it after the set has been brought to its starting state, otherwise the preparation
    // shows up in the log too. It replaces handlers already assigned to these events.
    void record()
    {
        // The returned handler keeps only the `what` pointer, which outlives this call because
        // string literals are passed in.
        auto note = [this](const char *what) {
            return [this, what](TClientDataSet *) { log << QLatin1String(what); };
        };
        cds.OnNewRecord = note("OnNewRecord");
        cds.AfterInsert = note("AfterInsert");
        cds.AfterOpen = note("AfterOpen");
        cds.AfterScroll = note("AfterScroll");
        cds.AfterPost = note("AfterPost");
        cds.AfterCancel = note("AfterCancel");
        cds.AfterDelete = note("AfterDelete");
        cds.BeforePost = note("BeforePost");
        QObject::connect(&cds, &TClientDataSet::aboutToPost, &cds,
                         [this] { log << QStringLiteral("aboutToPost"); });
        QObject::connect(&cds, &TClientDataSet::stateChanged, &cds, [this] {
            // Indexed by the numeric value of the state: 0 inactive, 1 browse, 2 edit, 3 insert. A
            // change in the order of TDataSetState has to be mirrored here, and a further state
            // would read past the end.
            static const char *names[] = {"inactive", "browse", "edit", "insert"};
            log << QStringLiteral("state:") + QLatin1String(names[int(cds.State())]);
        });
    }
};

// A kept set shaped like the screen's: the list's fields in another order, one of its own.
struct Kept
{
    TClientDataSet cds{QStringLiteral("cdsBoletosMarcados")};

    // With `valueAsText` the amount becomes a 20-character text field, so copying from the list
    // has to convert a number into text instead of moving the value across unchanged.
    explicit Kept(bool valueAsText = false)
    {
        // Position 0 is NRLANBOLREC here but CDFILIBOLREC in the list, so a copy made by position
        // instead of by name would put values in the wrong fields.
        cds.AddStringField(QStringLiteral("NRLANBOLREC"), 10);
        cds.AddStringField(QStringLiteral("CDFILIBOLREC"), 4);
        cds.AddStringField(QStringLiteral("IDMARCADO"), 1);
        cds.AddStringField(QStringLiteral("NMRAZSOCCLIE"), 50);
        if (valueAsText)
            cds.AddStringField(QStringLiteral("VRFINALBREC"), 20);
        else
            cds.AddFloatField(QStringLiteral("VRFINALBREC"));
        cds.AddDateTimeField(QStringLiteral("DTVENBOLREC"));
        // The list has no field of this name, so a copied row leaves it null. The required-field
        // refusal relies on that.
        cds.AddStringField(QStringLiteral("EXTRA"), 5);
        cds.CreateDataSet();
        // One row exists before any copy, so a copy has a row to land in front of, and a refused
        // copy has something it could damage. Row counts in the tests include it: five copies make
        // six rows.
        cds.Append();
        cds.FieldByName(QStringLiteral("NRLANBOLREC"))->SetAsString(QStringLiteral("antes"));
        cds.Post();
    }
};

const QString kBoletoKey = QStringLiteral("CDFILIBOLREC;NRLANBOLREC");

// Runs `action` and returns the message of the EDatabaseError it throws, or an empty string if it
// throws nothing. Other exception types pass through and fail the test, and an error with an empty
// message cannot be told from success.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus `_data` supplies
// its rows: the test function runs once per row and reads the columns with QFETCH. A new test
// needs its slot declared here to be run.
class tst_ClientDataSet : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots. Number and date texts in the tests, such as
    // "1.234,56" and "18/12/2026", are read and written through the default locale, so without
    // this line the results would depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void locate_data();
    void locate();
    void locateFollowsEditsDeletesAndEmptying();
    void eventOrder_data();
    void eventOrder();
    void failingNewRecordLeavesNoRow();
    void handlersDetachAndAttachAgain();
    void disableControlsHoldsSignalsBackUntilTheLastEnable();
    void dataSourceFollowsItsSet();
    void insertPlacesTheRowAtTheCursorAndCancelReturns();
    void deleteMakesTheNextRowCurrent();
    void displayTextThroughGetText_data();
    void displayTextThroughGetText();
    void localeText_data();
    void localeText();
    void badTextKeepsTheValue();
    void longTextIsRefusedHoweverItArrives_data();
    void longTextIsRefusedHoweverItArrives();
    void reloadIsRefusedWhileARowIsPending_data();
    void reloadIsRefusedWhileARowIsPending();
    void setDataAllLoadsAllOrNone();
    void bookmarksSurviveOtherRows();
    void copyRecordByNameKeepsNulls();
    void textsKeepTheirValuesThroughCopiesEditsAndReloads();
    void insertCopyOfLandsAsInsertCopyAndPost_data();
    void insertCopyOfLandsAsInsertCopyAndPost();
    void insertCopyOfRefusalLeavesTheSetAsItWas_data();
    void insertCopyOfRefusalLeavesTheSetAsItWas();
    void insertCopyOfWithControlsDisabledResetsViewsOnce();
    void misuseIsReported_data();
    void misuseIsReported();
};

void tst_ClientDataSet::locate_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("recNo"); // 2 (unmoved) when nothing matches
    QTest::addColumn<bool>("found");

    QTest::newRow("one key") << "NRLANBOLREC" << QVariantList{"101"} << 2 << true;
    // Comparison ignores case beyond ASCII: "AÇÃO LTDA" has to find "Ação Ltda", which needs Ç and
    // Ã folded as well.
    QTest::newRow("one key, other case, accents")
        << "NMRAZSOCCLIE" << QVariantList{"AÇÃO LTDA"} << 1 << true;
    QTest::newRow("marked flag") << "IDMARCADO" << QVariantList{"s"} << 2 << true;
    // Rows 3 and 4 both hold B002/100; the earlier row wins, hence 3. The lower-case "b002" shows
    // that case is ignored in a compound key too.
    QTest::newRow("two keys, first in row order")
        << "CDFILIBOLREC;NRLANBOLREC" << QVariantList{"b002", "100"} << 3 << true;
    QTest::newRow("two keys, spaces around names")
        << " cdfilibolrec ; nrlanbolrec " << QVariantList{"A001", "100"} << 1 << true;
    QTest::newRow("float by value") << "VRFINALBREC" << QVariantList{1234.56} << 3 << true;
    // A text given for a float field is converted by the locale before comparing: "1.234,56"
    // becomes 1234.56 and finds row 3, just as the number does.
    QTest::newRow("float as locale text") << "VRFINALBREC" << QVariantList{"1.234,56"} << 3 << true;
    QTest::newRow("date") << "DTVENBOLREC" << QVariantList{QDate(2026, 12, 18)} << 2 << true;
    // A null value looks for a null field, and row 4 is the one without a date.
    QTest::newRow("null date") << "DTVENBOLREC" << QVariantList{QVariant()} << 4 << true;
    QTest::newRow("one key, no match") << "NRLANBOLREC" << QVariantList{"999"} << 2 << false;
    // B002 is in rows 3 and 4 and 101 is in row 2, but no row holds both, so matching the fields
    // separately would give a false hit.
    QTest::newRow("two keys, each exists, pair does not")
        << "CDFILIBOLREC;NRLANBOLREC" << QVariantList{"B002", "101"} << 2 << false;
    QTest::newRow("prefix is no match") << "NMRAZSOCCLIE" << QVariantList{"Gam"} << 2 << false;
    // A text that is no number counts as "not found" here, while assigning the same text to the
    // field throws.
    QTest::newRow("text on a float field") << "VRFINALBREC" << QVariantList{"abc"} << 2 << false;
}

// Checks the cursor in both outcomes: a hit moves it to the matching row, a miss must leave it on
// row 2.
void tst_ClientDataSet::locate()
{
    QFETCH(QString, keys);
    QFETCH(QVariantList, values);
    QFETCH(int, recNo);
    QFETCH(bool, found);
    Boletos b;
    QCOMPARE(b.cds.Locate(keys, values), found);
    QCOMPARE(b.cds.RecNo(), recNo);
}

void tst_ClientDataSet::locateFollowsEditsDeletesAndEmptying()
{
    Boletos b;
    const QString key = QStringLiteral("CDFILIBOLREC;NRLANBOLREC");
    QVERIFY(b.cds.Locate(key, {"A001", "101"})); // builds the index

    // A walk that edits a non-key field and looks keys up inside the loop (mark-all).
    b.cds.First();
    while (!b.cds.Eof()) {
        const QVariantList k{b.field("CDFILIBOLREC")->AsString(), b.key()};
        // The row number has to be remembered because the Locate below may land elsewhere: from
        // row 4 it goes to row 3, the first row with that key.
        const int row = b.cds.RecNo();
        b.cds.Edit();
        b.field("IDMARCADO")->SetAsString(QStringLiteral("S"));
        b.cds.Post();
        QVERIFY(b.cds.Locate(key, k));
        QCOMPARE(b.cds.RecNo(), row == 4 ? 3 : row); // rows 3 and 4 share their key
        // Puts the walk back where it was. Without this, the Locate on row 4 would leave the
        // cursor on row 3, Next would return to row 4, and the loop would not end.
        b.cds.SetRecNo(row);
        b.cds.Next();
    }

    // Changing a key moves the row in the index.
    QVERIFY(b.cds.Locate(key, {"A001", "101"}));
    // Changes the key of row 2 from A001/101 to A001/555 and leaves it unposted on purpose, so the
    // next Locate has to post the row and refresh the index before it searches.
    b.cds.Edit();
    b.field("NRLANBOLREC")->SetAsString(QStringLiteral("555"));
    QVERIFY(!b.cds.Locate(key, {"A001", "101"})); // posts first, then finds no old key
    QVERIFY(b.cds.Locate(key, {"a001", "555"}));
    QCOMPARE(b.cds.RecNo(), 2);

    // Deleting the first of two equal keys leaves the second.
    QVERIFY(b.cds.Locate(key, {"B002", "100"}));
    // Removes row 3, "Gama". The index must then lead to "Gama repetido", which has the same key,
    // and not drop the key along with the first row.
    b.cds.Delete();
    QVERIFY(b.cds.Locate(key, {"B002", "100"}));
    QCOMPARE(b.field("NMRAZSOCCLIE")->AsString(), QStringLiteral("Gama repetido"));

    // New rows are found once posted; a cancelled one never.
    b.cds.Insert();
    b.field("CDFILIBOLREC")->SetAsString(QStringLiteral("C003"));
    b.cds.Cancel();
    // The cancelled row had C003 and an untouched, null NRLANBOLREC, so this null is the key it
    // would be found under had it stayed in the index.
    QVERIFY(!b.cds.Locate(key, {"C003", QVariant()}));
    b.add({"C003", "7", "novo", 1.0, QVariant(), "N"});
    b.cds.First();
    QVERIFY(b.cds.Locate(key, {"c003", "7"}));
    QCOMPARE(b.cds.RecNo(), b.cds.RecordCount());

    // EmptyDataSet drops the rows but leaves the set open with its fields, so `add()` works
    // straight away. The same key is then added again to show that the lookup reaches the new row
    // and not a leftover entry.
    b.cds.EmptyDataSet();
    QVERIFY(!b.cds.Locate(key, {"C003", "7"}));
    b.add({"C003", "7", "de novo", 1.0, QVariant(), "N"});
    QVERIFY(b.cds.Locate(key, {"C003", "7"}));
    QCOMPARE(b.field("NMRAZSOCCLIE")->AsString(), QStringLiteral("de novo"));

    // A reload brings other rows under the same index.
    b.cds.SetData(Boletos().cds.Data());
    QVERIFY(b.cds.Locate(key, {"A001", "101"}));
    QVERIFY(!b.cds.Locate(key, {"C003", "7"}));
}

void tst_ClientDataSet::eventOrder_data()
{
    // `prepare` runs before logging starts and may be empty; `action` is the step whose log is
    // compared. Both are names looked up in the action table of the test function.
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");

    // The order matters to listeners: `aboutToPost` comes before BeforePost, so a view can still
    // write its text into the row before a handler checks it, and AfterPost already sees the
    // browse state.
    const QStringList post{"aboutToPost", "BeforePost", "state:browse", "AfterPost"};
    QTest::newRow("insert") << "" << "Insert"
                            << QStringList{"state:insert", "OnNewRecord", "AfterInsert",
                                           "AfterScroll"};
    QTest::newRow("append") << "" << "Append"
                            << QStringList{"state:insert", "OnNewRecord", "AfterInsert",
                                           "AfterScroll"};
    QTest::newRow("post an insert") << "Insert" << "Post" << post;
    // Cancelling an insert takes the new row away and moves the cursor back, hence AfterScroll.
    // Cancelling an edit stays on the same row and has none.
    QTest::newRow("cancel an insert") << "Insert" << "Cancel"
                                      << QStringList{"state:browse", "AfterCancel",
                                                     "AfterScroll"};
    QTest::newRow("edit") << "" << "Edit" << QStringList{"state:edit"};
    QTest::newRow("post an edit") << "Edit" << "Post" << post;
    QTest::newRow("cancel an edit") << "Edit" << "Cancel"
                                    << QStringList{"state:browse", "AfterCancel"};
    // Next posts the pending edit first and moves afterwards, so the whole post sequence comes
    // before AfterScroll.
    QTest::newRow("moving while editing posts") << "Edit" << "Next"
                                                << post + QStringList{"AfterScroll"};
    QTest::newRow("post in browse does nothing") << "" << "Post" << QStringList{};
    // An open set passes through inactive when it is reloaded, while a closed one goes directly to
    // browse.
    QTest::newRow("reload an open set") << "" << "SetData"
                                        << QStringList{"state:inactive", "state:browse",
                                                       "AfterOpen", "AfterScroll"};
    QTest::newRow("load a closed set") << "Close" << "SetData"
                                       << QStringList{"state:browse", "AfterOpen",
                                                      "AfterScroll"};
    // With no rows there is no current row to arrive at, so AfterOpen is not followed by
    // AfterScroll.
    QTest::newRow("load an empty packet") << "Close" << "SetData empty"
                                          << QStringList{"state:browse", "AfterOpen"};
    QTest::newRow("create") << "Close" << "CreateDataSet"
                            << QStringList{"state:browse", "AfterOpen"};
    QTest::newRow("next") << "" << "Next" << QStringList{"AfterScroll"};
    QTest::newRow("prior") << "" << "Prior" << QStringList{"AfterScroll"};
    // AfterScroll reports a move, and the cursor cannot go above the first row.
    QTest::newRow("prior on the first row") << "First" << "Prior" << QStringList{};
    QTest::newRow("last") << "" << "Last" << QStringList{"AfterScroll"};
    // Starting from row 2, the search for "100" moves to row 1; the missing key in the next case
    // leaves the cursor alone and raises nothing.
    QTest::newRow("locate") << "" << "Locate" << QStringList{"AfterScroll"};
    QTest::newRow("locate without a match") << "" << "Locate nothing" << QStringList{};
    QTest::newRow("set rec no") << "" << "SetRecNo" << QStringList{"AfterScroll"};
    QTest::newRow("bookmark") << "" << "GotoBookmark" << QStringList{"AfterScroll"};
    // Deleting does not change the state. AfterScroll follows because another row takes the place
    // of the deleted one.
    QTest::newRow("delete") << "" << "Delete" << QStringList{"AfterDelete", "AfterScroll"};
}

// Brings a fresh set to the wanted state unrecorded, then logs one action and compares the whole
// list, so an extra event fails the test just as a missing or misplaced one does.
void tst_ClientDataSet::eventOrder()
{
    QFETCH(QString, prepare);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    Boletos b;
    const QCborValue packet = b.cds.Data();
    // The comma operator makes First run before the bookmark is taken, so `first` marks row 1. The
    // cursor then has to be put back on row 2, where the expected logs start.
    const TBookmark first = (b.cds.First(), b.cds.GetBookmark());
    b.cds.SetRecNo(2);
    const std::map<QString, std::function<void()>> actions{
        {"Insert", [&] { b.cds.Insert(); }},
        {"Append", [&] { b.cds.Append(); }},
        {"Post", [&] { b.cds.Post(); }},
        {"Cancel", [&] { b.cds.Cancel(); }},
        {"Edit", [&] { b.cds.Edit(); }},
        {"Close", [&] { b.cds.Close(); }},
        {"SetData", [&] { b.cds.SetData(packet); }},
        {"SetData empty", [&] {
             // Builds a packet with the same fields and no rows: the set's own packet is decoded,
             // its field list kept and an empty row list encoded with it.
             b.cds.SetData(rpc::packetValue(rpc::encodePacket(rpc::Packet{
                 rpc::decodePacket(rpc::packetBytes(packet).value())->fields, {}})));
         }},
        {"CreateDataSet", [&] { b.cds.CreateDataSet(); }},
        {"First", [&] { b.cds.First(); }},
        {"Next", [&] { b.cds.Next(); }},
        {"Prior", [&] { b.cds.Prior(); }},
        {"Last", [&] { b.cds.Last(); }},
        {"Locate", [&] { b.cds.Locate(QStringLiteral("NRLANBOLREC"), QVariant("100")); }},
        {"Locate nothing", [&] { b.cds.Locate(QStringLiteral("NRLANBOLREC"), QVariant("x")); }},
        {"SetRecNo", [&] { b.cds.SetRecNo(4); }},
        {"GotoBookmark", [&] { b.cds.GotoBookmark(first); }},
        {"Delete", [&] { b.cds.Delete(); }},
    };
    // `at` throws for a name that is not in the table, so a mistyped case fails instead of passing
    // with nothing done.
    if (!prepare.isEmpty())
        actions.at(prepare)();
    // Must stay between the two actions: earlier it would log the preparation, later it would miss
    // the action.
    b.record();
    actions.at(action)();
    QCOMPARE(b.log, expected);
}

// An exception from OnNewRecord comes out of Insert after the insert has been undone: browse
// state, four rows, and the cursor on row 2 where it started.
void tst_ClientDataSet::failingNewRecordLeavesNoRow()
{
    Boletos b;
    b.cds.OnNewRecord = [](TClientDataSet *) { throw EDatabaseError(QStringLiteral("falhou")); };
    QCOMPARE(errorOf([&] { b.cds.Insert(); }), QStringLiteral("falhou"));
    QCOMPARE(b.cds.State(), TDataSetState::dsBrowse);
    QCOMPARE(b.cds.RecordCount(), 4);
    QCOMPARE(b.cds.RecNo(), 2);
}

void tst_ClientDataSet::handlersDetachAndAttachAgain()
{
    Boletos b;
    int scrolls = 0;
    const TDataSetNotifyEvent counter = [&](TClientDataSet *) { ++scrolls; };
    b.cds.AfterScroll = counter;
    b.cds.Next();
    const TDataSetNotifyEvent kept = b.cds.AfterScroll;
    b.cds.AfterScroll = nullptr;
    b.cds.Next();
    b.cds.AfterScroll = kept;
    b.cds.Prior();
    // Next from row 2 to 3 counts one, Next to row 4 runs with the handler detached, and Prior
    // back to row 3 counts the second through the copy that was read from the property.
    QCOMPARE(scrolls, 2);

    // A handler may detach itself while it runs.
    b.cds.AfterScroll = [&](TClientDataSet *ds) {
        ds->AfterScroll = nullptr;
        // The captured counter is used after the handler has detached itself, so the set has to
        // keep the running handler alive until it returns. Destroying it on assignment would leave
        // this line with a dangling capture.
        ++scrolls;
    };
    b.cds.Next();
    b.cds.Next();
    QCOMPARE(scrolls, 3);
}

void tst_ClientDataSet::disableControlsHoldsSignalsBackUntilTheLastEnable()
{
    Boletos b;
    TDataSource source;
    source.SetDataSet(&b.cds);
    // The spies are created after the source is attached, so the signals raised by attaching are
    // not in their counts.
    QSignalSpy moved(&b.cds, &TClientDataSet::cursorMoved);
    QSignalSpy rows(&b.cds, &TClientDataSet::rowChanged);
    QSignalSpy fields(&b.cds, &TClientDataSet::fieldChanged);
    QSignalSpy reset(&b.cds, &TClientDataSet::dataSetChanged);
    QSignalSpy states(&b.cds, &TClientDataSet::stateChanged);
    QSignalSpy sourceData(&source, &TDataSource::dataChanged);
    int scrolls = 0;
    b.cds.AfterScroll = [&](TClientDataSet *) { ++scrolls; };

    b.cds.DisableControls();
    // Disabling nests: two calls here need two EnableControls, and after the first of them
    // controls are still disabled and no reset has been sent.
    b.cds.DisableControls();
    for (b.cds.First(); !b.cds.Eof(); b.cds.Next()) {
        b.cds.Edit();
        b.field("IDMARCADO")->SetAsString(QStringLiteral("S"));
        b.cds.Post();
    }
    b.cds.EnableControls();
    QVERIFY(b.cds.ControlsDisabled());
    QCOMPARE(reset.count(), 0);
    b.cds.EnableControls();

    QVERIFY(!b.cds.ControlsDisabled());
    QCOMPARE(moved.count(), 0);
    QCOMPARE(rows.count(), 0);
    QCOMPARE(fields.count(), 0);
    // However many rows were edited and walked over, the views get a single reset at the last
    // enable in place of the signals held back.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(sourceData.count(), 1);
    // Eight is four rows times two changes, into edit and back to browse. The four scrolls are
    // First (row 2 to 1) and three moves by Next; the last Next only reaches the end and does not
    // count.
    QCOMPARE(states.count(), 8); // state changes are never held back
    QCOMPARE(scrolls, 4);        // nor are events
    b.cds.EnableControls();      // unbalanced: ignored
    QCOMPARE(reset.count(), 1);

    b.cds.First();
    QCOMPARE(moved.count(), 1);
    // The signal carries a row index counted from 0, while RecNo counts from 1.
    QCOMPARE(moved.first().first().toInt(), 0);
}

void tst_ClientDataSet::dataSourceFollowsItsSet()
{
    Boletos b;
    TDataSource source(QStringLiteral("dtsBoletosRec"));
    QStringList log;
    source.OnStateChange = [&](TDataSource *s) {
        log << QStringLiteral("state %1").arg(int(s->State()));
    };
    source.OnDataChange = [&](TDataSource *, TField *f) {
        // A null field means that the record as a whole may have changed, written as "-";
        // otherwise just the named field did.
        log << QStringLiteral("data %1").arg(f ? f->FieldName() : QStringLiteral("-"));
    };
    // `updateData` is the moment for a view to write its unsaved text into the row. The expected
    // log has it before BeforePost, so what the view writes is still part of the posted row.
    connect(&source, &TDataSource::updateData, this, [&] { log << QStringLiteral("flush"); });
    connect(&source, &TDataSource::fieldPropertiesChanged, this,
            [&](TField *f) { log << QStringLiteral("mask ") + f->EditMask(); });
    b.cds.BeforePost = [&](TClientDataSet *) { log << QStringLiteral("BeforePost"); };

    source.SetDataSet(&b.cds);
    b.cds.Edit();
    b.field("IDMARCADO")->SetAsString(QStringLiteral("S"));
    b.cds.Post();
    b.cds.Next();
    b.field("NRLANBOLREC")->SetEditMask(QStringLiteral(">aaa;0; "));
    // In order: attaching gives a state and a data notice, Edit a state, the assignment its field,
    // Post the flush, BeforePost, state and data, Next a data notice, and the mask comes last.
    QCOMPARE(log, (QStringList{"state 1", "data -", "state 2", "data IDMARCADO", "flush",
                               "BeforePost", "state 1", "data -", "data -", "mask >aaa;0; "}));

    // Another set, then none.
    log.clear();
    // A set that was never opened and no set at all are both reported as state 0 with a data
    // notice, so a view clears itself the same way in either case.
    TClientDataSet closed;
    source.SetDataSet(&closed);
    source.SetDataSet(nullptr);
    QCOMPARE(log, (QStringList{"state 0", "data -", "state 0", "data -"}));
    // The source no longer listens to its former set: this move adds nothing to the four entries.
    b.cds.Next();
    QCOMPARE(log.size(), 4);
}

void tst_ClientDataSet::insertPlacesTheRowAtTheCursorAndCancelReturns()
{
    Boletos b;
    b.cds.SetRecNo(3);
    b.cds.Append();
    QCOMPARE(b.cds.RecNo(), 5);
    // RecordCount leaves the pending row out and RowCount includes it, so during the append they
    // are 4 and 5. Code that walks rows by index needs to know which of the two it uses.
    QCOMPARE(b.cds.RecordCount(), 4);
    QCOMPARE(b.cds.RowCount(), 5);
    b.cds.Cancel();
    QCOMPARE(b.cds.RecNo(), 3);
    QCOMPARE(b.key(), QStringLiteral("100"));

    // Insert puts the new row at the cursor's own position: it becomes row 3 and "Gama" moves to
    // row 4, which the Next below confirms.
    b.cds.Insert();
    QCOMPARE(b.cds.RecNo(), 3);
    b.field("NRLANBOLREC")->SetAsString(QStringLiteral("novo"));
    // ValueAt takes a row index from 0, so 2 is RecNo 3, and it shows the value of the pending row
    // before it is posted.
    QCOMPARE(b.cds.ValueAt(2, b.field("NRLANBOLREC")->Index()), QVariant("novo"));
    b.cds.Post();
    QCOMPARE(b.cds.RecordCount(), 5);
    b.cds.Next();
    QCOMPARE(b.field("NMRAZSOCCLIE")->AsString(), QStringLiteral("Gama"));
}

void tst_ClientDataSet::deleteMakesTheNextRowCurrent()
{
    Boletos b;
    // Row 2, "beta", goes and "Gama" moves up into its place, so RecNo stays 2.
    b.cds.Delete();
    QCOMPARE(b.cds.RecNo(), 2);
    QCOMPARE(b.field("NMRAZSOCCLIE")->AsString(), QStringLiteral("Gama"));
    b.cds.Last();
    // There is no next row after the last one, so the row before it becomes current: "Gama
    // repetido" goes and "Gama" is shown.
    b.cds.Delete();
    QCOMPARE(b.field("NMRAZSOCCLIE")->AsString(), QStringLiteral("Gama"));
    b.cds.Delete();
    b.cds.Delete();
    QVERIFY(b.cds.IsEmpty());
    QVERIFY(b.cds.Eof() && b.cds.Bof());
    // Reading a field of an empty set gives null and no error, which lets views read it without
    // testing for rows first.
    QVERIFY(b.field("NMRAZSOCCLIE")->IsNull());
}

void tst_ClientDataSet::displayTextThroughGetText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("display");
    // The handler writes nothing for a null, so the text stays empty. The zero case shows that 0
    // is not treated as null.
    QTest::newRow("null shows nothing") << QVariant() << "";
    QTest::newRow("money") << QVariant(1234.5) << "1.234,50";
    QTest::newRow("zero") << QVariant(0.0) << "0,00";
    QTest::newRow("negative") << QVariant(-1000000.25) << "-1.000.000,25";
}

void tst_ClientDataSet::displayTextThroughGetText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, display);
    Boletos b;
    TField *money = b.field("VRFINALBREC");
    // The handler reads the value through the field it is given and not through the cursor, so it
    // can format whichever row the field is standing for during the call.
    money->OnGetText = [](TField *f, QString &text, bool) {
        if (!f->IsNull())
            text = QLocale().toString(f->AsFloat(), 'f', 2);
    };
    b.cds.Edit();
    money->SetAsVariant(value);
    b.cds.Post();
    QCOMPARE(money->DisplayText(), display);
    QCOMPARE(money->Text(), display);
    // Index 2 is row 3, whose amount is 1234.56. The handler must see that row while it runs, yet
    // RecNo stays 2 and the next DisplayText is again that of the current row.
    QCOMPARE(money->DisplayTextAt(2), QStringLiteral("1.234,56")); // another row
    QCOMPARE(b.cds.RecNo(), 2);
    QCOMPARE(money->DisplayText(), display);

    // A handler that sets nothing shows an empty text.
    TField *flag = b.field("IDMARCADO");
    // The current flag is "S", so this handler leaves `text` alone. The result is empty and not
    // the stored value: once a handler is set, it alone supplies the text. AsString does not go
    // through it.
    flag->OnGetText = [](TField *f, QString &text, bool) {
        if (f->AsString() == QLatin1String("B"))
            text = QStringLiteral("Baixada");
    };
    QCOMPARE(flag->DisplayText(), QString());
    QCOMPARE(flag->AsString(), QStringLiteral("S"));
}

void tst_ClientDataSet::localeText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    const double dec18 = days(2026, 12, 18);
    // Grouping is accepted when typed but not written back: "1.234,56" is stored as 1234.56 and
    // read as "1234,56".
    QTest::newRow("grouped float") << "VRFINALBREC" << "1.234,56" << "1234,56" << 1234.56;
    QTest::newRow("plain float") << "VRFINALBREC" << "1234,56" << "1234,56" << 1234.56;
    QTest::newRow("negative float") << "VRFINALBREC" << "-0,5" << "-0,5" << -0.5;
    QTest::newRow("whole float") << "VRFINALBREC" << " 42 " << "42" << 42.0;
    QTest::newRow("date") << "DTVENBOLREC" << "18/12/2026" << "18/12/2026" << dec18;
    // Noon adds half a day to the number. The time is part of the text when there is one; the
    // plain date in the case above reads back without "00:00:00".
    QTest::newRow("date and time")
        << "DTVENBOLREC" << "18/12/2026 12:00:00" << "18/12/2026 12:00:00" << dec18 + 0.5;
    // An empty text clears the field. AsFloat and AsDateTime then return 0, so a caller that must
    // tell null from zero has to ask IsNull.
    QTest::newRow("empty float is null") << "VRFINALBREC" << "" << "" << 0.0;
    QTest::newRow("empty date is null") << "DTVENBOLREC" << "" << "" << 0.0;
}

void tst_ClientDataSet::localeText()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(double, number);
    Boletos b;
    TField *f = b.cds.FieldByName(field);
    b.cds.Edit();
    f->SetAsString(typed);
    b.cds.Post();
    QCOMPARE(f->AsString(), text);
    QCOMPARE(f->IsNull(), typed.isEmpty());
    QCOMPARE(f->DataType() == TFieldType::ftFloat ? f->AsFloat() : f->AsDateTime(), number);
}

void tst_ClientDataSet::badTextKeepsTheValue()
{
    Boletos b;
    b.cds.Edit();
    QCOMPARE(errorOf([&] { b.field("VRFINALBREC")->SetAsString(QStringLiteral("abc")); }),
             QStringLiteral("\"abc\" não é um número válido para o campo VRFINALBREC."));
    // Day 32 and month 13 are refused. After both failed assignments the row still has its old
    // values, 20.0 and 18/12/2026, and is still being edited.
    QVERIFY(!errorOf([&] { b.field("DTVENBOLREC")->SetAsString("32/13/2026"); }).isEmpty());
    QCOMPARE(b.field("VRFINALBREC")->AsFloat(), 20.0);
    QCOMPARE(b.field("DTVENBOLREC")->AsString(), QStringLiteral("18/12/2026"));

    // Zero and null both show an empty text for a date, but only Clear makes the field null;
    // IsNull tells them apart.
    b.field("DTVENBOLREC")->SetAsDateTime(0); // 0 is a value meaning "no date"
    QVERIFY(!b.field("DTVENBOLREC")->IsNull());
    QCOMPARE(b.field("DTVENBOLREC")->AsString(), QString());
    b.field("DTVENBOLREC")->Clear();
    QVERIFY(b.field("DTVENBOLREC")->IsNull());
}

// One rule for a text longer than its field, however it arrives: refused, nothing changed.
// Cut on one way only, a copied key would stop matching the row it came from.
void tst_ClientDataSet::longTextIsRefusedHoweverItArrives_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("assigned") << "assigned";
    QTest::newRow("copied") << "copied";
    QTest::newRow("loaded") << "loaded";
}

void tst_ClientDataSet::longTextIsRefusedHoweverItArrives()
{
    QFETCH(QString, how);
    const QString name(60, QLatin1Char('x'));
    Boletos wide(60); // its name holds 60 characters
    wide.cds.Edit();
    wide.field("NMRAZSOCCLIE")->SetAsString(name);
    // The key is changed along with the name so that a partial copy would show: NRLANBOLREC comes
    // before the name in field order, and 999 would already be in the target row when the name is
    // refused.
    wide.field("NRLANBOLREC")->SetAsString(QStringLiteral("999"));
    wide.cds.Post();
    Boletos b; // the name holds 50
    // Each way starts from the same fresh set. The first two leave it in edit mode after the
    // refusal, the load leaves it browsing.
    const std::map<QString, std::function<void()>> ways = {
        {"assigned", [&] {
             b.cds.Edit();
             b.field("NMRAZSOCCLIE")->SetAsString(name);
         }},
        {"copied", [&] {
             b.cds.Edit();
             CopyRecordByName(&wide.cds, &b.cds);
         }},
        {"loaded", [&] { b.cds.SetData(wide.cds.Data()); }},
    };
    // The same message is expected for the three ways; it gives the actual length and the limit of
    // the receiving field.
    QCOMPARE(errorOf(ways.at(how)),
             QStringLiteral("O texto \"%1\" tem 60 caracteres; o campo NMRAZSOCCLIE aceita até "
                            "50.").arg(name));
    // Nothing of it reached the row: not the name, nor the key copied before it.
    if (b.cds.Editing())
        b.cds.Post();
    QCOMPARE(b.cds.RecordCount(), 4);
    QCOMPARE(b.cds.RecNo(), 2);
    QCOMPARE(b.key(), QStringLiteral("101"));
    QCOMPARE(b.field("NMRAZSOCCLIE")->AsString(), QStringLiteral("beta"));
    // Up to the size is taken whole.
    b.cds.Edit();
    // Exactly 50 characters is still accepted, which pins the limit as inclusive.
    b.field("NMRAZSOCCLIE")->SetAsString(name.left(50));
    b.cds.Post();
    QCOMPARE(b.field("NMRAZSOCCLIE")->AsString(), name.left(50));
}

// A reload while a row is being changed would drop it: refused, the row still pending.
void tst_ClientDataSet::reloadIsRefusedWhileARowIsPending_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::newRow("edited") << false;
    QTest::newRow("inserted") << true;
}

void tst_ClientDataSet::reloadIsRefusedWhileARowIsPending()
{
    QFETCH(bool, inserting);
    Boletos b;
    // The packet comes from a set whose name field is 60 wide, but its names are short. It can
    // therefore load into the 50-wide field later on: the texts are what has to fit, not the
    // declared size.
    const QCborValue other = Boletos(60).cds.Data();
    if (inserting)
        b.cds.Insert();
    else
        b.cds.Edit();
    b.field("NRLANBOLREC")->SetAsString(QStringLiteral("pendente"));
    QCOMPARE(errorOf([&] { b.cds.SetData(other); }),
             QStringLiteral("O conjunto de dados cdsBoletosRec está em edição: a linha pendente "
                            "precisa ser gravada ou cancelada antes de recarregá-lo."));
    // The refusal neither posts nor cancels: the state and the typed key are as they were, so the
    // user can still decide about the row.
    QCOMPARE(b.cds.State(), inserting ? TDataSetState::dsInsert : TDataSetState::dsEdit);
    QCOMPARE(b.key(), QStringLiteral("pendente"));
    b.cds.Post();
    // A posted insert adds a fifth row and a posted edit keeps four; the reload afterwards brings
    // both back to the packet's four.
    QCOMPARE(b.cds.RecordCount(), inserting ? 5 : 4);
    QVERIFY(b.cds.Locate(QStringLiteral("NRLANBOLREC"), "pendente"));
    b.cds.SetData(other); // once posted, it reloads
    QCOMPARE(b.cds.RecordCount(), 4);
}

// Two lists that belong together: a bad second packet leaves the first set untouched.
void tst_ClientDataSet::setDataAllLoadsAllOrNone()
{
    Boletos first;
    Boletos second;
    Boletos fresh;
    fresh.cds.Edit();
    fresh.field("NRLANBOLREC")->SetAsString(QStringLiteral("novo"));
    fresh.cds.Post();
    // The first field missing from this packet is CDFILIBOLREC, which is the one named in the
    // error.
    TClientDataSet narrow(QStringLiteral("narrow")); // lacks every field but one
    narrow.AddStringField(QStringLiteral("NRLANBOLREC"), 10);
    narrow.CreateDataSet();
    first.record();

    QCOMPARE(errorOf([&] {
                 // The good packet comes first on purpose. If sets were loaded one after the
                 // other, `first` would already hold "novo" when the second packet is refused, so
                 // the packets have to be checked before any set is changed.
                 SetDataAll({{&first.cds, fresh.cds.Data()}, {&second.cds, narrow.Data()}});
             }),
             QStringLiteral("Pacote de dados sem o campo CDFILIBOLREC."));
    QVERIFY(first.log.isEmpty()); // not even closed and opened again
    QCOMPARE(first.cds.RecNo(), 2);
    QCOMPARE(first.key(), QStringLiteral("101"));
    QVERIFY(!first.cds.Locate(QStringLiteral("NRLANBOLREC"), "novo"));

    SetDataAll({{&first.cds, fresh.cds.Data()}, {&second.cds, fresh.cds.Data()}});
    for (Boletos *b : {&first, &second}) {
        // A successful load leaves each set on its first row, so a position that should survive
        // has to be looked up again by the caller.
        QCOMPARE(b->cds.RecNo(), 1);
        QVERIFY(b->cds.Locate(QStringLiteral("NRLANBOLREC"), "novo"));
    }
    QVERIFY(first.log.contains(QStringLiteral("AfterOpen")));
}

void tst_ClientDataSet::bookmarksSurviveOtherRows()
{
    Boletos b;
    b.cds.SetRecNo(3);
    const TBookmark mark = b.cds.GetBookmark();
    b.cds.First();
    b.cds.Insert();
    b.cds.Post();
    b.cds.Last();
    b.cds.Delete();
    b.cds.GotoBookmark(mark);
    QCOMPARE(b.field("NMRAZSOCCLIE")->AsString(), QStringLiteral("Gama"));
    // The mark was taken on row 3. The insert at the top moves that row to 4 and deleting the last
    // row does not shift it, so the bookmark follows the row and not its number.
    QCOMPARE(b.cds.RecNo(), 4);

    // Deletes the marked row itself. The bookmark must then be reported as invalid, and going to
    // it must throw instead of landing on the row that took its place.
    b.cds.Delete();
    QVERIFY(!b.cds.BookmarkValid(mark));
    QVERIFY(!errorOf([&] { b.cds.GotoBookmark(mark); }).isEmpty());
    b.cds.First();
    const TBookmark other = b.cds.GetBookmark();
    b.cds.EmptyDataSet();
    // The new row stands at the same position the bookmarked one had, so a bookmark that stored
    // just a position would wrongly become valid again.
    b.add({"A001", "1", "x", 1.0, QVariant(), "N"});
    QVERIFY(!b.cds.BookmarkValid(other));

    // Deleted one by one down to none, the set starts over: no bookmark of before comes back,
    // and its index finds only the new rows
    b.add({"A002", "2", "y", 2.0, QVariant(), "N"});
    b.cds.First();
    const TBookmark gone = b.cds.GetBookmark();
    // Builds the index on this key before the rows are deleted, so the later lookup would reveal
    // entries left over from the old rows.
    QVERIFY(b.cds.Locate(QStringLiteral("NRLANBOLREC"), "1"));
    while (!b.cds.IsEmpty())
        b.cds.Delete();
    b.add({"A003", "3", "z", 3.0, QVariant(), "N"});
    QVERIFY(!b.cds.BookmarkValid(gone));
    QVERIFY(!b.cds.Locate(QStringLiteral("NRLANBOLREC"), "1"));
    QVERIFY(b.cds.Locate(QStringLiteral("NRLANBOLREC"), "3"));
}

// Texts that repeat and texts that do not, nulls, empty texts and accents, through copies into
// another set, many edits of every row and a reload from the set's own packet: each cell keeps
// its own value, and key lookup follows.
void tst_ClientDataSet::textsKeepTheirValuesThroughCopiesEditsAndReloads()
{
    const auto makeSet = [](const QString &name) {
        auto set = std::make_unique<TClientDataSet>(name);
        // Size 0 puts no limit on the length here: keys such as "4321-14" are stored in full.
        set->AddStringField(QStringLiteral("NRLANBOLREC"), 0);
        set->AddStringField(QStringLiteral("NMRAZSOCCLIE"), 40);
        set->CreateDataSet();
        return set;
    };
    // Gives row `i` its text for a round: null when i ends in 3, empty when i % 11 is 5, otherwise
    // one of seven repeating names. The null test comes first, so row 93, which meets both, is
    // null. Adding the round shifts the names, so each edit round replaces them.
    const auto name = [](int i, int round) -> QVariant {
        if (i % 10 == 3)
            return QVariant();
        if (i % 11 == 5)
            return QString(QLatin1String(""));
        return QStringLiteral("Cliente %1 Ação").arg((i + round) % 7);
    };
    // No two rows or rounds share this text: row 12 in round 3 is "12-3". It is the counterpart to
    // the repeating names and also tells which round a cell comes from.
    const auto number = [](int i, int round) { return QStringLiteral("%1-%2").arg(i).arg(round); };
    // Compares each cell with the value computed for that round. Validity is checked apart from
    // the text because null and empty both turn into "". A failing QCOMPARE leaves just this
    // lambda, so the test goes on after it with the failure recorded.
    const auto expect = [&](TClientDataSet &set, int rows, int round) {
        QCOMPARE(set.RecordCount(), rows);
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(set.ValueAt(i, 0), QVariant(number(i, round)));
            const QVariant value = set.ValueAt(i, 1);
            QCOMPARE(value.isValid(), name(i, round).isValid());
            QCOMPARE(value.toString(), name(i, round).toString());
        }
    };
    constexpr int kRows = 6000; // past the point where a column stops looking for repeats
    auto offered = makeSet(QStringLiteral("offered"));
    for (int i = 0; i < kRows; ++i) {
        offered->Append();
        offered->Fields(0)->SetAsString(number(i, 0));
        offered->Fields(1)->SetAsVariant(name(i, 0));
        offered->Post();
    }
    // A copy lands before the current row and becomes current: copied from the last row back,
    // the copies come in the source's order.
    auto kept = makeSet(QStringLiteral("kept"));
    // Bof becomes true when Prior is called on the first row, not on arriving there, so row 1 is
    // copied too before the loop ends.
    for (offered->Last(); !offered->Bof(); offered->Prior())
        kept->InsertCopyOf(offered.get());
    expect(*kept, kRows, 0);

    // Looks the key up before the edits so that an index exists and has to be kept right through
    // them.
    QVERIFY(offered->Locate(QStringLiteral("NRLANBOLREC"), number(4321, 0)));
    // Every row edited again and again: far more replaced texts than rows.
    constexpr int kRounds = 14;
    for (int round = 1; round <= kRounds; ++round) {
        for (offered->First(); !offered->Eof(); offered->Next()) {
            const int i = offered->RecNo() - 1;
            offered->Edit();
            offered->Fields(0)->SetAsString(number(i, round));
            offered->Fields(1)->SetAsVariant(name(i, round));
            offered->Post();
        }
    }
    expect(*offered, kRows, kRounds);
    QVERIFY(!offered->Locate(QStringLiteral("NRLANBOLREC"), number(4321, 0)));
    QVERIFY(offered->Locate(QStringLiteral("NRLANBOLREC"), number(4321, kRounds)));
    // Row index 4321 is RecNo 4322. The old key of round 0 must be gone, even though the index was
    // built with it.
    QCOMPARE(offered->RecNo(), 4322);
    // A first lookup on the repeating column, in other case: at round 14 row index 2 gives (2 +
    // 14) % 7 = 2, which is "Cliente 2 Ação".
    QVERIFY(offered->Locate(QStringLiteral("NMRAZSOCCLIE"), QStringLiteral("CLIENTE 2 AÇÃO")));

    // The copies still hold the texts of round 0: a copied row owes nothing to later changes in
    // its source.
    expect(*kept, kRows, 0);
    // Copies made after the source's texts were all replaced take the new ones.
    auto again = makeSet(QStringLiteral("again"));
    for (offered->Last(); !offered->Bof(); offered->Prior())
        again->InsertCopyOf(offered.get());
    expect(*again, kRows, kRounds);

    // No fields are defined on this set; SetData takes them from the packet.
    TClientDataSet reloaded(QStringLiteral("reloaded"));
    reloaded.SetData(offered->Data());
    expect(reloaded, kRows, kRounds);
}

void tst_ClientDataSet::copyRecordByNameKeepsNulls()
{
    Boletos b;
    b.cds.Last(); // its date is null
    TClientDataSet marked(QStringLiteral("cdsBoletosMarcados"));
    marked.AddStringField(QStringLiteral("NRLANBOLREC"), 10);
    marked.AddDateTimeField(QStringLiteral("DTVENBOLREC"));
    marked.AddFloatField(QStringLiteral("VRFINALBREC"));
    marked.AddStringField(QStringLiteral("EXTRA"), 5);
    marked.CreateDataSet();
    marked.Insert();
    // Filled before the copy because the source has no such field: the copy must leave it alone
    // instead of clearing it.
    marked.FieldByName(QStringLiteral("EXTRA"))->SetAsString(QStringLiteral("fica"));
    CopyRecordByName(&b.cds, &marked);
    marked.Post();

    QCOMPARE(marked.FieldByName(QStringLiteral("NRLANBOLREC"))->AsString(),
             QStringLiteral("100"));
    // The null date arrives as null. If it became 0 it would still show an empty text, but a
    // lookup or a null check would behave differently.
    QVERIFY(marked.FieldByName(QStringLiteral("DTVENBOLREC"))->IsNull());
    QCOMPARE(marked.FieldByName(QStringLiteral("VRFINALBREC"))->AsFloat(), 7.0);
    QCOMPARE(marked.FieldByName(QStringLiteral("EXTRA"))->AsString(), QStringLiteral("fica"));
}

void tst_ClientDataSet::insertCopyOfLandsAsInsertCopyAndPost_data()
{
    // A row inserted with nobody watching needs no visible insert state, whereas a handler or a
    // data source could see it. The result must be the same in either case, which is what these
    // rows vary.
    QTest::addColumn<QString>("watcher"); // what could see the row while it is inserted
    QTest::addColumn<bool>("valueAsText");
    QTest::addColumn<bool>("indexFirst");
    QTest::newRow("nobody") << "nobody" << false << false;
    QTest::newRow("nobody, key index in use") << "nobody" << false << true;
    QTest::newRow("a handler") << "handler" << false << true;
    QTest::newRow("a data source") << "data source" << false << true;
    QTest::newRow("a number into a text") << "nobody" << true << true;
}

void tst_ClientDataSet::insertCopyOfLandsAsInsertCopyAndPost()
{
    QFETCH(QString, watcher);
    QFETCH(bool, valueAsText);
    QFETCH(bool, indexFirst);
    Boletos b;
    Kept made(valueAsText);
    Kept reference(valueAsText);
    int posts[2] = {0, 0};
    TDataSource sources[2];
    Kept *both[] = {&made, &reference};
    // Both sets get the same handler, source and index, so a difference at the end can only come
    // from the way the rows were copied.
    for (int i = 0; i < 2; ++i) {
        if (watcher == QLatin1String("handler"))
            both[i]->cds.AfterPost = [&posts, i](TClientDataSet *) { ++posts[i]; };
        if (watcher == QLatin1String("data source"))
            sources[i].SetDataSet(&both[i]->cds);
        // The key is not there yet. The search is made for its side effect: the index exists
        // before the copies, which then have to be added to it.
        if (indexFirst)
            QVERIFY(!both[i]->cds.Locate(kBoletoKey, QVariantList{"A001", "100"}));
    }
    // Copies the source's current row twice: in one call into `made`, and step by step with
    // Insert, CopyRecordByName and Post into `reference`. InsertCopyOf must match those steps in
    // every result compared below.
    const auto copyCurrent = [&] {
        made.cds.InsertCopyOf(&b.cds);
        reference.cds.Insert();
        CopyRecordByName(&b.cds, &reference.cds);
        reference.cds.Post();
    };
    // Every row of the list, the second while its mark is being changed, as the screen marks.
    for (b.cds.First(); !b.cds.Eof(); b.cds.Next()) {
        // Row 2 is copied while its mark is "X" and not posted, so the copy has to take the
        // pending value and not the stored "S".
        if (b.cds.RecNo() == 2) {
            b.cds.Edit();
            b.field("IDMARCADO")->SetAsString(QStringLiteral("X"));
        }
        copyCurrent();
        // Undoes the mark on row 2 before Next would post it; on the other rows nothing is
        // pending. The list ends up as it began.
        b.cds.Cancel();
    }
    // Then one more, after the kept set's cursor moved.
    made.cds.Last();
    reference.cds.Last();
    b.cds.SetRecNo(3);
    copyCurrent();

    QVERIFY(made.cds.Data() == reference.cds.Data());
    // One row from the start, four from the walk and one more after the move.
    QCOMPARE(made.cds.RecordCount(), 6);
    QCOMPARE(made.cds.State(), TDataSetState::dsBrowse);
    QCOMPARE(made.cds.RecNo(), reference.cds.RecNo());
    // Five each when a handler counts, and zero each otherwise: the handler must run once per
    // copied row in either way of copying.
    QCOMPARE(posts[0], posts[1]);
    for (b.cds.First(); !b.cds.Eof(); b.cds.Next()) {
        const QVariantList key{b.field("CDFILIBOLREC")->AsString(), b.key()};
        // B002/100 is now in three copied rows, so this also checks that both sets pick the same
        // one among equal keys.
        QVERIFY(made.cds.Locate(kBoletoKey, key));
        QVERIFY(reference.cds.Locate(kBoletoKey, key));
        QCOMPARE(made.cds.RecNo(), reference.cds.RecNo());
    }
}

void tst_ClientDataSet::insertCopyOfRefusalLeavesTheSetAsItWas_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");
    const QString tooLong = QStringLiteral("O texto \"%1\" tem 60 caracteres; o campo NMRAZSOCCLIE "
                                           "aceita até 50.").arg(QString(60, QLatin1Char('x')));
    QTest::newRow("text too long") << "long" << tooLong;
    QTest::newRow("text too long, a data source watching") << "long, watched" << tooLong;
    QTest::newRow("required field empty") << "required" << "O campo EXTRA deve ser informado.";
    QTest::newRow("a handler refuses") << "handler" << "recusado";
}

void tst_ClientDataSet::insertCopyOfRefusalLeavesTheSetAsItWas()
{
    QFETCH(QString, cause);
    QFETCH(QString, message);
    Boletos wide(60);
    wide.cds.Edit();
    wide.field("NMRAZSOCCLIE")->SetAsString(QString(60, QLatin1Char('x')));
    wide.cds.Post();
    Kept kept;
    TDataSource source;
    // Nothing is found, but the index now exists, so a refused copy that left an entry behind
    // would be caught by the lookup at the end.
    QVERIFY(!kept.cds.Locate(kBoletoKey, QVariantList{"A001", "999"})); // the index in use
    if (cause == QLatin1String("long, watched"))
        source.SetDataSet(&kept.cds);
    // The list has no EXTRA, so the copied row leaves it null and posting it is refused.
    if (cause == QLatin1String("required"))
        kept.cds.FieldByName(QStringLiteral("EXTRA"))->SetRequired(true);
    if (cause == QLatin1String("handler"))
        kept.cds.BeforePost = [](TClientDataSet *) { throw EDatabaseError("recusado"); };
    // Goes to row 1, whose name fits. The remaining causes can then be reached without the
    // 60-character name of row 2 being refused first.
    if (!cause.startsWith(QLatin1String("long")))
        wide.cds.First();
    // The key the refused row would have had: A001/101 for the long text, A001/100 for the other
    // causes.
    const QVariantList copied{wide.field("CDFILIBOLREC")->AsString(), wide.key()};
    const QCborValue before = kept.cds.Data();

    QCOMPARE(errorOf([&] { kept.cds.InsertCopyOf(&wide.cds); }), message);
    QCOMPARE(kept.cds.State(), TDataSetState::dsBrowse);
    // Compares the whole packet, so a leftover row or a changed cell would show, not merely a
    // wrong count.
    QVERIFY(kept.cds.Data() == before);
    QCOMPARE(kept.cds.RecNo(), 1);
    QVERIFY(!kept.cds.Locate(kBoletoKey, copied));
}

// Rows copied while controls are disabled reach the views as one reset at the end.
void tst_ClientDataSet::insertCopyOfWithControlsDisabledResetsViewsOnce()
{
    Boletos b;
    Kept kept;
    QSignalSpy inserted(&kept.cds, &TClientDataSet::rowInserted);
    QSignalSpy reset(&kept.cds, &TClientDataSet::dataSetChanged);
    kept.cds.InsertCopyOf(&b.cds);
    QCOMPARE(inserted.count(), 1);
    // The copy goes in front of the single existing row, so the reported index is 0.
    QCOMPARE(inserted.at(0).at(0).toInt(), 0);
    kept.cds.DisableControls();
    for (b.cds.First(); !b.cds.Eof(); b.cds.Next())
        kept.cds.InsertCopyOf(&b.cds);
    // The four rows copied with controls disabled are not announced one by one; the count stays at
    // the single row copied before.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 0);
    kept.cds.EnableControls();
    QCOMPARE(reset.count(), 1);
    // The original row, the one copied with controls enabled and the four from the loop.
    QCOMPARE(kept.cds.RecordCount(), 6);
}

void tst_ClientDataSet::misuseIsReported_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("edit an empty set") << "edit empty" << "Conjunto de dados vazio.";
    QTest::newRow("assign while browsing")
        << "assign" << "O conjunto de dados cdsBoletosRec não está em edição nem em inclusão.";
    QTest::newRow("unknown field")
        << "field" << "Campo NADA não encontrado no conjunto de dados cdsBoletosRec.";
    // Two key names and one value: a mismatch is an error of the caller, unlike a key that is
    // simply not found.
    QTest::newRow("values do not match keys")
        << "locate" << "Locate em cdsBoletosRec: 2 campos e 1 valores.";
    QTest::newRow("move a closed set")
        << "closed" << "Operação não permitida: o conjunto de dados cdsBoletosRec está fechado.";
    QTest::newRow("define fields of an open set")
        << "define" << "Campos só podem ser definidos com o conjunto de dados cdsBoletosRec "
                       "fechado.";
    QTest::newRow("required field")
        << "required" << "O campo NRLANBOLREC deve ser informado.";
}

void tst_ClientDataSet::misuseIsReported()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    Boletos b;
    // Each case runs on its own fresh set, so closing or emptying it does not affect the others.
    const std::map<QString, std::function<void()>> actions{
        {"edit empty", [&] { b.cds.EmptyDataSet(); b.cds.Edit(); }},
        {"assign", [&] { b.field("IDMARCADO")->SetAsString(QStringLiteral("S")); }},
        {"field", [&] { b.cds.FieldByName(QStringLiteral("NADA")); }},
        {"locate", [&] { b.cds.Locate(QStringLiteral("CDFILIBOLREC;NRLANBOLREC"), QVariantList{"x"}); }},
        {"closed", [&] { b.cds.Close(); b.cds.Next(); }},
        {"define", [&] { b.cds.AddFloatField(QStringLiteral("VRNOVO")); }},
        {"required", [&] {
             // The flag can be set while the set is open. Append leaves the field null and is
             // itself accepted; the refusal comes from Post.
             b.field("NRLANBOLREC")->SetRequired(true);
             b.cds.Append();
             b.cds.Post();
         }},
    };
    QCOMPARE(errorOf(actions.at(action)), message);
}

// Supplies a main with a QCoreApplication, so no display is needed. The `.moc` file has to be
// included in this source because the Q_OBJECT class is defined here and not in a header.
QTEST_GUILESS_MAIN(tst_ClientDataSet)
#include "tst_clientdataset.moc"
