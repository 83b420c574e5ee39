/*
 * Tests Cursor, a record-by-record view over a table of a TempDataSet. The tests cover moving and
 * the start and end flags, master and detail cursors, name order and search, filters and
 * conditions, the edit, insert, post and cancel states with their event hooks, and refused writes.
 * They also check how a write through one cursor, or through plain SQL, is placed in the views of
 * the other cursors on the same table. Each test opens cursors on one data set, writes through
 * some of them, then compares what the others show with what a new cursor or a raw query reads.
 * StatementCounter counts the statements sent on the connection while it lives, which shows how
 * many round trips a move or a search costs.
 */
#include "data/cursor.h"
#include "data/dataerror.h"
#include "data/datasource.h"
#include "journalfixture.h"
#include "statementcounter.h"
#include "tempdataset.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

namespace {

// Inserts a patient, posts it and returns the NUMPATIENT that the post leaves in the current
// record; the number is read only after post(), so it is whatever the write gave the new row, not
// a value set here.
qint64 addPatient(Cursor &pa, const QString &nom, const QString &prenom = QString())
{
    pa.insert();
    pa.setText(QStringLiteral("NOM"), nom);
    // An empty first name is not written at all, so PRENOM keeps whatever the insert gave it.
    if (!prenom.isEmpty())
        pa.setText(QStringLiteral("PRENOM"), prenom);
    pa.post();
    // Read after post(): this relies on the posted record staying current, which the tests below
    // also check.
    return pa.asInt(QStringLiteral("NUMPATIENT"));
}

// Sets only the reason. When con has a master, NUMPATIENT is not set here; detailFollowsMaster
// shows it taking the current patient's number on its own.
void addConsultation(Cursor &con, const QString &motif)
{
    con.insert();
    con.setText(QStringLiteral("MOTIFCON"), motif);
    con.post();
}

// Patients and their consultations, linked as the patient window links them.
struct PatientFile
{
    // Declared before the cursors, so the data set is built before they use data.db and is
    // destroyed after them, by the C++ rule that members are built in declaration order and
    // destroyed in reverse.
    TempDataSet data;
    Cursor pa{data.db, QStringLiteral("PaBase")};
    Cursor con{data.db, QStringLiteral("ConBase")};

    // The master is opened first; the detail gets its index and its link to pa before its own
    // open, so that open reads only the current patient's consultations.
    PatientFile()
    {
        pa.open();
        con.setIndexName(QStringLiteral("INDNUMPATIENT"));
        con.setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
        con.open();
    }
};

// Reads one field of every record of the view by position with recordAt, in the view's order,
// without moving the cursor; an empty view gives an empty list.
QStringList column(Cursor &c, const QString &field)
{
    QStringList out;
    for (int i = 0; i < c.recordCount(); ++i)
        out << c.recordAt(i).text(field);
    return out;
}

// One insert and post per value, in the order given; after the loop the last value is the current
// record.
void fill(Cursor &c, const QString &field, const QStringList &values)
{
    for (const QString &v : values) {
        c.insert();
        c.setText(field, v);
        c.post();
    }
}

// Two cursors over the sample journal in date order: one writes, the other shows the cheque lines.
struct TwoJournalCursors
{
    // Both cursors share one Database, so a post through writer is what cheques must notice and
    // place in its own view.
    TempDataSet data;
    Cursor writer{data.db, QStringLiteral("LivreBase")};
    Cursor cheques{data.db, QStringLiteral("LivreBase")};

    TwoJournalCursors()
    {
        // The sample journal is written before either cursor opens, so both start from the same
        // lines. cheques receives its condition only after it is open, so its view is narrowed
        // from an open state. The tests below treat the cheque view as DUPONT, DUPé and MARTIN in
        // date order, out of 8 lines in all.
        writeJournal(data.db, sampleJournal());
        for (Cursor *c : {&writer, &cheques}) {
            c->setIndexName(QStringLiteral("INDDAT"));
            c->open();
        }
        cheques.setCondition(Condition().equal(QStringLiteral("MOYREG"), QStringLiteral("CHQ")));
    }

    // append, then the date, the name and the payment mode, then a post through writer; cheques is
    // never touched here, so whatever it shows afterwards comes from the write notice.
    void addLine(const QDate &dat, const QString &nom, const QString &moyreg)
    {
        writer.append();
        writer.setDate(QStringLiteral("DAT"), dat);
        writer.setText(QStringLiteral("NOM"), nom);
        writer.setText(QStringLiteral("MOYREG"), moyreg);
        writer.post();
    }

    // A failed QVERIFY here returns from this helper only; QtTest has already recorded the
    // failure, but the calling test goes on.
    void change(const QString &nom, const QString &field, const QVariant &value)
    {
        // An exact search on NOM; the names of the sample journal are distinct enough for this to
        // find the one line meant.
        QVERIFY(writer.locate({QStringLiteral("NOM")}, {nom}));
        writer.edit();
        writer.setValue(field, value);
        writer.post();
    }
};

// The record of that number as a cursor of its own reads it, field by field.
void compareWithStored(Database &db, const Record &shown)
{
    // A new cursor on the same table, with no index, reads the stored rows. The loop matches on
    // rowId, so the order of the two views does not matter.
    Cursor fresh(db, shown.def()->name);
    fresh.open();
    for (int i = 0; i < fresh.recordCount(); ++i) {
        const Record stored = fresh.recordAt(i);
        if (stored.rowId() != shown.rowId())
            continue;
        // Both records come from the same table definition, so field positions line up one to one;
        // Fields::compare returning 0 means equal values.
        for (int f = 0; f < shown.def()->fields.size(); ++f)
            QCOMPARE(Fields::compare(shown.value(f), stored.value(f)), 0);
        return;
    }
    // Reached only when no stored row has the shown record's rowId, for instance when a cursor
    // still shows a row that was deleted.
    QFAIL("the record shown is not in the table");
}

// The record numbers of a view, in its order.
QList<qint64> rowIds(const Cursor &c)
{
    // Positions 0 to recordCount()-1 give the view's order; two views holding the same rows in the
    // same order give equal lists.
    QList<qint64> ids;
    for (int i = 0; i < c.recordCount(); ++i)
        ids << c.recordAt(i).rowId();
    return ids;
}

} // namespace

