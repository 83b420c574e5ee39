/*
 * Tests that a Condition narrows a cursor's view the same way in the database query and in the
 * in-memory check, with text compared byte by byte and an empty mark treated as a null. It also
 * tests that counts, sums and group totals follow the view. Most tests build the eight-line sample
 * journal through Journal, which writes the rows by SQL and then opens a date-ordered cursor. A
 * table of conditions feeds one test that checks both answers against the expected names. Other
 * tests check where the cursor stands after a condition changes, that a refused condition leaves
 * the view as it was, and how a condition combines with a record filter and with a master–detail
 * range.
 */
#include "data/condition.h"
#include "data/cursor.h"
#include "data/dataerror.h"
#include "journalfixture.h"
#include "tempdataset.h"

#include <QSignalSpy>
#include <QTest>

// Lets Condition be used as a data-table column through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Condition)

namespace {

// Builds the expected name lists from UTF-8 literals, so "DUPé" compares equal to the text read
// back from the journal.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromUtf8(n);
    return out;
}

// A journal cursor in date order over the sample lines.
struct Journal
{
    // Declared before livre: the cursor is built on data.db, so the data set must exist first and
    // must be destroyed after the cursor.
    TempDataSet data;
    Cursor livre{data.db, QStringLiteral("LivreBase")};

    Journal()
    {
        writeJournal(data.db, sampleJournal());
        // INDDAT puts the undated line first, then the lines by date, and every expected list
        // follows that order, e.g. DURAND before DUPONT.
        livre.setIndexName(QStringLiteral("INDDAT"));
        livre.open();
    }
};

} // namespace

