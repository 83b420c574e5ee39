/*
 * Tests JournalViews, which builds the conditions that filter a journal Cursor over LivreBase and
 * totals that view by payment code. Each test fills a temporary data set through the journal
 * fixture and opens the cursor on the date index. It then sets a day view or a multiple-selection
 * view and compares one of these with expected values: the names shown, the records read in bulk,
 * the engine's query plans or the payment groups. The group tests cover case-sensitive codes, null
 * fees and counts, exact sums in hundredths of a cent, and totals held at the 64-bit limits when
 * stored values overflow.
 */
#include "data/journalviews.h"
#include "journalfixture.h"
#include "tempdataset.h"

#include <QSqlQuery>
#include <QTest>

#include <limits>

// Both types fill QTest data columns, which need them registered as metatypes.
Q_DECLARE_METATYPE(JournalViews::Criteria)
Q_DECLARE_METATYPE(Condition)

namespace {

// Turns UTF-8 literals, accented names included, into the list that namesInView is compared with.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromUtf8(n);
    return out;
}

// Criteria fields run from, to, payment, name, act, pointing; an empty string leaves that
// criterion unset, as the rows below expect.
JournalViews::Criteria january(QString payment = {}, QString name = {}, QString act = {}, QString pointing = {})
{
    return {QDate(2025, 1, 1), QDate(2025, 1, 31), payment, name, act, pointing};
}

// The journal cursor as the journal window holds it: date order, over the sample lines.
struct JournalData
{
    // Declared before livre, so it already exists when livre's initialiser reads data.db; members
    // are built in declaration order.
    TempDataSet data;
    Cursor livre{data.db, QStringLiteral("LivreBase")};

    // Writes the lines before opening, so the opened cursor sees them; each test sets its
    // condition afterwards.
    explicit JournalData(const QList<JournalLine> &lines = sampleJournal())
    {
        writeJournal(data.db, lines);
        livre.setIndexName(QStringLiteral("INDDAT"));
        livre.open();
    }
};

} // namespace

class TestJournalViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayView_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two lines") << QDate(2025, 1, 10) << names({"DUPONT", "DUPUIS"});
        QTest::newRow("no line") << QDate(2025, 1, 13) << QStringList();
        // A null day must match nothing, not even the line that has no date.
        QTest::newRow("no day: not the undated line") << QDate() << QStringList();
    }

    void dayView()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, expected);
        JournalData j;
        j.livre.setCondition(JournalViews::dayView(day));
        QCOMPARE(namesInView(j.livre), expected);
    }

    void multipleSelection_data()
    {
        QTest::addColumn<JournalViews::Criteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("january") << january() << names({"DUPONT", "DUPUIS", "dupont", "DUPé", "DU{"});
        // Equal from and to dates take in that one day.
        QTest::newRow("one day") << JournalViews::Criteria{QDate(2025, 1, 11), QDate(2025, 1, 11), {}, {}, {}, {}}
                                 << names({"dupont"});
        // A reversed range or a null start gives an empty view, not an error.
        QTest::newRow("from after to") << JournalViews::Criteria{QDate(2025, 1, 12), QDate(2025, 1, 10), {}, {}, {}, {}}
                                       << QStringList();
        QTest::newRow("no date") << JournalViews::Criteria{QDate(), QDate(2025, 1, 10), {}, {}, {}, {}} << QStringList();
        QTest::newRow("payment, exact") << january(QStringLiteral("CHQ")) << names({"DUPONT", "DUPé"});
        // Payment codes compare case-sensitively: over the whole year, chq matches only the line
        // stored in lower case.
        QTest::newRow("payment in lower case") << JournalViews::Criteria{QDate(2025, 1, 1), QDate(2025, 12, 31),
                                                                    QStringLiteral("chq"), {}, {}, {}}
                                               << names({"DU"});
        // The typed code is not trimmed, so a trailing space matches no line.
        QTest::newRow("payment with a space, as typed") << january(QStringLiteral("CHQ ")) << QStringList();
        // The name acts as a case-sensitive prefix, yet the rows expect DU{ to be left out with
        // DU, and DUPé to be left out with DUP.
        QTest::newRow("two capitals") << january({}, QStringLiteral("DU"))
                                      << names({"DUPONT", "DUPUIS", "DUPé"}); // not "dupont", not "DU{"
        QTest::newRow("prefix then accent") << january({}, QStringLiteral("DUP")) << names({"DUPONT", "DUPUIS"});
        QTest::newRow("lower case") << january({}, QStringLiteral("du")) << names({"dupont"});
        QTest::newRow("whole name") << january({}, QStringLiteral("DUPONT")) << names({"DUPONT"});
        // Act compares as a whole value: C does not match the line whose act is C+V.
        QTest::newRow("act exact") << january({}, {}, QStringLiteral("C")) << names({"DUPONT", "DUPé", "DU{"});
        QTest::newRow("joined acts") << january({}, {}, QStringLiteral("C+V")) << names({"DUPUIS"});
        QTest::newRow("pointed") << january({}, {}, {}, QStringLiteral("P")) << names({"DUPONT"});
        QTest::newRow("archived") << january({}, {}, {}, QStringLiteral("A")) << names({"dupont"});
        // Pointing 0 keeps the lines marked neither P nor A, including those with an empty mark or
        // a lower-case p.
        QTest::newRow("neither, empty and p included")
            << JournalViews::Criteria{QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {}, {}, QStringLiteral("0")}
            << names({"DUPUIS", "DUPé", "DU{", "DU", "MARTIN"});
        // Any other mark sets no pointing condition; the other criteria still hold.
        QTest::newRow("other mark") << january(QStringLiteral("CHQ"), {}, {}, QStringLiteral("p"))
                                    << names({"DUPONT", "DUPé"});
        // Every criterion must hold at once, which leaves the one line that meets them all.
        QTest::newRow("all criteria") << january(QStringLiteral("CHQ"), QStringLiteral("DUP"), QStringLiteral("C"),
                                                 QStringLiteral("P"))
                                      << names({"DUPONT"});
    }

    void multipleSelection()
    {
        QFETCH(JournalViews::Criteria, criteria);
        QFETCH(QStringList, expected);
        JournalData j;
        j.livre.setCondition(JournalViews::multipleSelection(criteria));
        QCOMPARE(namesInView(j.livre), expected);
    }

    // What a printout reads in one query is the view, in its order, field by field.
    void recordsReadInOneQueryAreTheView_data() { multipleSelection_data(); }
    void recordsReadInOneQueryAreTheView()
    {
        QFETCH(JournalViews::Criteria, criteria);
        JournalData j;
        j.livre.setCondition(JournalViews::multipleSelection(criteria));
        const std::vector<Record> records = j.livre.records();
        // The bulk read must hold exactly as many records as the cursor counts, then match it row
        // by row on rowId and on each listed field.
        QCOMPARE(int(records.size()), j.livre.recordCount());
        for (int i = 0; i < j.livre.recordCount(); ++i) {
            const Record shown = j.livre.recordAt(i);
            QCOMPARE(records[size_t(i)].rowId(), shown.rowId());
            for (const char *field : {"DAT", "NOM", "NBR", "ACTE", "TARIF", "MOYREG", "POINT"})
                QCOMPARE(records[size_t(i)].value(QString::fromLatin1(field)), shown.value(QString::fromLatin1(field)));
        }
    }

    // Each view of the journal window and its totals read through their index, never the whole
    // table; the totals, and the views with a name, read their index alone (not the lines).
    void viewsAndTotalsReadTheirIndex_data()
    {
        // Each row gives a view condition and the index that its view query and its totals query
        // must search.
        QTest::addColumn<Condition>("view");
        QTest::addColumn<QString>("viewRead");
        QTest::addColumn<QString>("totalsRead");
        const QString byDay = QStringLiteral("USING COVERING INDEX LivreBase_INDDAT (");
        // Without COVERING, the plan also fetches table rows; the act and pointing rows expect
        // this form.
        const QString byDayLines = QStringLiteral("USING INDEX LivreBase_INDDAT (");
        const QString byCode = QStringLiteral("USING COVERING INDEX LivreBase_INDDATREG (");
        const QString byName = QStringLiteral("USING COVERING INDEX LivreBase_INDDATNOM (");
        const JournalViews::Criteria year{QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {}, {}, {}};
        auto with = [&](QString payment, QString name, QString act = {}, QString pointing = {}) {
            return JournalViews::multipleSelection({year.from, year.to, payment, name, act, pointing});
        };
        QTest::newRow("a day") << JournalViews::dayView(QDate(2025, 1, 10)) << byDay << byCode;
        QTest::newRow("a year") << with({}, {}) << byDay << byCode;
        // A payment code alone moves the view to INDDATNOM, while its totals stay on INDDATREG.
        QTest::newRow("a year, payment code") << with(QStringLiteral("CHQ"), {}) << byName << byCode;
        QTest::newRow("a year, name") << with({}, QStringLiteral("DU")) << byName << byName;
        QTest::newRow("a year, name and payment code") << with(QStringLiteral("CHQ"), QStringLiteral("DU")) << byName
                                                       << byName;
        QTest::newRow("a year, act") << with({}, {}, QStringLiteral("C")) << byDayLines << byDayLines;
        QTest::newRow("a year, pointing") << with({}, {}, {}, QStringLiteral("P")) << byDayLines << byDayLines;
    }
    void viewsAndTotalsReadTheirIndex()
    {
        FILE_ENGINE_ONLY(); // the file engine's words for its plan
        QFETCH(Condition, view);
        QFETCH(QString, viewRead);
        QFETCH(QString, totalsRead);
        JournalData j;
        j.livre.setCondition(view);
        const QStringList viewPlan = j.livre.viewPlan();
        // The totals group by MOYREG and sum TARIF and NBR, the figures that groupsByPayment
        // reports as tarif and acts.
        const QStringList totalsPlan =
            j.livre.totalsPlan(QStringLiteral("MOYREG"), {QStringLiteral("TARIF"), QStringLiteral("NBR")});
        // Exactly one plan step touches LivreBase: one indexed read, with no second pass over the
        // table.
        QVERIFY2(viewPlan.filter(QStringLiteral("LivreBase")).size() == 1, qPrintable(viewPlan.join(u'|')));
        // SEARCH rather than SCAN means the index is entered by key, and the expected index name
        // must follow.
        QVERIFY2(viewPlan.join(u'|').contains(QStringLiteral("SEARCH LivreBase ") + viewRead), qPrintable(viewPlan.join(u'|')));
        // The lines come in the view's order as the index gives them: nothing sorted afterwards.
        QVERIFY2(!viewPlan.join(u'|').contains(QStringLiteral("ORDER BY")), qPrintable(viewPlan.join(u'|')));
        QVERIFY2(totalsPlan.filter(QStringLiteral("LivreBase")).size() == 1, qPrintable(totalsPlan.join(u'|')));
        QVERIFY2(totalsPlan.join(u'|').contains(QStringLiteral("SEARCH LivreBase ") + totalsRead),
                 qPrintable(totalsPlan.join(u'|')));
    }

    void groupsByPaymentCode()
    {
        const QDate day(2025, 4, 2);
        // Line fields in order: date, name, NBR, act, TARIF in units, payment code, pointing.
        JournalData j({
            {day, QStringLiteral("A"), 1, QStringLiteral("C"), 200000, QStringLiteral("CHQ"), {}},
            {day, QStringLiteral("B"), 2, QStringLiteral("C"), 200000, QStringLiteral("ESP"), {}},
            {day, QStringLiteral("C"), 1, QStringLiteral("C"), 175300, QStringLiteral("TP"), {}},
            {day, QStringLiteral("D"), 1, QStringLiteral("C"), 1, QStringLiteral("chq"), {}},
            {day, QStringLiteral("E"), 1, QStringLiteral("C"), 500, QStringLiteral("CHQ"), {}},
            {day.addDays(1), QStringLiteral("F"), 1, QStringLiteral("C"), 250000, QStringLiteral("CB"), {}},
        });
        j.livre.setCondition(JournalViews::dayView(day));
        const std::vector<JournalViews::PaymentGroup> groups = JournalViews::groupsByPayment(j.livre);
        QCOMPARE(groups.size(), size_t(4));
        // Groups come in code order, with chq kept apart from CHQ and placed after it; the CB line
        // on the next day is outside the view.
        const QStringList codes{QStringLiteral("CHQ"), QStringLiteral("ESP"), QStringLiteral("TP"), QStringLiteral("chq")};
        // CHQ is 200000 + 500 units. 200000 units equal 2000 cents, so a cent is 100 units and
        // 175300 units are 1753 cents.
        const QList<Money> fees{Money::fromUnits(200500), Money::fromCents(2000), Money::fromCents(1753), Money::fromUnits(1)};
        // lines counts lines per code, while acts sums NBR: ESP has one line with NBR 2.
        const QList<qint64> lines{2, 1, 1, 1}, acts{2, 2, 1, 1};
        for (size_t i = 0; i < groups.size(); ++i) {
            QCOMPARE(groups[i].moyReg, codes[qsizetype(i)]);
            QCOMPARE(groups[i].tarif, fees[qsizetype(i)]);
            QCOMPARE(groups[i].lines, lines[qsizetype(i)]);
            QCOMPARE(groups[i].acts, acts[qsizetype(i)]);
        }
    }

    void emptyFeesAndCountsCountZero()
    {
        TempDataSet data;
        // Only DAT is given and MOYREG is null, so no fee, count or code comes from the fixture.
        QSqlQuery q = data.db.prepare(QStringLiteral("INSERT INTO LivreBase (DAT, MOYREG) VALUES ('2025-04-02', NULL)"));
        Database::exec(q);
        Cursor livre(data.db, QStringLiteral("LivreBase"));
        livre.setCondition(JournalViews::dayView(QDate(2025, 4, 2)));
        livre.open();
        const std::vector<JournalViews::PaymentGroup> groups = JournalViews::groupsByPayment(livre);
        QCOMPARE(groups.size(), size_t(1));
        // A null code groups under an empty code, and the missing fee and count add zero, while
        // the line itself is still counted.
        QVERIFY(groups[0].moyReg.isEmpty());
        QCOMPARE(groups[0].tarif, Money());
        QCOMPARE(groups[0].lines, 1);
        QCOMPARE(groups[0].acts, 0);
    }

    void twentyTimesTenCentsIsTwoEuros()
    {
        QList<JournalLine> lines;
        // 1000 units are 10 cents; twenty of them must sum to exactly 20000 units, which is 200
        // cents.
        for (int i = 0; i < 20; ++i)
            lines.append({QDate(2025, 4, 2), QStringLiteral("X"), 1, QStringLiteral("C"), 1000, QStringLiteral("ESP"), {}});
        JournalData j(lines);
        j.livre.setCondition(
            JournalViews::multipleSelection(JournalViews::Criteria{QDate(2025, 4, 1), QDate(2025, 4, 30), {}, {}, {}, {}}));
        const std::vector<JournalViews::PaymentGroup> groups = JournalViews::groupsByPayment(j.livre);
        QCOMPARE(groups.size(), size_t(1));
        QCOMPARE(groups[0].tarif, Money::fromCents(200));
        QCOMPARE(groups[0].acts, 20);
    }

    // Fees and counts written into the table by another program, far beyond what the program
    // takes: the totals are given, held at the largest amount, never an engine error.
    void hostileValuesNeverBreakTheTotals()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        const QDate day(2025, 4, 2);
        // The CHQ sums overflow upward, ESP overflows downward, and the TP parts cancel to zero.
        JournalData j({
            {day, QStringLiteral("A"), max, QStringLiteral("C"), 9'000'000'000'000'000'000, QStringLiteral("CHQ"), {}},
            {day, QStringLiteral("B"), max, QStringLiteral("C"), 9'000'000'000'000'000'000, QStringLiteral("CHQ"), {}},
            {day, QStringLiteral("C"), 1, QStringLiteral("C"), 250000, QStringLiteral("CHQ"), {}},
            {day, QStringLiteral("D"), 1, QStringLiteral("C"), min, QStringLiteral("ESP"), {}},
            {day, QStringLiteral("E"), 1, QStringLiteral("C"), -5, QStringLiteral("ESP"), {}},
            {day, QStringLiteral("F"), 2, QStringLiteral("C"), max, QStringLiteral("TP"), {}},
            {day, QStringLiteral("G"), 1, QStringLiteral("C"), -max, QStringLiteral("TP"), {}},
        });
        j.livre.setCondition(JournalViews::dayView(day));
        const std::vector<JournalViews::PaymentGroup> groups = JournalViews::groupsByPayment(j.livre);
        QCOMPARE(groups.size(), size_t(3));
        QCOMPARE(groups[0].moyReg, QStringLiteral("CHQ"));
        // 9·10¹⁸ twice plus 250000 passes the qint64 maximum, so the total is held there; the two
        // NBR values of max are held at max too.
        QCOMPARE(groups[0].tarif, Money::fromUnits(max));
        QCOMPARE(groups[0].acts, max);
        QCOMPARE(groups[1].moyReg, QStringLiteral("ESP"));
        // min minus 5 falls below the minimum, so the total is held at min.
        QCOMPARE(groups[1].tarif, Money::fromUnits(min));
        // Exact while the sum holds in the count, whatever its parts.
        QCOMPARE(groups[2].moyReg, QStringLiteral("TP"));
        QCOMPARE(groups[2].tarif, Money());
        // 2 × 9·10¹⁸ + 2500000 - 2⁶³ - 5 + max - max holds in the count: given exactly.
        QCOMPARE(j.livre.sumMoney(QStringLiteral("TARIF")).units(), qint64(8'776'627'963'145'474'187));

        // Only a group after the first one beyond the count.
        const QDate next = day.addDays(1);
        // Adds a second day to the same data set; the day view below shuts out the first day's
        // lines.
        writeJournal(j.data.db, {
            {next, QStringLiteral("H"), 1, QStringLiteral("C"), 250000, QStringLiteral("CHQ"), {}},
            {next, QStringLiteral("I"), 1, QStringLiteral("C"), 9'000'000'000'000'000'000, QStringLiteral("NR"), {}},
            {next, QStringLiteral("J"), 1, QStringLiteral("C"), 9'000'000'000'000'000'000, QStringLiteral("NR"), {}},
        });
        j.livre.setCondition(JournalViews::dayView(next));
        const std::vector<JournalViews::PaymentGroup> later = JournalViews::groupsByPayment(j.livre);
        QCOMPARE(later.size(), size_t(2));
        // CHQ comes before NR and keeps its exact 250000 units, 2500 cents, even though NR
        // overflows.
        QCOMPARE(later[0].tarif, Money::fromCents(2500));
        QCOMPARE(later[1].moyReg, QStringLiteral("NR"));
        // Two amounts of 9·10¹⁸ pass the maximum, so the total is held at it.
        QCOMPARE(later[1].tarif, Money::fromUnits(max));
    }

    void emptyViewHasNoGroup()
    {
        JournalData j;
        j.livre.setCondition(JournalViews::dayView(QDate(2030, 1, 1)));
        // An empty view yields no group at all, not a single group of zeros.
        QVERIFY(JournalViews::groupsByPayment(j.livre).empty());
    }
};

// Runs under a core application, without any GUI.
QTEST_GUILESS_MAIN(TestJournalViews)
#include "tst_journalviews.moc"