// Each private slot is one test. A slot named X_data adds the rows that QtTest runs slot X once
// for, read there with QFETCH.
class TestCursor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With no row, the cursor is at both ends at once, and next() neither throws nor clears either
    // flag.
    void emptyTableIsAtBothEnds()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.open();
        QVERIFY(pa.bof());
        QVERIFY(pa.eof());
        QVERIFY(pa.isEmpty());
        QCOMPARE(pa.recordCount(), 0);
        pa.next();
        QVERIFY(pa.bof() && pa.eof());
    }

    // The rows are written by a first cursor destroyed at the end of the block, so the second
    // cursor reads them from the table in INDNOM order, not from memory.
    void navigationSetsStartAndEnd()
    {
        TempDataSet data;
        {
            Cursor c(data.db, QStringLiteral("CorrespBase"));
            c.open();
            fill(c, QStringLiteral("NOM"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        }
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        // Checks the current name and both flags together after each move.
        auto at = [&](const char *nom, bool bof, bool eof) {
            QCOMPARE(c.text(QStringLiteral("NOM")), QString::fromLatin1(nom));
            QCOMPARE(c.bof(), bof);
            QCOMPARE(c.eof(), eof);
        };
        at("A", true, false);          // open: on the first record
        c.prior();
        at("A", true, false);          // prior at the first stays there
        c.next();
        at("B", false, false);
        c.next();
        at("C", false, false);         // landing on the last by next is not the end yet
        c.next();
        at("C", false, true);          // next at the last stays and sets the end
        c.next();
        at("C", false, true);
        c.prior();
        at("B", false, false);
        c.first();
        at("A", true, false);
        c.last();
        at("C", false, true);
        // From C at the end, moveBy(-2) lands on A without setting bof; only the following move
        // that tries to go past A sets it, as next() does at the other end.
        c.moveBy(-2);
        at("A", false, false);
        c.moveBy(-1);
        at("A", true, false);
    }

    // The DataSource wraps the cursor and relays its changes as dataChanged with the name of a
    // field.
    void moveNotifiesDataSource()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A"), QStringLiteral("B")});
        DataSource source(&c);
        QSignalSpy changed(&source, &DataSource::dataChanged);
        c.first();
        QCOMPARE(changed.count(), 1);
        // A move announces the whole record: the field name sent is empty.
        QCOMPARE(changed.at(0).at(0).toString(), QString());
        c.edit();
        c.setText(QStringLiteral("NOM"), QStringLiteral("Z"));
        // A single field set in Edit is announced by its own name.
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("NOM"));
        c.cancel();
    }

    // The consultations are linked to the current patient through NUMPATIENT on both sides.
    void detailFollowsMaster()
    {
        PatientFile file;
        // Structured binding by reference: data, pa and con are the members of file, not copies.
        auto &[data, pa, con] = file;

        const qint64 first = addPatient(pa, QStringLiteral("Martin"));
        addConsultation(con, QStringLiteral("toux"));
        addConsultation(con, QStringLiteral("fièvre"));
        // The consultation took the patient's number from the master without any setInt.
        QCOMPARE(con.asInt(QStringLiteral("NUMPATIENT")), first);
        const qint64 second = addPatient(pa, QStringLiteral("Durand"));
        QVERIFY(second != first);
        // Moving the master to the new patient leaves the detail with none of the first patient's
        // consultations.
        QCOMPARE(con.recordCount(), 0);
        addConsultation(con, QStringLiteral("entorse"));
        QCOMPARE(con.asInt(QStringLiteral("NUMPATIENT")), second);

        // Back on the first patient, his two consultations come back in the order they were
        // written, since both share the same NUMPATIENT key.
        pa.first();
        QCOMPARE(pa.asInt(QStringLiteral("NUMPATIENT")), first);
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), (QStringList{QStringLiteral("toux"), QStringLiteral("fièvre")}));
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("toux"));
        // con moves to fièvre; the master then moves, and the detail is read again for the second
        // patient.
        con.next();
        pa.next();
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), QStringList{QStringLiteral("entorse")});

        // A new patient has no number yet: no consultation is shown, none can be added.
        pa.insert();
        // While the master is in Insert, its NUMPATIENT is not yet known, so the detail shows
        // nothing.
        QVERIFY(con.isEmpty());
        QCOMPARE(con.recordCount(), 0);
        // Inserting or editing a detail with no master number throws DataError and changes neither
        // cursor's state.
        QVERIFY_THROWS_EXCEPTION(DataError, con.insert());
        QVERIFY_THROWS_EXCEPTION(DataError, con.edit());
        QCOMPARE(con.state(), Cursor::State::Browse);
        QCOMPARE(pa.state(), Cursor::State::Insert);
        pa.cancel();
        // cancel returns pa to the patient current before the insert, Durand, and his single
        // consultation is shown again.
        QCOMPARE(con.recordCount(), 1);

        // A move that does not change the patient keeps the consultation where it is.
        pa.first();
        con.next();
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("fièvre"));
        pa.prior();
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("fièvre"));
    }

    // A move of the patient reads his row, then his consultations whole, in one statement: on
    // a server each statement is a trip there and back. The rows of his list (a grid) read
    // nothing more, until the table is written.
    // A move of the patient brings his consultations, letters and results: on a server his
    // record and the three lists come in one statement (one trip), on the file in one statement
    // each; the records are the table's either way, each value of its own type.
    void masterMoveReadsItsDetailsTogetherOnAServer()
    {
        // Three detail lists on one master, each opened after its index and its link to pa are
        // set.
        PatientFile file;
        auto &[data, pa, con] = file;
        Cursor letters(data.db, QStringLiteral("CourBase")), results(data.db, QStringLiteral("LaboBase"));
        for (Cursor *d : {&letters, &results}) {
            d->setIndexName(QStringLiteral("INDNUMPATIENT"));
            d->setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
            d->open();
        }
        addPatient(pa, QStringLiteral("Martin"));
        fill(con, QStringLiteral("MOTIFCON"), {QStringLiteral("toux"), QStringLiteral("fièvre")});
        letters.insert();
        // A date, a text with a line break and a boolean, so that the checks below can see each
        // value arrive in its own type.
        letters.setValue(QStringLiteral("DATECOUR"), QDate(2026, 11, 30));
        letters.setText(QStringLiteral("AUTEURCOUR"), QStringLiteral("Dr LE GALL"));
        letters.setText(QStringLiteral("TEXTCOUR"), QStringLiteral("Cher confrère,\nmerci."));
        letters.setValue(QStringLiteral("MARQCOUR"), true);
        letters.post();
        fill(results, QStringLiteral("TEXTLABO"), {QStringLiteral("Hb 14,2")});
        addPatient(pa, QStringLiteral("Durand"));
        fill(con, QStringLiteral("MOTIFCON"), {QStringLiteral("entorse")});
        pa.first(); // every statement of a move prepared once
        pa.next();

        // Counts only the statements sent from here on; the earlier first() and next() have
        // already prepared what a move needs.
        StatementCounter counter(data.db.connection());
        pa.prior();
        // On a server, one statement brings the patient and the three lists; on the file there is
        // one per cursor: the patient, con, letters and results, which makes 4.
        QCOMPARE(counter.statements().size(), data.db.isServer() ? 1 : 4);
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("Martin"));
        // The values read by the combined statement must equal a plain read of the same row.
        compareWithStored(data.db, pa.record());
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), (QStringList{QStringLiteral("toux"), QStringLiteral("fièvre")}));
        QCOMPARE(letters.recordCount(), 1);
        QCOMPARE(results.recordCount(), 1);
        for (const Cursor *d : {&con, &letters, &results})
            compareWithStored(data.db, d->record());
        const Record letter = letters.record();
        QCOMPARE(letter.value(QStringLiteral("DATECOUR")), QVariant(QDate(2026, 11, 30)));
        QCOMPARE(letter.value(QStringLiteral("MARQCOUR")), QVariant(true));
        // The link number comes back as a 64-bit integer, the same type a plain read gives it.
        QCOMPARE(letter.value(QStringLiteral("NUMPATIENT")).typeId(), QMetaType::LongLong);
        QCOMPARE(letter.text(QStringLiteral("TEXTCOUR")), QStringLiteral("Cher confrère,\nmerci."));
        // The next patient has consultations only: the other lists are empty.
        pa.next();
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), QStringList{QStringLiteral("entorse")});
        QVERIFY(letters.isEmpty() && results.isEmpty());
        // A list that now admits fewer rows is read with its condition at the next moves, and
        // without it once it is dropped.
        con.setCondition(Condition().equal(QStringLiteral("MOTIFCON"), QStringLiteral("fièvre")));
        // Back on Martin, only the consultation matching the condition is left; letters has no
        // condition and still has one row.
        pa.prior();
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), QStringList{QStringLiteral("fièvre")});
        QCOMPARE(letters.recordCount(), 1);
        // Moving away and back reads the list again without the condition, so both consultations
        // return.
        con.clearCondition();
        pa.next();
        pa.prior();
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), (QStringList{QStringLiteral("toux"), QStringLiteral("fièvre")}));
    }

    void masterMoveReadsTheDetailInOneStatement()
    {
        PatientFile file;
        auto &[data, pa, con] = file;
        // Sets two fields, so that the checks below can see the second field read together with
        // the list.
        const auto consultation = [&con](const QString &motif, const QString &exam) {
            con.insert();
            con.setText(QStringLiteral("MOTIFCON"), motif);
            con.setText(QStringLiteral("EXAMCON"), exam);
            con.post();
        };
        addPatient(pa, QStringLiteral("Martin"));
        consultation(QStringLiteral("toux"), QStringLiteral("auscultation normale"));
        consultation(QStringLiteral("fièvre"), QStringLiteral("38,5"));
        addPatient(pa, QStringLiteral("Durand"));
        consultation(QStringLiteral("entorse"), QStringLiteral("cheville gauche"));
        pa.first(); // every statement of a move prepared once
        pa.next();

        {
            StatementCounter counter(data.db.connection());
            pa.prior();
            QCOMPARE(con.text(QStringLiteral("EXAMCON")), QStringLiteral("auscultation normale"));
            QCOMPARE(column(con, QStringLiteral("EXAMCON")), (QStringList{QStringLiteral("auscultation normale"), QStringLiteral("38,5")}));
            // On the file, one statement for the patient and one for his consultations; on a
            // server, a single one. Reading EXAMCON of every row of the list inside this block
            // adds none.
            QCOMPARE(counter.statements().size(), data.db.isServer() ? 1 : 2);
        }
        con.next();
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("fièvre"));
        // The second consultation, reached by next() within the list, holds the same values as the
        // table.
        compareWithStored(data.db, con.record());
        con.first();
        compareWithStored(data.db, con.record());

        // Another cursor writes a consultation of the list: the list shows the table's values.
        Cursor other(data.db, QStringLiteral("ConBase"));
        other.open();
        QVERIFY(other.locate({QStringLiteral("MOTIFCON")}, {QStringLiteral("fièvre")}));
        other.edit();
        other.setText(QStringLiteral("EXAMCON"), QStringLiteral("39"));
        other.post();
        // con shows the new EXAMCON without having moved, so the write by other reached its list.
        QCOMPARE(column(con, QStringLiteral("EXAMCON")), (QStringList{QStringLiteral("auscultation normale"), QStringLiteral("39")}));
        con.next();
        QCOMPARE(con.text(QStringLiteral("EXAMCON")), QStringLiteral("39"));
        compareWithStored(data.db, con.record());

        // Read with its list, the record carries the version it was read with: it is written.
        con.first();
        // A post of a record read together with its list goes through, and the stored row then
        // carries the new name.
        con.edit();
        con.setText(QStringLiteral("MOTIFCON"), QStringLiteral("toux grasse"));
        con.post();
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), (QStringList{QStringLiteral("toux grasse"), QStringLiteral("fièvre")}));
        compareWithStored(data.db, con.record());
        // other is refreshed, then finds the new name with the rest of the row as stored.
        other.refresh();
        QVERIFY(other.locate({QStringLiteral("MOTIFCON")}, {QStringLiteral("toux grasse")}));
        QCOMPARE(other.text(QStringLiteral("EXAMCON")), QStringLiteral("auscultation normale"));

        // Moving the patient reads Durand's single consultation, which must still match the table.
        pa.next();
        QCOMPARE(con.text(QStringLiteral("EXAMCON")), QStringLiteral("cheville gauche"));
        compareWithStored(data.db, con.record());
    }

    void masterPostKeepsTheDetailWhereItIs()
    {
        PatientFile file;
        auto &[data, pa, con] = file;
        addPatient(pa, QStringLiteral("Martin"));
        addConsultation(con, QStringLiteral("toux"));
        addConsultation(con, QStringLiteral("fièvre"));
        // con is put on its second consultation, so the check after the master's post can see
        // whether the position was kept.
        con.first();
        con.next();
        // The patient saved: same consultations, the one being read stays current.
        pa.edit();
        pa.setText(QStringLiteral("PRENOM"), QStringLiteral("Paul"));
        pa.post();
        // Posting the master does not change its number, so the list is kept as it was and fièvre
        // stays current.
        QCOMPARE(con.recordCount(), 2);
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("fièvre"));
        // A consultation written by another cursor is seen all the same.
        Cursor other(data.db, QStringLiteral("ConBase"));
        other.open();
        // This consultation is written with an explicit NUMPATIENT through a cursor with no
        // master.
        other.insert();
        other.setInt(QStringLiteral("NUMPATIENT"), pa.asInt(QStringLiteral("NUMPATIENT")));
        other.setText(QStringLiteral("MOTIFCON"), QStringLiteral("entorse"));
        other.post();
        pa.edit();
        pa.setText(QStringLiteral("PRENOM"), QStringLiteral("Pierre"));
        pa.post();
        // After the next post of the master, con counts three rows, including the one written by
        // other.
        QCOMPARE(con.recordCount(), 3);
    }

    void detailOpenedBeforeMasterFollows()
    {
        TempDataSet data;
        {
            Cursor pa(data.db, QStringLiteral("PaBase"));
            Cursor con(data.db, QStringLiteral("ConBase"));
            pa.open();
            con.setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
            con.open();
            addPatient(pa, QStringLiteral("Martin"));
            addConsultation(con, QStringLiteral("toux"));
        }
        Cursor pa(data.db, QStringLiteral("PaBase"));
        Cursor con(data.db, QStringLiteral("ConBase"));
        con.setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
        // The detail opens while its master is still closed and has no current patient, so it
        // shows nothing.
        con.open();
        QCOMPARE(con.recordCount(), 0);
        pa.open();
        // Opening the master puts it on Martin, and the detail reads his consultation without
        // being opened again.
        QCOMPARE(con.recordCount(), 1);
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("toux"));
    }

    void detailThatCannotBePostedStopsTheMaster()
    {
        PatientFile file;
        auto &[data, pa, con] = file;
        addPatient(pa, QStringLiteral("A"));
        addPatient(pa, QStringLiteral("B"));
        pa.first();
        // Inserts into ConBase are refused from here on; the DataError raised by the post below
        // shows the refusal.
        refuseWrites(data.db, QStringLiteral("ConBase"), QStringLiteral("INSERT"));
        // The consultation is left in Insert with a typed value, so the master's move has to post
        // it first.
        con.insert();
        con.setText(QStringLiteral("MOTIFCON"), QStringLiteral("toux"));
        // The post of the detail fails, so the master's next() throws and pa stays on A.
        QVERIFY_THROWS_EXCEPTION(DataError, pa.next());
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("A"));
        // The failed post leaves the detail in Insert with its typed reason, so nothing the user
        // typed is lost.
        QCOMPARE(con.state(), Cursor::State::Insert);
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("toux"));
    }

    void findNearest_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("found");
        // Names are found as a reader looks them up: no case, no accents; alike names in byte order.
        QTest::newRow("exact") << "Durand" << "Durand";
        // Sorted as a reader looks them up: Abel, Dupont, dupont, Durand, Émile, Zola. Dupont
        // sorts before dupont because uppercase D comes before lowercase d in byte order, so a
        // prefix lands on Dupont.
        QTest::newRow("prefix") << "Du" << "Dupont";
        // "dupp" comes after "dupont" and before "durand", so the nearest record at or after it is
        // Durand.
        QTest::newRow("between") << "Dupp" << "Durand";
        QTest::newRow("lower case") << "a" << "Abel";
        QTest::newRow("lower exact") << "dupont" << "Dupont";
        QTest::newRow("upper exact") << "DUPONT" << "Dupont";
        // An empty key comes before every name and lands on the first, Abel.
        QTest::newRow("before all") << "" << "Abel";
        QTest::newRow("accented") << QString::fromUtf8("É") << QString::fromUtf8("Émile");
        QTest::newRow("accent left out") << "emi" << QString::fromUtf8("Émile");
        // "zoe" sorts before "zola" because e comes before l, so Zola is the nearest at or after
        // it.
        QTest::newRow("accent typed") << QString::fromUtf8("zoé") << "Zola";
        // "ez" falls after "emile" and before "zola", so the search passes Émile.
        QTest::newRow("past an accented") << QString::fromUtf8("éz") << "Zola";
        // A key past every name leaves the cursor on the last record, not on an empty position.
        QTest::newRow("past the last") << "zzz" << "Zola";
    }
    void findNearest()
    {
        QFETCH(QString, key);
        QFETCH(QString, found);
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.setIndexName(QStringLiteral("INDNOM"));
        pa.open();
        // The insertion order differs from the name order, so the result comes from the index, not
        // from the order rows were written.
        for (const char *nom : {"dupont", "Durand", "Abel", "\xc3\x89mile", "Dupont", "Zola"})
            addPatient(pa, QString::fromUtf8(nom));
        // Each row starts from the first record before the search.
        pa.first();
        pa.findNearest({key});
        QCOMPARE(pa.text(QStringLiteral("NOM")), found);
    }

    void nameOrderIgnoresCaseAndAccents()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.setIndexName(QStringLiteral("INDNOM"));
        pa.open();
        for (const char *nom : {"dupont", "FAURE", "\xc3\x89MILE", "Dupont", "EMILE", "DUPONT", "\xc5\x92uvrard",
                                "Oeillet", "\xc3\xa9mile", "Abel"})
            addPatient(pa, QString::fromUtf8(nom));
        // Names that are alike once case and accents are ignored stay together. Within such a
        // group the byte order decides: DUPONT, then Dupont, then dupont, uppercase before
        // lowercase.
        QCOMPARE(column(pa, QStringLiteral("NOM")),
                 (QStringList{QStringLiteral("Abel"), QStringLiteral("DUPONT"), QStringLiteral("Dupont"),
                              QStringLiteral("dupont"), QStringLiteral("EMILE"), QString::fromUtf8("\xc3\x89MILE"),
                              QString::fromUtf8("\xc3\xa9mile"), QStringLiteral("FAURE"), QStringLiteral("Oeillet"),
                              QString::fromUtf8("\xc5\x92uvrard")}));
        // A record renamed takes its place by its new name.
        QVERIFY(pa.locate({QStringLiteral("NOM")}, {QStringLiteral("Abel")}));
        // Abel is renamed faure, which folds to the same name as FAURE and follows it in byte
        // order.
        pa.edit();
        pa.setText(QStringLiteral("NOM"), QStringLiteral("faure"));
        pa.post();
        // After the rename the order is DUPONT, Dupont, dupont, the three EMILE forms, FAURE,
        // faure, and so on, so the renamed record is at position 7 and stays current.
        QCOMPARE(pa.recNo(), 7);
        // The post fills CLENOM from the new name; the exact value checked pins down its form.
        QCOMPARE(pa.text(QStringLiteral("CLENOM")), QStringLiteral("FAURE\u0001\u0001faure\u0001"));
        // A cursor reading the table afresh gives the same order as the view into which the
        // renamed record was placed.
        Cursor other(data.db, QStringLiteral("PaBase"));
        other.setIndexName(QStringLiteral("INDNOM"));
        other.open();
        QCOMPARE(column(other, QStringLiteral("NOM")), column(pa, QStringLiteral("NOM")));
    }

    void correspondentsInNameOrder()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        for (const char *nom : {"dr Zimmer", "Dr Martin", "\xc3\x89lise Bon", "dr martin", "Dr Abel"}) {
            c.insert();
            c.setText(QStringLiteral("NOM"), QString::fromUtf8(nom));
            c.post();
        }
        // Names beginning with dr fold to "dr ..." and all sort before "elise bon". The two
        // Martins are alike and ordered by bytes, uppercase first.
        QCOMPARE(column(c, QStringLiteral("NOM")),
                 (QStringList{QStringLiteral("Dr Abel"), QStringLiteral("Dr Martin"), QStringLiteral("dr martin"),
                              QStringLiteral("dr Zimmer"), QString::fromUtf8("\xc3\x89lise Bon")}));
        // The folded "dr m" lands on the first of the alike Martins.
        c.findNearest({QStringLiteral("DR M")});
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("Dr Martin"));
        // An exact search stays exact.
        QVERIFY(c.locate({QStringLiteral("NOM")}, {QStringLiteral("dr martin")}));
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("dr martin"));
        // locate with no options is exact and case-sensitive, so a name differing only in case is
        // not found.
        QVERIFY(!c.locate({QStringLiteral("NOM")}, {QStringLiteral("DR MARTIN")}));
    }

    void nearestOnNomWithSameNames()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.setIndexName(QStringLiteral("INDNOM"));
        pa.open();
        addPatient(pa, QStringLiteral("Martin"), QStringLiteral("Paul"));
        addPatient(pa, QStringLiteral("Martin"), QStringLiteral("Anne"));
        // With equal names, Anne comes first although she was written second, so the index orders
        // the Martins by a second field, which the second key value searches.
        pa.findNearest({QStringLiteral("Martin")});
        QCOMPARE(pa.text(QStringLiteral("PRENOM")), QStringLiteral("Anne"));
        // B falls after Anne and before Paul, so the search lands on Paul.
        pa.findNearest({QStringLiteral("Martin"), QStringLiteral("B")});
        QCOMPARE(pa.text(QStringLiteral("PRENOM")), QStringLiteral("Paul"));
    }

    void indexSwitchKeepsCurrentRecord()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.setIndexName(QStringLiteral("INDNOM"));
        pa.open();
        addPatient(pa, QStringLiteral("Zola"));
        addPatient(pa, QStringLiteral("Abel"));
        // Martin, added last, is the current record when the index is changed.
        const qint64 martin = addPatient(pa, QStringLiteral("Martin"));
        QCOMPARE(column(pa, QStringLiteral("NOM")),
                 (QStringList{QStringLiteral("Abel"), QStringLiteral("Martin"), QStringLiteral("Zola")}));
        // With no index the view follows the record numbers, Zola, Abel, Martin, and Martin stays
        // current at position 2.
        pa.setIndexName(QString());
        QCOMPARE(pa.asInt(QStringLiteral("NUMPATIENT")), martin);
        QCOMPARE(pa.recNo(), 2);
        QCOMPARE(column(pa, QStringLiteral("NOM")),
                 (QStringList{QStringLiteral("Zola"), QStringLiteral("Abel"), QStringLiteral("Martin")}));
        // Indexed on NOM, Martin moves to position 1 and stays current, with Zola next.
        pa.setIndexFields({QStringLiteral("NOM")});
        QCOMPARE(pa.asInt(QStringLiteral("NUMPATIENT")), martin);
        QCOMPARE(pa.recNo(), 1);
        pa.next();
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("Zola"));
    }

    void locate_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("found"); // empty: not found, cursor stays
        QTest::newRow("exact") << "Bernard" << false << false << "Bernard";
        QTest::newRow("exact needs whole") << "Bern" << false << false << "";
        QTest::newRow("partial") << "Bern" << true << false << "Bernard";
        QTest::newRow("case differs") << "bernard" << false << false << "";
        QTest::newRow("case-insensitive") << "bernard" << false << true << "Bernard";
        QTest::newRow("both") << "BER" << true << true << "Bernard";
        // "Be" matches both Benoit and Bernard; Benoit comes first in the name order and is the
        // one found.
        QTest::newRow("first in order") << "Be" << true << false << "Benoit";
        // Not found even when partial and case-insensitive, so the cursor stays on Zoé.
        QTest::newRow("missing") << "Xavier" << true << true << "";
    }
    void locate()
    {
        QFETCH(QString, value);
        QFETCH(bool, partial);
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, found);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("Bernard"), QStringLiteral("Zoé"), QStringLiteral("Benoit"),
                                         QStringLiteral("Alain")});
        // last() puts the cursor on Zoé, so a failed search visibly leaves it there.
        c.last();
        // The third argument gives the partial and case-insensitive options in that order.
        const bool ok = c.locate({QStringLiteral("NOM")}, {value}, {partial, caseInsensitive});
        QCOMPARE(ok, !found.isEmpty());
        QCOMPARE(c.text(QStringLiteral("NOM")), found.isEmpty() ? QStringLiteral("Zoé") : found);
    }

    // A name sought exactly (the author of a letter among the correspondents) brings the record
    // found with the search, whole: a short list's records come with its first search, and the
    // next ones send no statement at all.
    void exactLocateReadsTheRecordInOneStatement()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        for (const auto &[nom, ville] : {std::pair{"Dr Bernard", "Lyon"}, std::pair{"Dr Abel", "Nantes"},
                                         std::pair{"Dr Zola", "Brest"}}) {
            c.insert();
            c.setText(QStringLiteral("NOM"), QString::fromUtf8(nom));
            c.setText(QStringLiteral("VILLE"), QString::fromUtf8(ville));
            c.post();
        }
        // The first search sends its statements; this line is here so that the counted search
        // below finds everything already prepared.
        QVERIFY(c.locate({QStringLiteral("NOM")}, {QStringLiteral("Dr Zola")})); // prepared once

        StatementCounter counter(data.db.connection());
        QVERIFY(c.locate({QStringLiteral("NOM")}, {QStringLiteral("Dr Bernard")}));
        // The second search sends nothing: the record comes from what the first search read.
        QCOMPARE(counter.statements().size(), 0);
        QCOMPARE(c.text(QStringLiteral("VILLE")), QStringLiteral("Lyon"));
        // In name order, Dr Abel, Dr Bernard, Dr Zola, so Bernard is at position 1.
        QCOMPARE(c.recNo(), 1);
        compareWithStored(data.db, c.record());
        c.edit();
        c.setText(QStringLiteral("VILLE"), QStringLiteral("Lyon 3e"));
        c.post();
        // A record found this way is posted like any other, and its stored values equal those
        // shown.
        compareWithStored(data.db, c.record());
        QVERIFY(c.locate({QStringLiteral("NOM")}, {QStringLiteral("Dr Abel")}));
        QCOMPARE(c.text(QStringLiteral("VILLE")), QStringLiteral("Nantes"));
    }

    // The letter pages seek their author among the correspondents at each move: the short list
    // is searched in the records read with its first search, and as the table holds them once
    // another cursor has written it.
    void shortListIsSearchedInItsRecords()
    {
        TempDataSet data;
        const QString nom = QStringLiteral("NOM"), ville = QStringLiteral("VILLE");
        // writer has no index, and it is the cursor that later changes the table behind c.
        Cursor writer(data.db, QStringLiteral("CorrespBase"));
        writer.open();
        for (const auto &[name, town] : {std::pair{"Dr Bernard", "Lyon"}, std::pair{"Dr Abel", "Nantes"},
                                         std::pair{"Dr Zola", "Brest"}}) {
            writer.insert();
            writer.setText(nom, QString::fromUtf8(name));
            writer.setText(ville, QString::fromUtf8(town));
            writer.post();
        }
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        // The first search on c reads the list; the block below checks that later searches send
        // nothing.
        QVERIFY(c.locate({nom}, {QStringLiteral("Dr Zola")}));
        {
            StatementCounter counter(data.db.connection());
            QVERIFY(c.locate({nom}, {QStringLiteral("Dr Bernard")}));
            QCOMPARE(c.text(ville), QStringLiteral("Lyon"));
            QVERIFY(!c.locate({nom}, {QStringLiteral("Dr Inconnu")}));
            // A failed search leaves the cursor where it was; the next check shows it still on Dr
            // Bernard.
            QVERIFY(!c.locate({nom}, {QStringLiteral("dr abel")})); // a name differing in case is another
            QCOMPARE(c.text(nom), QStringLiteral("Dr Bernard"));
            QVERIFY(c.locate({nom}, {QStringLiteral("Dr Abel")}));
            // All four searches were answered from the records already read.
            QCOMPARE(counter.statements(), QStringList());
        }
        QCOMPARE(c.text(ville), QStringLiteral("Nantes"));
        // Dr Abel is first in name order.
        QCOMPARE(c.recNo(), 0);

        // Written by another cursor: a changed town, a new correspondent, one deleted.
        QVERIFY(writer.locate({nom}, {QStringLiteral("Dr Abel")}));
        writer.edit();
        writer.setText(ville, QStringLiteral("Rennes"));
        writer.post();
        writer.insert();
        writer.setText(nom, QStringLiteral("Dr Martin"));
        writer.setText(ville, QStringLiteral("Paris"));
        writer.post();
        QVERIFY(writer.locate({nom}, {QStringLiteral("Dr Zola")}));
        writer.remove();

        QVERIFY(c.locate({nom}, {QStringLiteral("Dr Martin")}));
        QCOMPARE(c.text(ville), QStringLiteral("Paris"));
        // The view is now Dr Abel, Dr Bernard, Dr Martin, with Zola gone, so Martin is at position
        // 2.
        QCOMPARE(c.recNo(), 2);
        QVERIFY(c.locate({nom}, {QStringLiteral("Dr Abel")}));
        QCOMPARE(c.text(ville), QStringLiteral("Rennes"));
        compareWithStored(data.db, c.record());
        // The row removed elsewhere is no longer found, and the view counts three records.
        QVERIFY(!c.locate({nom}, {QStringLiteral("Dr Zola")}));
        QCOMPARE(c.recordCount(), 3);
    }

    void filterSkipsRecords()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("LivreBase"));
        c.setIndexName(QStringLiteral("INDDAT"));
        c.open();
        const QStringList modes{QStringLiteral("ESP"), QStringLiteral("CHQ"), QStringLiteral("ESP"),
                                QStringLiteral("CB"), QStringLiteral("esp")};
        for (int i = 0; i < modes.size(); ++i) {
            c.insert();
            // Day i+1 for each mode, so the date tells which line is current: ESP on the 1st, CHQ
            // on the 2nd, ESP on the 3rd, CB on the 4th, esp on the 5th.
            c.setDate(QStringLiteral("DAT"), QDate(2025, 1, 1 + i));
            c.setText(QStringLiteral("MOYREG"), modes[i]);
            c.post();
        }
        // Matches ESP in any case, so the 1st, 3rd and 5th lines pass.
        c.setFilter([](const Record &r) {
            return r.text(QStringLiteral("MOYREG")).compare(QStringLiteral("esp"), Qt::CaseInsensitive) == 0;
        });
        // setFilter only installs the test; the view changes once setFiltered(true) turns it on.
        QCOMPARE(c.recordCount(), 5); // installed, not active
        c.setFiltered(true);
        QCOMPARE(c.recordCount(), 3);
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 1));
        c.next();
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 3));
        c.next();
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 5));
        // next() on the last filtered line sets eof and stays on the 5th.
        c.next();
        QVERIFY(c.eof());
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 5));
        // A new filter replaces the old one while filtering is on and applies at once: only the CB
        // line of the 4th is left, and it becomes current.
        c.setFilter([](const Record &r) { return r.text(QStringLiteral("MOYREG")) == QStringLiteral("CB"); });
        QCOMPARE(c.recordCount(), 1);
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 4));
        c.setFiltered(false);
        QCOMPARE(c.recordCount(), 5);
    }

    void eventsInOrder()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        QStringList log;
        // Builds one handler per event; each appends its own name to log, which the lambda holds
        // by reference.
        auto record = [&log](const char *name) { return [&log, name](Cursor &) { log << QString::fromLatin1(name); }; };
        c.events.beforeInsert.set(record("beforeInsert"));
        c.events.onNewRecord.set(record("newRecord"));
        c.events.afterInsert.set(record("afterInsert"));
        c.events.beforePost.set(record("beforePost"));
        c.events.afterPost.set(record("afterPost"));
        c.events.beforeEdit.set(record("beforeEdit"));
        c.events.afterEdit.set(record("afterEdit"));
        c.events.beforeCancel.set(record("beforeCancel"));
        c.events.afterCancel.set(record("afterCancel"));
        c.events.beforeDelete.set(record("beforeDelete"));
        c.events.afterDelete.set(record("afterDelete"));
        // Handlers are set before open; opening fires none of them, as the final log shows.
        c.open();
        c.insert();
        c.setText(QStringLiteral("NOM"), QStringLiteral("A"));
        c.post();
        c.edit();
        // A second edit() while already in Edit fires neither beforeEdit nor afterEdit again.
        c.edit(); // already editing: nothing
        c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
        c.cancel();
        // cancel restores the posted value A.
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
        c.remove();
        // Insert fires beforeInsert, then the new-record hook, then afterInsert; each other action
        // fires its before and after pair once.
        QCOMPARE(log, (QStringList{QStringLiteral("beforeInsert"), QStringLiteral("newRecord"),
                                   QStringLiteral("afterInsert"), QStringLiteral("beforePost"),
                                   QStringLiteral("afterPost"), QStringLiteral("beforeEdit"),
                                   QStringLiteral("afterEdit"), QStringLiteral("beforeCancel"),
                                   QStringLiteral("afterCancel"), QStringLiteral("beforeDelete"),
                                   QStringLiteral("afterDelete")}));
    }

    void abortStops_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("beforeInsert") << "beforeInsert";
        QTest::newRow("newRecord") << "newRecord";
        QTest::newRow("beforePost") << "beforePost";
        QTest::newRow("beforeEdit") << "beforeEdit";
        QTest::newRow("beforeCancel") << "beforeCancel";
        QTest::newRow("beforeDelete") << "beforeDelete";
    }
    void abortStops()
    {
        QFETCH(QString, event);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A")});
        // Throwing Abort from a handler stops the action it guards; the branches below check that
        // the cursor stays as it was.
        const Cursor::Handler abort = [](Cursor &) { throw Abort(); };
        if (event == QStringLiteral("beforeInsert") || event == QStringLiteral("newRecord")) {
            (event == QStringLiteral("beforeInsert") ? c.events.beforeInsert : c.events.onNewRecord).set(abort);
            QVERIFY_THROWS_EXCEPTION(Abort, c.insert());
            QCOMPARE(c.state(), Cursor::State::Browse);
            QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
        } else if (event == QStringLiteral("beforePost")) {
            c.events.beforePost.set(abort);
            c.edit();
            c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
            QVERIFY_THROWS_EXCEPTION(Abort, c.post());
            // The refused post leaves the cursor in Edit with its change kept.
            QCOMPARE(c.state(), Cursor::State::Edit);
            QVERIFY(c.isModified());
            // Cleared first, then cancelled to end the edit without writing.
            c.events.beforePost.clear();
            c.cancel();
        } else if (event == QStringLiteral("beforeEdit")) {
            c.events.beforeEdit.set(abort);
            QVERIFY_THROWS_EXCEPTION(Abort, c.edit());
            QCOMPARE(c.state(), Cursor::State::Browse);
        } else if (event == QStringLiteral("beforeCancel")) {
            c.events.beforeCancel.set(abort);
            c.edit();
            QVERIFY_THROWS_EXCEPTION(Abort, c.cancel());
            QCOMPARE(c.state(), Cursor::State::Edit);
            // Cleared first, since the same handler would refuse the closing cancel.
            c.events.beforeCancel.clear();
            c.cancel();
        } else {
            c.events.beforeDelete.set(abort);
            QVERIFY_THROWS_EXCEPTION(Abort, c.remove());
        }
        // Whatever was refused, the table still holds exactly the one record A.
        c.refresh();
        QCOMPARE(c.recordCount(), 1);
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
    }

    // An event has one owner: a second handler would silently replace the first one's work.
    void secondHandlerIsRefused()
    {
#ifndef QT_NO_DEBUG
        QSKIP("a debug build stops at the refusal itself");
#endif
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        QStringList log;
        c.events.beforeInsert.set([&log](Cursor &) { log << QStringLiteral("first"); });
        // ignoreMessage keeps the expected critical message from failing the test, and the test
        // fails if that message never comes.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("already has a handler")));
        c.events.beforeInsert.set([&log](Cursor &) { log << QStringLiteral("second"); });
        c.open();
        c.insert();
        // Only the first handler ran: the second set() was refused and the first kept.
        QCOMPARE(log, QStringList{QStringLiteral("first")});
        // Handed over on purpose: cleared, then set.
        c.cancel();
        c.events.beforeInsert.clear();
        c.events.beforeInsert.set([&log](Cursor &) { log << QStringLiteral("third"); });
        c.insert();
        QCOMPARE(log, (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
    }

    void newRecordValuesDoNotModify()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("LivreBase"));
        // Values set in the new-record hook are defaults, not user changes.
        c.events.onNewRecord.set([](Cursor &cur) { cur.setDate(QStringLiteral("DAT"), QDate(2025, 6, 15)); });
        c.open();
        c.insert();
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 6, 15));
        // A record holding only the hook's values counts as not modified.
        QVERIFY(!c.isModified());
        // Moving away from an untouched insert drops it, so the table stays empty.
        c.first(); // moving away drops the untouched record
        QCOMPARE(c.state(), Cursor::State::Browse);
        QCOMPARE(c.recordCount(), 0);
        c.insert();
        c.setText(QStringLiteral("NOM"), QStringLiteral("Martin"));
        QVERIFY(c.isModified());
        // A modified insert is posted by the move, with both the typed name and the hook's date.
        c.first(); // a changed one is posted
        QCOMPARE(c.recordCount(), 1);
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("Martin"));
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 6, 15));
    }

    void checkBrowseModeBeforeMoves_data()
    {
        QTest::addColumn<int>("move");
        QTest::addColumn<bool>("modify");
        const char *names[] = {"first", "prior", "next", "last", "findNearest", "locate", "index", "insert"};
        // One row per move, each both with and without a change, so 16 rows in all; 8 is the
        // length of names.
        for (int m = 0; m < 8; ++m) {
            QTest::addRow("%s modified", names[m]) << m << true;
            QTest::addRow("%s unmodified", names[m]) << m << false;
        }
    }
    void checkBrowseModeBeforeMoves()
    {
        QFETCH(int, move);
        QFETCH(bool, modify);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("B"), QStringLiteral("D")});
        c.first();
        // Every row starts in Edit on B; whatever move follows has to end that edit before it.
        c.edit();
        if (modify)
            c.setText(QStringLiteral("SPECIALITE"), QStringLiteral("ORL"));
        switch (move) {
        case 0: c.first(); break;
        case 1: c.prior(); break;
        case 2: c.next(); break;
        case 3: c.last(); break;
        // C falls between B and D, so the search moves the cursor.
        case 4: c.findNearest({QStringLiteral("C")}); break;
        case 5: c.locate({QStringLiteral("NOM")}, {QStringLiteral("D")}); break;
        // Changing the index counts as a move and ends the edit as well.
        case 6: c.setIndexName(QString()); break;
        // Insert ends the edit of B first; the new record is then cancelled.
        case 7: c.insert(); c.cancel(); break;
        }
        QCOMPARE(c.state(), Cursor::State::Browse);
        Cursor check(data.db, QStringLiteral("CorrespBase"));
        check.open();
        QVERIFY(check.locate({QStringLiteral("NOM")}, {QStringLiteral("B")}));
        // A new cursor checks the table: the change was posted only when there was one; an
        // unmodified edit writes nothing.
        QCOMPARE(check.text(QStringLiteral("SPECIALITE")), modify ? QStringLiteral("ORL") : QString());
    }

    void refreshWhileInsertingKeepsTheRecordToGoBackTo()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        c.first();
        c.next();
        c.insert();
        // A refresh in the middle of an insert keeps track of B, the record to go back to.
        c.refresh();
        c.cancel();
        // cancel returns to B, the record current before the insert, not to the first.
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("B"));
    }

    void writingInBrowseIsRefused()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A")});
        const QString expected = QStringLiteral("L'ensemble de données n'est pas en mode édition ou insertion");
        // setText and setValue are both refused in Browse, with the same message.
        for (int way = 0; way < 2; ++way) {
            try {
                if (way == 0)
                    c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
                else
                    c.setValue(QStringLiteral("NOM"), QStringLiteral("B"));
                QFAIL("written in browse");
            } catch (const DataError &e) {
                QCOMPARE(e.message(), expected);
            }
        }
        // Neither refused write changed the value.
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
    }

    void editOnEmptyTableInserts()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("OrdoBase"));
        c.open();
        // Edit on an empty table switches to Insert, since there is no record to edit.
        c.edit();
        QCOMPARE(c.state(), Cursor::State::Insert);
        c.setText(QStringLiteral("NOMORDO"), QStringLiteral("Angine"));
        c.post();
        QCOMPARE(c.recordCount(), 1);
        c.edit();
        // With one record, edit() gives Edit.
        QCOMPARE(c.state(), Cursor::State::Edit);
        c.cancel();
    }

    void deleteMovesToNextOrPrevious()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        c.first();
        c.next();
        // Removing B, in the middle, moves to the next record, C.
        c.remove();
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("C"));
        // Removing C, the last one, moves back to A.
        c.remove();
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
        c.remove();
        QVERIFY(c.isEmpty());
        QVERIFY(c.bof() && c.eof());
        // Removing from an empty view throws DataError.
        QVERIFY_THROWS_EXCEPTION(DataError, c.remove());
    }

    void typedValues()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("LivreBase"));
        c.open();
        c.insert();
        // A comma decimal: "30,5" is stored as 3050 cents.
        c.setText(QStringLiteral("TARIF"), QStringLiteral("30,5"));
        c.setText(QStringLiteral("NBR"), QStringLiteral("2"));
        // Read as day/month/two-digit year: 3 April 2025, and shown back in the same form.
        c.setText(QStringLiteral("DAT"), QStringLiteral("03/04/25"));
        // Setting an empty QString makes the field null.
        c.setValue(QStringLiteral("NOM"), QString());
        QVERIFY(c.isNull(QStringLiteral("NOM")));
        // Text that is not a valid number or date throws DataError, and the earlier values stay:
        // the second cursor reads 2 and the 3rd of April.
        QVERIFY_THROWS_EXCEPTION(DataError, c.setText(QStringLiteral("NBR"), QStringLiteral("deux")));
        QVERIFY_THROWS_EXCEPTION(DataError, c.setText(QStringLiteral("DAT"), QStringLiteral("32/01/25")));
        c.post();
        // A second cursor reads the posted row from the table, so the values were stored in their
        // types.
        Cursor again(data.db, QStringLiteral("LivreBase"));
        again.open();
        QCOMPARE(again.asMoney(QStringLiteral("TARIF")), Money::fromCents(3050));
        QCOMPARE(again.asInt(QStringLiteral("NBR")), 2);
        QCOMPARE(again.asDate(QStringLiteral("DAT")), QDate(2025, 4, 3));
        QCOMPARE(again.text(QStringLiteral("DAT")), QStringLiteral("03/04/25"));
    }

    void twoCursorsSeeEachOther()
    {
        TempDataSet data;
        Cursor main(data.db, QStringLiteral("CorrespBase"));
        Cursor patient(data.db, QStringLiteral("CorrespBase"));
        main.setIndexName(QStringLiteral("INDNOM"));
        patient.setIndexName(QStringLiteral("INDNOM"));
        main.open();
        patient.open();
        fill(main, QStringLiteral("NOM"), {QStringLiteral("Dr Alpha")});
        // A row written through main is seen by patient without any refresh.
        QCOMPARE(patient.recordCount(), 1);
        QCOMPARE(patient.text(QStringLiteral("NOM")), QStringLiteral("Dr Alpha"));
        fill(patient, QStringLiteral("NOM"), {QStringLiteral("Dr Beta")});
        QCOMPARE(main.recordCount(), 2);
        QVERIFY(main.locate({QStringLiteral("NOM")}, {QStringLiteral("Dr Beta")}));
        main.remove();
        // Each cursor sees the other's inserts and removals: Beta, added through patient, is
        // removed through main.
        QCOMPARE(patient.recordCount(), 1);
        // A cursor editing while the other writes keeps its record, and sees the change after.
        patient.edit();
        patient.setText(QStringLiteral("SPECIALITE"), QStringLiteral("Cardiologie"));
        // patient is in Edit when main writes; patient keeps its typed value.
        fill(main, QStringLiteral("NOM"), {QStringLiteral("Dr Gamma")});
        QCOMPARE(patient.text(QStringLiteral("SPECIALITE")), QStringLiteral("Cardiologie"));
        patient.post();
        // After its post, patient counts Alpha and Gamma and stays on Alpha.
        QCOMPARE(patient.recordCount(), 2);
        QCOMPARE(patient.text(QStringLiteral("NOM")), QStringLiteral("Dr Alpha"));
    }

    void postIsOnDiskAtOnce()
    {
        FILE_ENGINE_ONLY();
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("Dr Alpha")});
        // first() is a read; the second connection below checks that no transaction is left open
        // after it.
        c.first(); // a read leaves no transaction open either
        const QString name = QUuid::createUuid().toString();
        {
            // A second connection on the same database file, under a unique name so it does not
            // clash with other connections.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(data.db.filePath());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
            // Journal mode delete: committed writes go straight into the database file.
            QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
            QVERIFY(q.exec(QStringLiteral("SELECT NOM FROM CorrespBase")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Dr Alpha"));
            // Ends the read, so this connection holds no open statement during the lock test.
            q.finish();
            // Nothing holds the file: another connection can write at once.
            QVERIFY2(q.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        }
        // Removed after the block, once the QSqlDatabase and QSqlQuery using it are destroyed, as
        // Qt requires for removeDatabase.
        QSqlDatabase::removeDatabase(name);
        QSqlQuery sync(data.db.connection());
        QVERIFY(sync.exec(QStringLiteral("PRAGMA synchronous")) && sync.next());
        QCOMPARE(sync.value(0).toInt(), 3); // EXTRA: file, journal and folder
    }

    void engineErrorOnPostKeepsEverything_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::newRow("insert") << true;
        QTest::newRow("edit") << false;
    }
    void engineErrorOnPostKeepsEverything()
    {
        QFETCH(bool, inserting);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A")});
        // Both inserts and updates of CorrespBase are refused from here on, so both rows of the
        // test meet the refusal.
        refuseWrites(data.db, QStringLiteral("CorrespBase"), QStringLiteral("INSERT"));
        refuseWrites(data.db, QStringLiteral("CorrespBase"), QStringLiteral("UPDATE"));
        if (inserting)
            c.insert();
        else
            c.edit();
        c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
        const Cursor::State state = c.state();
        try {
            c.post();
            QFAIL("posted");
        } catch (const DataError &e) {
            // The refusal shows in the details of the DataError.
            QVERIFY(e.details().contains(QStringLiteral("refusé")));
        }
        // The failed post keeps the state, the modified flag and the typed value.
        QCOMPARE(c.state(), state);
        QVERIFY(c.isModified());
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("B"));
        allowWrites(data.db, QStringLiteral("CorrespBase"), QStringLiteral("INSERT"));
        allowWrites(data.db, QStringLiteral("CorrespBase"), QStringLiteral("UPDATE"));
        // With writes allowed again, the same post goes through: one row added when inserting, the
        // row changed in place when editing.
        c.post();
        QCOMPARE(c.recordCount(), inserting ? 2 : 1);
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("B"));
    }

    // The file cannot be committed (another program reads it at that moment): the post says
    // so and keeps what was typed; nothing is left half-written, and the next post goes through.
    void commitRefusedOnPostKeepsEverything_data() { engineErrorOnPostKeepsEverything_data(); }
    void commitRefusedOnPostKeepsEverything()
    {
        FILE_ENGINE_ONLY();
        QFETCH(bool, inserting);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A")});
        // busy_timeout 0 makes a lock conflict fail at once instead of waiting.
        data.db.exec(QStringLiteral("PRAGMA busy_timeout=0"));
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(data.db.filePath());
            QVERIFY(other.open());
            QSqlQuery reading(other);
            // An open read transaction on the other connection holds a shared lock, so in delete
            // journal mode a write cannot commit until it ends.
            QVERIFY(reading.exec(QStringLiteral("BEGIN")));
            QVERIFY(reading.exec(QStringLiteral("SELECT NOM FROM CorrespBase")) && reading.next());
            if (inserting)
                c.insert();
            else
                c.edit();
            c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
            const Cursor::State state = c.state();
            // The post fails while the other connection reads, and the cursor keeps its state and
            // what was typed.
            QVERIFY_THROWS_EXCEPTION(DataError, c.post());
            QCOMPARE(c.state(), state);
            QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("B"));
            // The read and its transaction are ended, so the next post can commit.
            reading.finish();
            QVERIFY(reading.exec(QStringLiteral("COMMIT")));
            c.post();
            // The other connection reads the stored names: A and B when inserting, B alone when
            // editing.
            QVERIFY(reading.exec(QStringLiteral("SELECT NOM FROM CorrespBase ORDER BY NOM")));
            QStringList stored;
            while (reading.next())
                stored << reading.value(0).toString();
            QCOMPARE(stored, inserting ? QStringList({QStringLiteral("A"), QStringLiteral("B")})
                                       : QStringList({QStringLiteral("B")}));
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(c.recordCount(), inserting ? 2 : 1);
    }

    void keyViolationOnPatientNumber()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.open();
        const qint64 n = addPatient(pa, QStringLiteral("A"));
        pa.insert();
        // Gives the new row the number of an existing patient.
        pa.setInt(QStringLiteral("NUMPATIENT"), n);
        pa.setText(QStringLiteral("NOM"), QStringLiteral("B"));
        // The duplicate number is refused and the cursor stays in Insert.
        QVERIFY_THROWS_EXCEPTION(DataError, pa.post());
        QCOMPARE(pa.state(), Cursor::State::Insert);
        pa.cancel();
        // After the cancel, only the first patient remains, and he is current again.
        QCOMPARE(pa.recordCount(), 1);
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("A"));
    }
    // --- writes seen by the other cursors of a table, placed in their views ---------------

    void otherCursorsPlaceAnInsertedRow()
    {
        TwoJournalCursors j;
        // DUPé is the second line of the cheque view.
        QVERIFY(j.cheques.locate({QStringLiteral("NOM")}, {QStringLiteral("DUPé")}));
        DataSource grid(&j.cheques);
        QSignalSpy gridView(&grid, &DataSource::viewChanged);
        // A CHQ line of 11 January falls between DUPONT and DUPé in date order.
        j.addLine(QDate(2025, 1, 11), QStringLiteral("NEW"), QStringLiteral("CHQ"));
        QCOMPARE(namesInView(j.cheques), QStringList({QStringLiteral("DUPONT"), QStringLiteral("NEW"),
                                                      QStringLiteral("DUPé"), QStringLiteral("MARTIN")}));
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("DUPé"));
        // DUPé stays current; its position moves from 1 to 2, as a line is now before it.
        QCOMPARE(j.cheques.recNo(), 2);
        // One viewChanged for the grid that wraps cheques.
        QCOMPARE(gridView.count(), 1);
        // Equal keys keep the order of the record numbers, as the database reads them.
        j.addLine(QDate(2025, 1, 12), QStringLiteral("SAME DAY"), QStringLiteral("CHQ"));
        // SAME DAY has DUPé's date key and is written later, so it comes after DUPé; DUPé stays at
        // 2.
        QCOMPARE(namesInView(j.cheques).mid(2, 2), QStringList({QStringLiteral("DUPé"), QStringLiteral("SAME DAY")}));
        QCOMPARE(j.cheques.recNo(), 2);
    }

    // A journal line deleted on another workstation while the doctor changes it: the post says
    // so, and his typing stays on screen; nothing is reported as written.
    void lineDeletedElsewhereIsNotReportedAsWritten()
    {
        TwoJournalCursors j;
        QVERIFY(j.writer.locate({QStringLiteral("NOM")}, {QStringLiteral("DUPUIS")}));
        // The rowId of the line, used to delete it with plain SQL, around every cursor.
        const qint64 line = j.writer.record().rowId();
        const qint64 lines = j.writer.count();
        j.writer.edit();
        j.writer.setText(QStringLiteral("NOM"), QStringLiteral("DUPUIS-MARTIN"));
        // Deleted while writer is still editing the line.
        j.data.db.exec(QStringLiteral("DELETE FROM LivreBase WHERE ID = %1").arg(line));
        try {
            j.writer.post();
            QFAIL("the post of a deleted line was reported as written");
        } catch (const DataError &e) {
            // The post fails with a message saying the record was deleted.
            QVERIFY2(e.message().contains(QStringLiteral("supprimé")), qPrintable(e.message()));
        }
        QCOMPARE(j.writer.state(), Cursor::State::Edit);
        QCOMPARE(j.writer.text(QStringLiteral("NOM")), QStringLiteral("DUPUIS-MARTIN"));
        // The post leaves the edit on screen, and the view no longer counts the deleted line.
        QCOMPARE(j.writer.count(), lines - 1);
    }

    void rowOutsideTheViewLeavesItAlone()
    {
        TwoJournalCursors j;
        // cheques is put on DUPé, the second line of its view.
        j.cheques.next();
        QSignalSpy view(&j.cheques, &Cursor::viewChanged);
        QSignalSpy data(&j.cheques, &Cursor::dataChanged);
        // An ESP line is outside the condition on MOYREG.
        j.addLine(QDate(2025, 1, 1), QStringLiteral("CASH"), QStringLiteral("ESP"));
        // chq in lowercase does not equal CHQ, so this line stays out of the view too.
        j.addLine(QDate(2025, 1, 1), QStringLiteral("LOWER"), QStringLiteral("chq"));
        j.change(QStringLiteral("CASH"), QStringLiteral("NOM"), QStringLiteral("CASH 2"));
        // Writes to lines outside the view send neither viewChanged nor dataChanged to cheques.
        QCOMPARE(view.count(), 0);
        QCOMPARE(data.count(), 0);
        QCOMPARE(j.cheques.recordCount(), 3);
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("DUPé"));
    }

    void changedKeyMovesTheRow()
    {
        TwoJournalCursors j;
        j.cheques.next(); // on DUPé, second
        // DUPONT moves to 20 January, after DUPé, which becomes the first line.
        j.change(QStringLiteral("DUPONT"), QStringLiteral("DAT"), QDate(2025, 1, 20));
        QCOMPARE(namesInView(j.cheques), QStringList({QStringLiteral("DUPé"), QStringLiteral("DUPONT"),
                                                      QStringLiteral("MARTIN")}));
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("DUPé"));
        // DUPé keeps its place as current; its position moves from 1 to 0.
        QCOMPARE(j.cheques.recNo(), 0);
        // The current record itself moves and stays current, read again.
        j.change(QStringLiteral("DUPé"), QStringLiteral("DAT"), QDate(2025, 3, 1));
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("DUPé"));
        QCOMPARE(j.cheques.asDate(QStringLiteral("DAT")), QDate(2025, 3, 1));
        QCOMPARE(j.cheques.recNo(), 2);
    }

    void changedRowEntersTheView()
    {
        TwoJournalCursors j;
        // DUPUIS becomes a cheque, enters the view in date order between DUPONT and DUPé, and the
        // current line stays DUPONT.
        j.change(QStringLiteral("DUPUIS"), QStringLiteral("MOYREG"), QStringLiteral("CHQ"));
        QCOMPARE(namesInView(j.cheques), QStringList({QStringLiteral("DUPONT"), QStringLiteral("DUPUIS"),
                                                      QStringLiteral("DUPé"), QStringLiteral("MARTIN")}));
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("DUPONT"));
    }

    void currentRecordChangedByAnotherIsReadAgain()
    {
        TwoJournalCursors j;
        QSignalSpy data(&j.cheques, &Cursor::dataChanged);
        // DUPONT is the current line of cheques, as it was after opening.
        j.change(QStringLiteral("DUPONT"), QStringLiteral("ACTE"), QStringLiteral("V"));
        QCOMPARE(j.cheques.text(QStringLiteral("ACTE")), QStringLiteral("V"));
        // At least one dataChanged for the current line read again.
        QVERIFY(data.count() >= 1);
    }

    void currentRecordLeavingTheViewGoesToTheNext_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("after");
        // A current line that leaves the view, by a change or a deletion, is replaced by the next
        // line.
        QTest::newRow("changed, next") << QStringLiteral("DUPé") << false << QStringLiteral("MARTIN");
        QTest::newRow("deleted, next") << QStringLiteral("DUPé") << true << QStringLiteral("MARTIN");
        // When the line that leaves is the last one, the previous line becomes current.
        QTest::newRow("changed, last: previous") << QStringLiteral("MARTIN") << false << QStringLiteral("DUPé");
        QTest::newRow("deleted, last: previous") << QStringLiteral("MARTIN") << true << QStringLiteral("DUPé");
    }

    void currentRecordLeavingTheViewGoesToTheNext()
    {
        QFETCH(QString, current);
        QFETCH(bool, deleted);
        QFETCH(QString, after);
        TwoJournalCursors j;
        QVERIFY(j.cheques.locate({QStringLiteral("NOM")}, {current}));
        QSignalSpy data(&j.cheques, &Cursor::dataChanged);
        if (deleted) {
            QVERIFY(j.writer.locate({QStringLiteral("NOM")}, {current}));
            j.writer.remove();
        } else {
            // Changed to cash, the line no longer meets the condition, so it leaves the cheque
            // view.
            j.change(current, QStringLiteral("MOYREG"), QStringLiteral("ESP"));
        }
        // Three lines less one leaves 2.
        QCOMPARE(j.cheques.recordCount(), 2);
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), after);
        QVERIFY(data.count() >= 1);
    }

    void lastRecordOfAViewRemovedByAnother()
    {
        TwoJournalCursors j;
        // The new condition leaves one line, DU{, which becomes current.
        j.cheques.setCondition(Condition().equal(QStringLiteral("MOYREG"), QStringLiteral("TP")));
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("DU{"));
        QVERIFY(j.writer.locate({QStringLiteral("NOM")}, {QStringLiteral("DU{")}));
        // Removing the only line of the view leaves it empty, at both ends, with an empty name.
        j.writer.remove();
        QVERIFY(j.cheques.isEmpty());
        QVERIFY(j.cheques.bof() && j.cheques.eof());
        QVERIFY(j.cheques.text(QStringLiteral("NOM")).isEmpty());
        // A new line that meets the condition enters the empty view and becomes current.
        j.addLine(QDate(2025, 5, 5), QStringLiteral("PAYER"), QStringLiteral("TP"));
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("PAYER"));
    }

    void postingARecordTheViewRefusesLeavesTheView()
    {
        TwoJournalCursors j;
        j.cheques.next();
        j.cheques.edit();
        // Posting a mode the condition refuses takes the line out of the view; the current line
        // becomes the next one, MARTIN.
        j.cheques.setText(QStringLiteral("MOYREG"), QStringLiteral("CB"));
        j.cheques.post();
        QCOMPARE(namesInView(j.cheques), QStringList({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("MARTIN"));
        // The line is still in the table: writer, with no condition, still counts 8.
        QCOMPARE(j.writer.recordCount(), 8);
    }

    void detailsOfTheSameMasterSeeEachOther()
    {
        PatientFile f;
        const qint64 first = addPatient(f.pa, QStringLiteral("A"));
        const qint64 second = addPatient(f.pa, QStringLiteral("B"));
        Cursor other(f.data.db, QStringLiteral("ConBase"));
        other.open();
        // locate takes the number as a list of values; the master moves to the first patient.
        QVERIFY(f.pa.locate({QStringLiteral("NUMPATIENT")}, {first}));
        // Two consultations for the first patient and one for the second, written through a cursor
        // with no master.
        for (qint64 patient : {first, second, first}) {
            other.insert();
            other.setInt(QStringLiteral("NUMPATIENT"), patient);
            other.setText(QStringLiteral("MOTIFCON"), QString::number(patient));
            other.post();
        }
        // f.con follows the first patient, so it shows only his two.
        QCOMPARE(f.con.recordCount(), 2);
        QCOMPARE(f.con.count(), 2);
        other.first();
        other.edit();
        // Moving one consultation to the second patient takes it out of the first patient's list.
        other.setInt(QStringLiteral("NUMPATIENT"), second); // moved to the other patient
        other.post();
        QCOMPARE(f.con.recordCount(), 1);
    }

    void lazyCursorFollowsOtherWrites()
    {
        TempDataSet data;
        writeJournal(data.db, sampleJournal());
        Cursor writer(data.db, QStringLiteral("LivreBase"));
        Cursor unread(data.db, QStringLiteral("LivreBase"));
        for (Cursor *c : {&writer, &unread}) {
            c->setIndexName(QStringLiteral("INDDAT"));
            c->open();
        }
        // Only the first line is read before the writes below.
        QCOMPARE(unread.text(QStringLiteral("NOM")), QStringLiteral("DURAND"));
        writer.last();
        writer.edit();
        writer.setText(QStringLiteral("NOM"), QStringLiteral("MARTINE"));
        writer.post();
        // A rename changes no count: still 8 lines.
        QCOMPARE(unread.recordCount(), 8);
        writer.insert(); // no date: before every dated line, after DURAND by its number
        writer.setText(QStringLiteral("NOM"), QStringLiteral("UNDATED"));
        writer.post();
        QCOMPARE(unread.recordCount(), 9);
        // UNDATED falls after DURAND, so the view grows to 9 and DURAND stays current at 0.
        QCOMPARE(unread.text(QStringLiteral("NOM")), QStringLiteral("DURAND"));
        QCOMPARE(unread.recNo(), 0);
        QVERIFY(writer.locate({QStringLiteral("NOM")}, {QStringLiteral("DURAND")}));
        writer.remove();
        // The deleted current line is replaced by the next one, UNDATED.
        QCOMPARE(unread.text(QStringLiteral("NOM")), QStringLiteral("UNDATED"));
        QCOMPARE(unread.recordCount(), 8);
    }

    void postOfARecordRemovedMeanwhileIsRefused()
    {
        TwoJournalCursors j;
        // cheques edits its current line, DUPONT.
        j.cheques.edit();
        j.cheques.setText(QStringLiteral("ACTE"), QStringLiteral("V"));
        QVERIFY(j.writer.locate({QStringLiteral("NOM")}, {QStringLiteral("DUPONT")}));
        j.writer.remove();
        // The line was removed meanwhile, so the post throws and the cursor stays in Edit with its
        // change.
        QVERIFY_THROWS_EXCEPTION(DataError, j.cheques.post());
        QCOMPARE(j.cheques.state(), Cursor::State::Edit);
        QCOMPARE(j.cheques.text(QStringLiteral("ACTE")), QStringLiteral("V"));
        // After the cancel, the view no longer holds DUPONT, and DUPé is current.
        j.cheques.cancel();
        QCOMPARE(namesInView(j.cheques), QStringList({QStringLiteral("DUPé"), QStringLiteral("MARTIN")}));
        QCOMPARE(j.cheques.text(QStringLiteral("NOM")), QStringLiteral("DUPé"));
    }

    void tableWrittenOutsideTheCursorsIsReadAgain()
    {
        TwoJournalCursors j;
        // The delete goes through plain SQL, which no cursor sees by itself.
        QSqlQuery q = j.data.db.prepare(QStringLiteral("DELETE FROM LivreBase WHERE NOM = 'DUPONT'"));
        Database::exec(q);
        // The table is announced as written, with no cursor given as the writer; both views then
        // show the deletion.
        j.data.db.notifyWritten(QStringLiteral("LivreBase"), nullptr);
        QCOMPARE(namesInView(j.cheques), QStringList({QStringLiteral("DUPé"), QStringLiteral("MARTIN")}));
        // 8 lines less DUPONT leaves 7.
        QCOMPARE(j.writer.recordCount(), 7);
    }

    // Many writes of every kind through one cursor: each other view, placed in memory, holds
    // what the database reads for it afresh.
    void placedViewsMatchTheDatabase()
    {
        TwoJournalCursors j;
        Cursor byName(j.data.db, QStringLiteral("LivreBase"));
        byName.setIndexFields({QStringLiteral("NOM")});
        // A third view on the same table, by name, keeping only lines whose POINT is neither P nor
        // A.
        byName.setCondition(Condition().notIn(QStringLiteral("POINT"), {QStringLiteral("P"), QStringLiteral("A")}));
        byName.open();
        Cursor all(j.data.db, QStringLiteral("LivreBase"));
        all.setIndexName(QStringLiteral("INDDAT"));
        all.open();
        // all is put on its last line, so a move of the current line is checked too.
        all.last();
        // A fixed seed, so every run makes the same 300 writes.
        QRandomGenerator rng(11);
        const QStringList codes{QStringLiteral("CHQ"), QStringLiteral("ESP"), QStringLiteral("chq")};
        const QStringList marks{QString(), QStringLiteral("P"), QStringLiteral("A")};
        // Names whose byte order differs from a case- or accent-blind one.
        const QStringList names{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("É"), QStringLiteral("E"),
                                QStringLiteral("Ea"), QStringLiteral("{"), QStringLiteral("Z "), QString(),
                                QStringLiteral("😀"), QStringLiteral("\uFFFD")};
        for (int i = 0; i < 300; ++i) {
            // 0 appends, 1 edits, 2 removes a line picked at random; an empty journal always
            // appends.
            const int kind = rng.bounded(3);
            if (kind == 0 || j.writer.isEmpty()) {
                j.writer.append();
            } else {
                // moveTo takes a position in writer's own view, from 0 to recordCount()-1.
                j.writer.moveTo(rng.bounded(j.writer.recordCount()));
                if (kind == 2) {
                    j.writer.remove();
                    continue;
                }
                j.writer.edit();
            }
            // A day of 0 writes no date; 1 to 5 give a day in January 2025.
            const int day = rng.bounded(6); // 0: no date
            j.writer.setDate(QStringLiteral("DAT"), day ? QDate(2025, 1, day) : QDate());
            j.writer.setText(QStringLiteral("NOM"), names[rng.bounded(int(names.size()))]);
            j.writer.setText(QStringLiteral("MOYREG"), codes[rng.bounded(3)]);
            j.writer.setText(QStringLiteral("POINT"), marks[rng.bounded(3)]);
            j.writer.post();
        }
        for (Cursor *placed : {&j.cheques, &byName, &all}) {
            Cursor fresh(j.data.db, QStringLiteral("LivreBase"));
            // A new cursor with the same index fields and the same condition reads what the
            // database gives for that view.
            fresh.setIndexFields(placed->indexFields());
            fresh.setCondition(placed->condition());
            fresh.open();
            const QList<qint64> ids = rowIds(fresh);
            // The view placed in memory holds the same rows in the same order as the new read.
            QCOMPARE(rowIds(*placed), ids);
            if (ids.isEmpty())
                continue;
            // The current record is where the view says, and holds what was written last.
            QCOMPARE(placed->record().rowId(), ids.value(placed->recNo()));
            fresh.moveTo(placed->recNo());
            QCOMPARE(fresh.record().rowId(), placed->record().rowId());
            QCOMPARE(placed->text(QStringLiteral("NOM")), fresh.text(QStringLiteral("NOM")));
        }
    }
};

// Builds a QCoreApplication, with no GUI, and runs the slots of TestCursor.
QTEST_GUILESS_MAIN(TestCursor)
#include "tst_cursor.moc"