class TestCondition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewAdmitsWhatTheConditionSays_data()
    {
        QTest::addColumn<Condition>("condition");
        QTest::addColumn<QStringList>("expected");
        const QDate d10(2025, 1, 10), d11(2025, 1, 11), d12(2025, 1, 12);
        const QString nom = QStringLiteral("NOM"), reg = QStringLiteral("MOYREG"), point = QStringLiteral("POINT");
        const QVariantList pa{QStringLiteral("P"), QStringLiteral("A")};

        // With no condition all eight lines show, with the undated DURAND first.
        QTest::newRow("none") << Condition()
                              << names({"DURAND", "DUPONT", "DUPUIS", "dupont", "DUPé", "DU{", "DU", "MARTIN"});
        QTest::newRow("equal, capitals matter") << Condition().equal(nom, QStringLiteral("DUPONT")) << names({"DUPONT"});
        QTest::newRow("equal code, not in lower case")
            << Condition().equal(reg, QStringLiteral("CHQ")) << names({"DUPONT", "DUPé", "MARTIN"});
        QTest::newRow("equal act, not joined codes")
            << Condition().equal(QStringLiteral("ACTE"), QStringLiteral("C"))
            << names({"DURAND", "DUPONT", "DUPé", "DU{", "DU"});
        QTest::newRow("date range, both days in") << Condition().between(QStringLiteral("DAT"), d10, d11)
                                                  << names({"DUPONT", "DUPUIS", "dupont"});
        QTest::newRow("date range reversed") << Condition().between(QStringLiteral("DAT"), d12, d10) << QStringList();
        QTest::newRow("range open below, no undated line")
            << Condition().between(QStringLiteral("DAT"), QVariant(), d10) << names({"DUPONT", "DUPUIS"});
        // In UTF-8, é is two bytes and the first is above "{", so "DUPé" sorts at or past "DUP{"
        // and falls outside. In the next row the upper bound is strict, so "DU{" itself is left
        // out.
        QTest::newRow("prefix DUP: not an accent after it")
            << Condition().atLeastBelow(nom, QStringLiteral("DUP"), QStringLiteral("DUP{")) << names({"DUPONT", "DUPUIS"});
        QTest::newRow("prefix DU: not { after it")
            << Condition().atLeastBelow(nom, QStringLiteral("DU"), QStringLiteral("DU{"))
            << names({"DURAND", "DUPONT", "DUPUIS", "DUPé", "DU"});
        // Lower-case "d" sorts after every capital, so only "dupont" falls between "du" and "du{".
        QTest::newRow("prefix in lower case") << Condition().atLeastBelow(nom, QStringLiteral("du"), QStringLiteral("du{"))
                                              << names({"dupont"});
        QTest::newRow("in") << Condition().in(reg, {QStringLiteral("CB"), QStringLiteral("TP")})
                            << names({"dupont", "DU{"});
        QTest::newRow("in nothing") << Condition().in(reg, {}) << QStringList();
        // The null in the list also takes DU's empty mark, and "p" takes DU{ but not DUPONT's "P".
        QTest::newRow("in with empty") << Condition().in(point, {QVariant(), QStringLiteral("p")})
                                       << names({"DUPUIS", "DUPé", "DU{", "DU", "MARTIN"});
        // Lines with no mark stay in; only DURAND and dupont (A) and DUPONT (P) are left out.
        QTest::newRow("not in admits empty marks") << Condition().notIn(point, pa)
                                                   << names({"DUPUIS", "DUPé", "DU{", "DU", "MARTIN"});
        QTest::newRow("in P, A") << Condition().in(point, pa) << names({"DURAND", "DUPONT", "dupont"});
        QTest::newRow("not in nothing") << Condition().notIn(point, {})
                                        << names({"DURAND", "DUPONT", "DUPUIS", "dupont", "DUPé", "DU{", "DU", "MARTIN"});
        QTest::newRow("is null, empty text too") << Condition().isNull(point) << names({"DUPUIS", "DUPé", "DU", "MARTIN"});
        QTest::newRow("equal to nothing is the null test") << Condition().equal(point, QString())
                                                           << names({"DUPUIS", "DUPé", "DU", "MARTIN"});
        QTest::newRow("is not null") << Condition().isNotNull(point) << names({"DURAND", "DUPONT", "dupont", "DU{"});
        QTest::newRow("undated") << Condition().isNull(QStringLiteral("DAT")) << names({"DURAND"});
        // Every call chained on one Condition must hold. Of the lines from 10 to 12 January, only
        // DUPé and DU{ have act C and a mark other than P or A.
        QTest::newRow("and") << Condition()
                                    .between(QStringLiteral("DAT"), d10, d12)
                                    .equal(QStringLiteral("ACTE"), QStringLiteral("C"))
                                    .notIn(point, pa)
                             << names({"DUPé", "DU{"});
        // andAlso joins a second Condition. CHQ gives DUPONT, DUPé and MARTIN, and the range
        // starting on 11 January then drops DUPONT.
        QTest::newRow("and of two conditions")
            << Condition().equal(reg, QStringLiteral("CHQ")).andAlso(Condition().between(QStringLiteral("DAT"), d11, QDate(2025, 3, 1)))
            << names({"DUPé", "MARTIN"});
    }

    // The database's answer and the answer for a record in memory (which places rows written
    // by other cursors) must agree on every line.
    void viewAdmitsWhatTheConditionSays()
    {
        QFETCH(Condition, condition);
        QFETCH(QStringList, expected);
        Journal j;
        j.livre.setCondition(condition);
        QCOMPARE(namesInView(j.livre), expected);
        // count() counts the view, so it must equal the number of listed names.
        QCOMPARE(j.livre.count(), qint64(expected.size()));
        // Compiled against the same table definition and the clock's day, then run on every line
        // of an unconditioned cursor. The lines it admits must be the ones the database gave, in
        // the same order.
        const CompiledCondition compiled(condition, j.livre.def(), j.data.clock.today());
        Cursor all(j.data.db, QStringLiteral("LivreBase"));
        all.setIndexName(QStringLiteral("INDDAT"));
        all.open();
        QStringList admitted;
        for (int i = 0; i < all.recordCount(); ++i)
            if (compiled.admits(all.recordAt(i)))
                admitted << all.recordAt(i).text(QStringLiteral("NOM"));
        QCOMPARE(admitted, expected);
    }

    void changingTheConditionGoesToTheFirstRecord()
    {
        Journal j;
        // Starts on the last record so that the move back to the first can be seen.
        j.livre.last();
        QSignalSpy view(&j.livre, &Cursor::viewChanged);
        QSignalSpy moved(&j.livre, &Cursor::dataChanged);
        j.livre.setCondition(Condition().equal(QStringLiteral("MOYREG"), QStringLiteral("CHQ")));
        QCOMPARE(j.livre.text(QStringLiteral("NOM")), QStringLiteral("DUPONT"));
        QCOMPARE(j.livre.recNo(), 0);
        // Asks for at least one signal of each kind, not for an exact number.
        QVERIFY(view.count() >= 1);
        QVERIFY(moved.count() >= 1);
        j.livre.last();
        QCOMPARE(j.livre.text(QStringLiteral("NOM")), QStringLiteral("MARTIN"));
        // Clearing brings back all eight lines and again goes to the first one, DURAND.
        j.livre.clearCondition();
        QCOMPARE(j.livre.recordCount(), 8);
        QCOMPARE(j.livre.text(QStringLiteral("NOM")), QStringLiteral("DURAND"));
    }

    void conditionSetBeforeOpening()
    {
        TempDataSet data;
        writeJournal(data.db, sampleJournal());
        Cursor livre(data.db, QStringLiteral("LivreBase"));
        // No index is set here; the two lines of 12 January come as DUPé, then DU{.
        livre.setCondition(Condition().equal(QStringLiteral("DAT"), QDate(2025, 1, 12)));
        livre.open();
        QCOMPARE(livre.recordCount(), 2);
        QCOMPARE(livre.text(QStringLiteral("NOM")), QStringLiteral("DUPé"));
        QVERIFY(livre.locate({QStringLiteral("NOM")}, {QStringLiteral("DU{")}));
        // The locate fails on a line outside the view and leaves the cursor on DU{.
        QVERIFY(!livre.locate({QStringLiteral("NOM")}, {QStringLiteral("MARTIN")})); // outside the view
        QCOMPARE(livre.text(QStringLiteral("NOM")), QStringLiteral("DU{"));
    }

    void badConditionChangesNothing_data()
    {
        QTest::addColumn<Condition>("condition");
        QTest::newRow("unknown field") << Condition().equal(QStringLiteral("NOPE"), 1);
        // 31 February is no date, so this condition cannot be compiled.
        QTest::newRow("not a date") << Condition().equal(QStringLiteral("DAT"), QStringLiteral("31/02/2025"));
    }

    void badConditionChangesNothing()
    {
        QFETCH(Condition, condition);
        Journal j;
        j.livre.setCondition(Condition().equal(QStringLiteral("MOYREG"), QStringLiteral("CHQ")));
        // In the CHQ view (DUPONT, DUPé, MARTIN), next lands on DUPé. The failed call must leave
        // both the three-line view and that position.
        j.livre.next();
        QVERIFY_THROWS_EXCEPTION(DataError, j.livre.setCondition(condition));
        QCOMPARE(j.livre.recordCount(), 3);
        QCOMPARE(j.livre.text(QStringLiteral("NOM")), QStringLiteral("DUPé"));
    }

    void conditionWithRecordFilter()
    {
        Journal j;
        j.livre.setCondition(Condition().equal(QStringLiteral("ACTE"), QStringLiteral("C")));
        // The filter works on top of the condition. Of the act C lines, DURAND (17) and DU{ (1)
        // fall out. Count and sum follow the filtered view: NBR is 1 + 1 + 3 = 5.
        j.livre.setFilter([](const Record &r) { return r.asInt(QStringLiteral("TARIF")) > 100; });
        j.livre.setFiltered(true);
        QCOMPARE(namesInView(j.livre), names({"DUPONT", "DUPé", "DU"}));
        QCOMPARE(j.livre.count(), 3);
        QCOMPARE(j.livre.sum(QStringLiteral("NBR")), 5);
    }

    void conditionWithMasterRange()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        Cursor con(data.db, QStringLiteral("ConBase"));
        pa.open();
        con.setIndexName(QStringLiteral("INDNUMPATIENT"));
        con.setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
        // Only texts starting with "Toux", capital T, pass: "Toux sèche" and "Toux grasse" of each
        // patient, not "Fièvre" or "toux".
        con.setCondition(Condition().atLeastBelow(QStringLiteral("MOTIFCON"), QStringLiteral("Toux"),
                                                  QStringLiteral("Toux{")));
        con.open();
        QList<qint64> patients;
        for (const char *nom : {"ALPHA", "BETA"}) {
            pa.insert();
            pa.setText(QStringLiteral("NOM"), QString::fromLatin1(nom));
            pa.post();
            patients << pa.asInt(QStringLiteral("NUMPATIENT"));
            for (const char *motif : {"Toux sèche", "Fièvre", "Toux grasse", "toux"}) {
                con.insert();
                con.setText(QStringLiteral("MOTIFCON"), QString::fromUtf8(motif) + u' ' + QString::fromLatin1(nom));
                con.post();
            }
        }
        QVERIFY(pa.locate({QStringLiteral("NUMPATIENT")}, {patients[0]}));
        QCOMPARE(con.recordCount(), 2);
        QCOMPARE(con.count(), 2);
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("Toux sèche ALPHA"));
        // Moving the master to BETA reloads the detail's range, which again holds two of its four
        // lines.
        pa.next();
        QCOMPARE(con.recordCount(), 2);
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("Toux sèche BETA"));
        // A record that the condition does not take, posted through the detail, leaves its view.
        con.insert();
        con.setText(QStringLiteral("MOTIFCON"), QStringLiteral("Angine"));
        con.post();
        QCOMPARE(con.recordCount(), 2);
        QCOMPARE(con.count(), 2);
        // Without the condition, BETA's range holds its four lines plus Angine.
        con.clearCondition();
        QCOMPARE(con.recordCount(), 5);
    }

    void sumsAreExactToTheTenThousandth()
    {
        TempDataSet data;
        QList<JournalLine> lines;
        // 1000 ten-thousandths is 0.10, so the twenty lines sum to 200 cents.
        for (int i = 0; i < 20; ++i)
            lines.append({QDate(2025, 3, 1), QStringLiteral("X"), 1, QStringLiteral("C"), 1000, QStringLiteral("ESP"), {}});
        // Large amounts where a double would lose the last ten-thousandth.
        lines.append({QDate(2025, 3, 2), QStringLiteral("Y"), 2, QStringLiteral("C"), 900719925474099LL, QStringLiteral("CHQ"), {}});
        lines.append({QDate(2025, 3, 2), QStringLiteral("Z"), 0, QStringLiteral("C"), 3, QStringLiteral("CHQ"), {}});
        lines.append({QDate(2025, 3, 3), QStringLiteral("W"), 1, QStringLiteral("C"), -7, QStringLiteral("chq"), {}});
        writeJournal(data.db, lines);
        Cursor livre(data.db, QStringLiteral("LivreBase"));
        livre.setIndexName(QStringLiteral("INDDAT"));
        livre.setCondition(Condition().equal(QStringLiteral("DAT"), QDate(2025, 3, 1)));
        livre.open();
        QCOMPARE(livre.sumMoney(QStringLiteral("TARIF")), Money::fromCents(200)); // twenty times 0.10
        livre.setCondition(Condition().between(QStringLiteral("DAT"), QDate(2025, 3, 2), QDate(2025, 3, 3)));
        // The range holds Y, Z and W: 900719925474099 + 3 − 7 = 900719925474095, summed as
        // integers.
        QCOMPARE(livre.sum(QStringLiteral("TARIF")), 900719925474099LL + 3 - 7);
        QCOMPARE(livre.count(), 3);

        livre.clearCondition();
        // Groups follow the byte order of the key, so "CHQ" and "ESP" come before "chq". CHQ holds
        // Y and Z, so TARIF is 900719925474099 + 3 and NBR is 2 + 0.
        const auto groups = livre.totalsBy(QStringLiteral("MOYREG"), {QStringLiteral("TARIF"), QStringLiteral("NBR")});
        QCOMPARE(groups.size(), size_t(3));
        QCOMPARE(groups[0].key.toString(), QStringLiteral("CHQ")); // capitals before lower case
        QCOMPARE(groups[0].count, 2);
        QCOMPARE(groups[0].sums, (std::vector<qint64>{900719925474102LL, 2}));
        QCOMPARE(groups[1].key.toString(), QStringLiteral("ESP"));
        // Twenty lines, each with TARIF 1000 and NBR 1.
        QCOMPARE(groups[1].sums, (std::vector<qint64>{20000, 20}));
        QCOMPARE(groups[2].key.toString(), QStringLiteral("chq"));
        QCOMPARE(groups[2].count, 1);
    }

    void sumOfAnEmptyViewIsZero()
    {
        Journal j;
        j.livre.setCondition(Condition().equal(QStringLiteral("MOYREG"), QStringLiteral("XYZ")));
        // A view with no line gives a zero count, a zero Money and no group at all.
        QCOMPARE(j.livre.count(), 0);
        QCOMPARE(j.livre.sumMoney(QStringLiteral("TARIF")), Money());
        QVERIFY(j.livre.totalsBy(QStringLiteral("MOYREG"), {QStringLiteral("TARIF")}).empty());
    }

    void onlyNumbersAreSummed()
    {
        Journal j;
        // NOM is a text and NOPE is not a field; both must throw rather than give a sum.
        QVERIFY_THROWS_EXCEPTION(DataError, j.livre.sum(QStringLiteral("NOM")));
        QVERIFY_THROWS_EXCEPTION(DataError, j.livre.sum(QStringLiteral("NOPE")));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestCondition)
#include "tst_condition.moc"
