/*
 * Tests the journal totals: line counts, act counts and sums per payment code. totalsOfLines
 * computes them straight from lines and totalsFromGroups from per-code groups, and totalsTexts
 * renders them into the eleven panel labels. Each case runs both ways and also requires the two
 * Totals to compare equal. Further slots fix the list of payment codes, exact decimal sums and the
 * padding helper field.
 */
#include "rules/journalrules.h"

#include <QTest>

using namespace Journal;

namespace {

// Every helper line has the same date, name and act; only the count, the payment code and the
// parsed fee vary.
Line line(int nbr, const char *moyReg, const char *tarif)
{
    Line l;
    l.date = QDate(2026, 3, 5);
    l.nom = QStringLiteral("DUPONT Jean");
    l.nbr = nbr;
    l.acte = QStringLiteral("C");
    l.tarif = Money::parse(QString::fromUtf8(tarif));
    l.moyReg = QString::fromUtf8(moyReg);
    return l;
}

// The same lines as the database groups them by payment code.
QList<CodeGroup> grouped(const QList<Line> &lines)
{
    // Groups by exact code. A group is appended the first time its code appears, then its fee,
    // line count and act count add up, with an absent fee or count adding zero.
    QList<CodeGroup> groups;
    for (const Line &l : lines) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const CodeGroup &g) { return g.moyReg == l.moyReg; });
        if (it == groups.end()) {
            groups.append({l.moyReg, {}, 0, 0});
            // The append may move the list's storage, so the iterator is taken again at the new
            // last element.
            it = groups.end() - 1;
        }
        it->tarif += l.tarif.value_or(Money());
        it->lines += 1;
        it->acts += l.nbr.value_or(0);
    }
    return groups;
}

const Currency euro{QStringLiteral("€"), u'.'};

} // namespace

class TestJournalTotals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QStringList>("expected"); // the eleven labels, panel order

        // The label order is the act count, the line counts for CHQ, CB, TP and NR, then the grand
        // total and the sums for CHQ, CB, TP, NR and ESP. Cash has a sum but no count.
        QTest::newRow("cheque, cash and third-party payer")
            << QList<Line>{line(1, "CHQ", "20.00"), line(2, "ESP", "20.00"), line(1, "TP", "17.53")}
            << QStringList{"4", "1", "0", "1", "0", "57.53 €", "20.00 €", "0.00 €", "17.53 €", "0.00 €", "20.00 €"};

        QList<Line> twenty;
        for (int i = 0; i < 20; ++i)
            twenty << line(1, "CB", "0.10");
        QTest::newRow("twenty lines of ten cents")
            << twenty << QStringList{"20", "0", "20", "0", "0", "2.00 €", "0.00 €", "2.00 €", "0.00 €", "0.00 €", "0.00 €"};

        // Codes match case-sensitively, so "chq" adds only to the act count and the total.
        QTest::newRow("a code in lower case counts only in the act count and the total")
            << QList<Line>{line(1, "chq", "25.00"), line(1, "CHQ", "30.00")}
            << QStringList{"2", "1", "0", "0", "0", "55.00 €", "30.00 €", "0.00 €", "0.00 €", "0.00 €", "0.00 €"};

        Line blank;
        blank.moyReg = QStringLiteral("NR");
        // A default line has no count and no fee, and both count as zero, yet it still adds one to
        // the NR line count.
        QTest::newRow("absent count and fee count zero")
            << QList<Line>{blank, line(3, "NR", "12.5")}
            << QStringList{"3", "0", "0", "0", "2", "12.50 €", "0.00 €", "0.00 €", "0.00 €", "12.50 €", "0.00 €"};

        QTest::newRow("empty view") << QList<Line>{}
                                    << QStringList{"0", "0", "0", "0", "0", "0.00 €", "0.00 €", "0.00 €", "0.00 €", "0.00 €", "0.00 €"};

        // Three fees of 0.0025 add up exactly to 0.0075, which is rounded to 0.01 only when shown.
        QTest::newRow("ten-thousandths are kept in the sum and rounded when shown")
            << QList<Line>{line(1, "ESP", "0.0025"), line(1, "ESP", "0.0025"), line(1, "ESP", "0.0025")}
            << QStringList{"3", "0", "0", "0", "0", "0.01 €", "0.00 €", "0.00 €", "0.00 €", "0.00 €", "0.01 €"};
    }
    void texts()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(QStringList, expected);
        const QList<Totals> ways{totalsOfLines(lines), totalsFromGroups(grouped(lines))};
        for (const Totals &totals : ways) {
            const TotalsTexts t = totalsTexts(totals, euro);
            const QStringList shown{t.nbrActes, t.nbrChq, t.nbrCb, t.nbrTp, t.nbrNr, t.total,
                                    t.totChq, t.totCb, t.totTp, t.totNr, t.totEsp};
            QCOMPARE(shown, expected);
        }
        QCOMPARE(totalsOfLines(lines), totalsFromGroups(grouped(lines)));
    }

    void codes()
    {
        QCOMPARE(paymentCodes(), (QStringList{"ESP", "CHQ", "CB", "TP", "NR"}));
    }

    void twentyTenCentsAreExactlyTwo()
    {
        QList<Line> lines;
        for (int i = 0; i < 20; ++i)
            lines << line(1, "ESP", "0.10");
        // Money counts in whole units, Money::Scale of them per currency unit, so twenty fees of
        // 0.10 add up to exactly two with no floating-point drift.
        QCOMPARE(totalsOfLines(lines).total.units(), 2 * Money::Scale);
    }

    void withoutSymbolAnAmountEndsWithOneSpace()
    {
        // With an empty symbol the amount keeps its trailing space, and the comma from the
        // Currency is used as the decimal separator.
        const TotalsTexts t = totalsTexts(totalsOfLines({line(1, "CHQ", "20")}), Currency{QString(), u','});
        QCOMPARE(t.totChq, QStringLiteral("20,00 "));
    }

    void field_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << "CHQ" << 4 << "CHQ ";
        QTest::newRow("exact") << "ABCD" << 4 << "ABCD";
        // field pads with spaces up to the width but never cuts a longer text.
        QTest::newRow("longer is never cut") << "ABCDEF" << 4 << "ABCDEF";
        QTest::newRow("empty") << "" << 3 << "   ";
    }
    void field()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(Journal::field(text, width), expected);
    }
};

QTEST_GUILESS_MAIN(TestJournalTotals)
#include "tst_journaltotals.moc"
