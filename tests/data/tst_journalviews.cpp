#include "data/journalviews.h"
#include "journalfixture.h"
#include "tempdataset.h"

#include <QTest>

Q_DECLARE_METATYPE(Journal::Criteria)

namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromUtf8(n);
    return out;
}

Journal::Criteria january(QString payment = {}, QString name = {}, QString act = {}, QString pointing = {})
{
    return {QDate(2025, 1, 1), QDate(2025, 1, 31), payment, name, act, pointing};
}

// The journal cursor as the journal window holds it: date order, over the sample lines.
struct JournalData
{
    TempDataSet data;
    Cursor livre{data.db, QStringLiteral("LivreBase")};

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
        QTest::newRow("no day: not the undated line") << QDate() << QStringList();
    }

    void dayView()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, expected);
        JournalData j;
        j.livre.setCondition(Journal::dayView(day));
        QCOMPARE(namesInView(j.livre), expected);
    }

    void multipleSelection_data()
    {
        QTest::addColumn<Journal::Criteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("january") << january() << names({"DUPONT", "DUPUIS", "dupont", "DUPé", "DU{"});
        QTest::newRow("one day") << Journal::Criteria{QDate(2025, 1, 11), QDate(2025, 1, 11), {}, {}, {}, {}}
                                 << names({"dupont"});
        QTest::newRow("from after to") << Journal::Criteria{QDate(2025, 1, 12), QDate(2025, 1, 10), {}, {}, {}, {}}
                                       << QStringList();
        QTest::newRow("no date") << Journal::Criteria{QDate(), QDate(2025, 1, 10), {}, {}, {}, {}} << QStringList();
        QTest::newRow("payment, exact") << january(QStringLiteral("CHQ")) << names({"DUPONT", "DUPé"});
        QTest::newRow("payment in lower case") << Journal::Criteria{QDate(2025, 1, 1), QDate(2025, 12, 31),
                                                                    QStringLiteral("chq"), {}, {}, {}}
                                               << names({"DU"});
        QTest::newRow("payment with a space, as typed") << january(QStringLiteral("CHQ ")) << QStringList();
        QTest::newRow("two capitals") << january({}, QStringLiteral("DU"))
                                      << names({"DUPONT", "DUPUIS", "DUPé"}); // not "dupont", not "DU{"
        QTest::newRow("prefix then accent") << january({}, QStringLiteral("DUP")) << names({"DUPONT", "DUPUIS"});
        QTest::newRow("lower case") << january({}, QStringLiteral("du")) << names({"dupont"});
        QTest::newRow("whole name") << january({}, QStringLiteral("DUPONT")) << names({"DUPONT"});
        QTest::newRow("act exact") << january({}, {}, QStringLiteral("C")) << names({"DUPONT", "DUPé", "DU{"});
        QTest::newRow("joined acts") << january({}, {}, QStringLiteral("C+V")) << names({"DUPUIS"});
        QTest::newRow("pointed") << january({}, {}, {}, QStringLiteral("P")) << names({"DUPONT"});
        QTest::newRow("archived") << january({}, {}, {}, QStringLiteral("A")) << names({"dupont"});
        QTest::newRow("neither, empty and p included")
            << Journal::Criteria{QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {}, {}, QStringLiteral("0")}
            << names({"DUPUIS", "DUPé", "DU{", "DU", "MARTIN"});
        // Any other mark sets no pointing condition; the other criteria still hold.
        QTest::newRow("other mark") << january(QStringLiteral("CHQ"), {}, {}, QStringLiteral("p"))
                                    << names({"DUPONT", "DUPé"});
        QTest::newRow("all criteria") << january(QStringLiteral("CHQ"), QStringLiteral("DUP"), QStringLiteral("C"),
                                                 QStringLiteral("P"))
                                      << names({"DUPONT"});
    }

    void multipleSelection()
    {
        QFETCH(Journal::Criteria, criteria);
        QFETCH(QStringList, expected);
        JournalData j;
        j.livre.setCondition(Journal::multipleSelection(criteria));
        QCOMPARE(namesInView(j.livre), expected);
    }

    void totalsByPaymentCode()
    {
        const QDate day(2025, 4, 2);
        JournalData j({
            {day, QStringLiteral("A"), 1, QStringLiteral("C"), 200000, QStringLiteral("CHQ"), {}},
            {day, QStringLiteral("B"), 2, QStringLiteral("C"), 200000, QStringLiteral("ESP"), {}},
            {day, QStringLiteral("C"), 1, QStringLiteral("C"), 175300, QStringLiteral("TP"), {}},
            {day.addDays(1), QStringLiteral("D"), 1, QStringLiteral("C"), 250000, QStringLiteral("CB"), {}},
        });
        j.livre.setCondition(Journal::dayView(day));
        const Journal::Totals t = Journal::totalsOf(j.livre);
        QCOMPARE(t.acts, 4);
        QCOMPARE(t.total, Money::fromCents(5753));
        QCOMPARE(t.esp.amount, Money::fromCents(2000));
        QCOMPARE(t.chq.amount, Money::fromCents(2000));
        QCOMPARE(t.chq.lines, 1);
        QCOMPARE(t.tp.amount, Money::fromCents(1753));
        QCOMPARE(t.tp.lines, 1);
        QCOMPARE(t.cb.lines, 0);
        QCOMPARE(t.cb.amount, Money());
        QCOMPARE(t.nr.lines, 0);
    }

    void otherCodesCountOnlyInTheTotal()
    {
        const QDate day(2025, 4, 2);
        JournalData j({
            {day, QStringLiteral("A"), 1, QStringLiteral("C"), 250000, QStringLiteral("chq"), {}},
            {day, QStringLiteral("B"), 1, QStringLiteral("C"), 1, QString(), {}},
            {day, QStringLiteral("C"), 0, QStringLiteral("C"), 10000, QStringLiteral("NR"), {}},
        });
        j.livre.setCondition(Journal::dayView(day));
        const Journal::Totals t = Journal::totalsOf(j.livre);
        QCOMPARE(t.acts, 2);
        QCOMPARE(t.total, Money::fromUnits(260001));
        QCOMPARE(t.chq.lines, 0);
        QCOMPARE(t.chq.amount, Money());
        QCOMPARE(t.nr.lines, 1);
        QCOMPARE(t.nr.amount, Money::fromCents(100));
    }

    void twentyTimesTenCentsIsTwoEuros()
    {
        QList<JournalLine> lines;
        for (int i = 0; i < 20; ++i)
            lines.append({QDate(2025, 4, 2), QStringLiteral("X"), 1, QStringLiteral("C"), 1000, QStringLiteral("ESP"), {}});
        JournalData j(lines);
        j.livre.setCondition(
            Journal::multipleSelection(Journal::Criteria{QDate(2025, 4, 1), QDate(2025, 4, 30), {}, {}, {}, {}}));
        const Journal::Totals t = Journal::totalsOf(j.livre);
        QCOMPARE(t.total, Money::fromCents(200));
        QCOMPARE(t.esp.amount, Money::fromCents(200));
        QCOMPARE(t.acts, 20);
    }

    void emptyViewHasZeroTotals()
    {
        JournalData j;
        j.livre.setCondition(Journal::dayView(QDate(2030, 1, 1)));
        const Journal::Totals t = Journal::totalsOf(j.livre);
        QCOMPARE(t.acts, 0);
        QCOMPARE(t.total, Money());
        QCOMPARE(t.chq.lines + t.cb.lines + t.tp.lines + t.nr.lines, 0);
    }
};

QTEST_GUILESS_MAIN(TestJournalViews)
#include "tst_journalviews.moc"
