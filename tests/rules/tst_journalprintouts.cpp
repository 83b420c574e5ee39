/*
 * Tests the fixed-width text printouts built from journal lines: the selection listing, the cheque
 * deposit form and the monthly journal. Each test builds its lines from fee strings through
 * Money::parse. The longer printouts are compared line by line with golden text files stored next
 * to the test, so a layout change reports the first line that differs. The cases fix the columns
 * of names, counts, acts and amounts, check that long texts push later columns along instead of
 * being cut, and check that a printout with a printed line lacking a fee is refused with an error
 * naming that line.
 */
#include "rules/datepanel.h"
#include "rules/journalprintouts.h"

#include <QFile>
#include <QTest>

using namespace Journal;

namespace {

// The currency used throughout: the euro sign after the amount and a dot as the decimal separator.
const Currency euro{QStringLiteral("€"), u'.'};

// A null tarif pointer gives a line without a fee; any other text goes through Money::parse.
Line line(QDate date, const QString &nom, std::optional<int> nbr, const QString &acte, const char *tarif,
          const QString &moyReg, const QString &point = {})
{
    return Line{date, nom, nbr, acte, tarif ? Money::parse(QString::fromUtf8(tarif)) : std::nullopt, moyReg, point};
}

QStringList golden(const QString &name)
{
    // QFINDTESTDATA locates the golden file for the test. If the file cannot be opened, a one-line
    // list naming it is returned, so the comparison fails visibly instead of passing on empty
    // input.
    QFile file(QFINDTESTDATA(QStringLiteral("golden/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("missing golden file ") + name};
    QString text = QString::fromUtf8(file.readAll());
    text.chop(1); // the file's last line break
    return text.split(u'\n');
}

// Compares line by line so that a failure names the first differing line.
void compareLines(const QStringList &actual, const QStringList &expected)
{
    for (qsizetype i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    // Sizes are checked after the shared lines, so a missing or extra line is reported only once
    // the common part matches.
    QCOMPARE(actual.size(), expected.size());
}

// A practitioner with every identity and bank field filled in, matching what the deposit form
// golden files contain.
Practitioner practitioner()
{
    Practitioner p;
    p.nom = QStringLiteral("MARTIN");
    p.prenom = QStringLiteral("Sophie");
    p.adresse = QStringLiteral("12 rue des Lilas");
    p.cp = QStringLiteral("75011");
    p.ville = QStringLiteral("PARIS");
    p.banque = QStringLiteral("Crédit Agricole");
    p.adresseBanq = QStringLiteral("3 place de la Mairie");
    p.cpBanq = QStringLiteral("75011");
    p.villeBanq = QStringLiteral("PARIS");
    p.code = QStringLiteral("12345");
    p.guichet = QStringLiteral("00012");
    p.compte = QStringLiteral("01234567890");
    p.cle = QStringLiteral("42");
    return p;
}

const QDate march5(2026, 3, 5);

} // namespace

class TestJournalPrintouts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectionLine()
    {
        const QStringList out = selectionPrintout(
            {line(march5, QStringLiteral("MARTIN Léa"), 1, QStringLiteral("C"), "20", QStringLiteral("CHQ"))}, euro);
        // The date has a two-digit year and is followed by two spaces. The name is padded to 52
        // characters and the count to 3. The amount is right-aligned to end in column 79, then
        // come a space, the symbol, three spaces and the payment code padded to 4.
        QCOMPARE(out, QStringList{QStringLiteral("05/03/26  MARTIN Léa") + QString(42, u' ')
                                  + QStringLiteral("1  C        20.00 €   CHQ ")});
    }

    void selectionAmountsEndInOneColumn_data()
    {
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("amount");
        // Fees of different widths, from 5.00 to 1500.50, all end in the same column; whole
        // numbers gain two decimals.
        QTest::newRow("5") << "5" << "5.00";
        QTest::newRow("17.53") << "17.53" << "17.53";
        QTest::newRow("100") << "100" << "100.00";
        QTest::newRow("150") << "150" << "150.00";
        QTest::newRow("1500.5") << "1500.5" << "1500.50";
    }
    void selectionAmountsEndInOneColumn()
    {
        QFETCH(QString, fee);
        QFETCH(QString, amount);
        const QStringList out = selectionPrintout(
            {line(march5, QStringLiteral("DUPONT Jean"), 2, QStringLiteral("C+V"), fee.toUtf8().constData(),
                  QStringLiteral("ESP"), QStringLiteral("P"))},
            euro);
        QCOMPARE(out.size(), 1);
        const QString text = out.first();
        QCOMPARE(text.mid(10, 11), QStringLiteral("DUPONT Jean")); // name from column 11
        QCOMPARE(text.mid(62, 3), QStringLiteral("2  "));          // count from column 63
        QCOMPARE(text.mid(65, 3), QStringLiteral("C+V"));          // act from column 66
        QVERIFY(text.left(79).endsWith(u' ' + amount));            // amount ends in column 79
        QCOMPARE(text.mid(79), QStringLiteral(" €   ESP P"));
    }

    void selectionLongTextsPushTheLineWithoutCutting()
    {
        const QString name(60, u'N');
        const QStringList out = selectionPrintout(
            {line(march5, name, 5, QStringLiteral("C+V+C+V+VG"), "123.45", QStringLiteral("CHEQUE"))}, euro);
        // A 60-character name overflows its 52 columns, and a ten-character act leaves no room
        // before the amount, so each later field follows right after with no space. The code
        // CHEQUE is kept whole.
        QCOMPARE(out, QStringList{QStringLiteral("05/03/26  ") + name + QStringLiteral("5  C+V+C+V+VG123.45 €   CHEQUE")});
    }

    void selectionLeavesOutLinesWithoutFee()
    {
        // The line with no fee is left out, but a fee of 0 is still printed as 0.00. An absent
        // count, an empty act and an empty code all print as spaces.
        const QStringList out = selectionPrintout(
            {line(march5, QStringLiteral("A"), 1, QStringLiteral("C"), nullptr, QStringLiteral("CHQ")),
             line(march5, QStringLiteral("B"), std::nullopt, QString(), "0", QString())},
            euro);
        QCOMPARE(out, QStringList{QStringLiteral("05/03/26  B") + QString(51, u' ') + QString(3, u' ')
                                  + QString(10, u' ') + QStringLiteral("0.00 €   ") + QString(4, u' ')});
    }

    void depositForm_data()
    {
        QTest::addColumn<QList<Line>>("cheques");
        QTest::addColumn<QString>("golden");
        const QDate d(2026, 12, 1);
        // Three cheques of different widths, one with a 70-character name, and an empty list each
        // have a golden file. The totals passed in are computed from the same cheques.
        QTest::newRow("three cheques")
            << QList<Line>{line(d, QStringLiteral("DUPONT Jean"), 1, QStringLiteral("C"), "25", QStringLiteral("CHQ")),
                           line(d, QStringLiteral("LEFEBVRE Anne"), 2, QStringLiteral("C+V"), "150", QStringLiteral("CHQ")),
                           line(d, QString(70, u'X'), 1, QStringLiteral("C"), "9.6", QStringLiteral("CHQ"))}
            << "deposit-three-cheques.txt";
        QTest::newRow("no cheque") << QList<Line>{} << "deposit-no-cheque.txt";
    }
    void depositForm()
    {
        QFETCH(QList<Line>, cheques);
        QFETCH(QString, golden);
        const Printout out = Journal::depositForm(practitioner(), QDate(2026, 12, 12), cheques,
                                                  totalsOfLines(cheques), euro);
        QVERIFY(out.ok());
        compareLines(out.lines, ::golden(golden));
    }

    void depositFormRefusesAChequeWithoutAmount()
    {
        // One cheque without a fee makes the whole form fail. No lines come back, and the error
        // names the cheque by its short date and patient name.
        const QList<Line> cheques{line(march5, QStringLiteral("DUPONT Jean"), 1, QStringLiteral("C"), nullptr,
                                       QStringLiteral("CHQ"))};
        const Printout out = Journal::depositForm(practitioner(), QDate(2026, 12, 12), cheques,
                                                  totalsOfLines(cheques), euro);
        QVERIFY(!out.ok());
        QVERIFY(out.lines.isEmpty());
        QVERIFY(out.error.contains(QStringLiteral("05/03/26")));
        QVERIFY(out.error.contains(QStringLiteral("DUPONT Jean")));
    }

    void monthOfThirtyDays()
    {
        const QString longName = QStringLiteral("LEFEBVRE-DUPONT Marie-Christine de la Tour d'Auvergne et du Mont");
        // The lines include a 31 March line that must stay out of April, a zero-act day, a long
        // name, fees from 9.6 to 123456, and a lower-case code, all checked against the April
        // golden file.
        const QList<Line> lines{
            line(QDate(2026, 3, 31), QStringLiteral("HORS Mois"), 1, QStringLiteral("C"), "25", QStringLiteral("CHQ")),
            line(QDate(2026, 4, 1), QStringLiteral("DUPONT Jean"), 1, QStringLiteral("C"), "25", QStringLiteral("CHQ")),
            line(QDate(2026, 4, 1), QStringLiteral("MARTIN Paul"), 2, QStringLiteral("C+V"), "60", QStringLiteral("ESP")),
            // Lines of no act: no section for the 2nd, yet the fee counts in the month.
            line(QDate(2026, 4, 2), QStringLiteral("DURAND Léa"), 0, QString(), "10", QStringLiteral("TP")),
            line(QDate(2026, 4, 15), longName, 1, QStringLiteral("C"), "1234.56", QStringLiteral("CB")),
            line(QDate(2026, 4, 15), QStringLiteral("BERNARD Luc"), 1, QStringLiteral("V"), "9.6", QStringLiteral("NR")),
            line(QDate(2026, 4, 20), QStringLiteral("GRAND Max"), 1, QStringLiteral("C"), "123456", QStringLiteral("ESP")),
            line(QDate(2026, 4, 30), QStringLiteral("PETIT Ana"), 1, QStringLiteral("C"), "99.5", QStringLiteral("chq")),
        };
        const Printout out = monthlyJournal(2026, 4, lines, euro);
        QVERIFY(out.ok());
        compareLines(out.lines, golden(QStringLiteral("journal-april-2026.txt")));
    }

    void monthTotalsAreTheSumOfTheDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::newRow("April, 30 days") << 2026 << 4;
        QTest::newRow("February of a leap year") << 2024 << 2;
        QTest::newRow("February of a common year") << 2025 << 2;
        QTest::newRow("January, 31 days") << 2026 << 1;
    }
    void monthTotalsAreTheSumOfTheDays()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        const QStringList codes{QStringLiteral("CHQ"), QStringLiteral("ESP"), QStringLiteral("TP"),
                                QStringLiteral("NR"), QStringLiteral("CB")};
        // Builds a month where day d has d mod 4 lines, every seventh day carries only zero-act
        // lines, and each fee is d×1.1+i to two decimals. It then predicts which days get a
        // section and what the printed totals should add up to.
        QList<Line> lines;
        Totals printedDays;
        int printedSections = 0;
        const QDate first(year, month, 1);
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            QList<Line> dayLines;
            for (int i = 0; i < day % 4; ++i) // some days have no line
                dayLines << line(QDate(year, month, day), QStringLiteral("PATIENT %1").arg(i), day % 7 == 0 ? 0 : 1,
                                 QStringLiteral("C"), QByteArray::number(day * 1.1 + i, 'f', 2).constData(),
                                 codes.at((day + i) % codes.size()));
            lines << dayLines;
            const Totals t = totalsOfLines(dayLines);
            // Only a day with at least one act gets a section with its column header.
            if (t.acts != 0) {
                printedDays += t;
                ++printedSections;
            }
            if (day % 7 == 0 && !dayLines.isEmpty()) // a day of no act: not printed, counted in the month
                printedDays += t;
        }
        const Printout out = monthlyJournal(year, month, lines, euro);
        QVERIFY(out.ok());
        // Counts the section headers, one per printed day.
        QCOMPARE(out.lines.count(QStringLiteral("       NOM + PRENOM") + QString(48, u' ')
                                 + QStringLiteral("MONTANT     REG")),
                 printedSections);
        // The last line holds the month totals, which include the zero-act days. The returned
        // totals must equal those of all lines, and the line three from the end names the month in
        // French with its year.
        QCOMPARE(out.lines.last(), totalsLine(totalsTexts(printedDays, euro)));
        QCOMPARE(out.totals, totalsOfLines(lines));
        QCOMPARE(out.lines.at(out.lines.size() - 3),
                 QStringLiteral("       Total du mois de %1 %2 :").arg(DatePanel::monthName(month)).arg(year));
        // Day 29 has 29 mod 4 = 1 line, with one act because 29 is not a multiple of 7. So in
        // February it gets a section only in a leap year.
        const bool has29 = out.lines.contains(QStringLiteral("       Journée du 29/02/%1").arg(year));
        if (month == 2) // the 29th has one line of one act
            QCOMPARE(has29, QDate::isLeapYear(year));
    }

    void februaryOfALeapYear()
    {
        // A leap February printed in full, 29th included, must match its golden file.
        const QList<Line> lines{
            line(QDate(2024, 2, 28), QStringLiteral("DUPONT Jean"), 1, QStringLiteral("C"), "25", QStringLiteral("CHQ")),
            line(QDate(2024, 2, 29), QStringLiteral("MARTIN Paul"), 1, QStringLiteral("C"), "30", QStringLiteral("ESP")),
        };
        const Printout out = monthlyJournal(2024, 2, lines, euro);
        QVERIFY(out.ok());
        compareLines(out.lines, golden(QStringLiteral("journal-february-2024.txt")));
    }

    void monthlyJournalRefusesAPrintedLineWithoutAmount()
    {
        // A printed line without a fee makes the journal fail: no lines come back, and the error
        // carries that line's short date.
        const Printout out = monthlyJournal(
            2026, 4, {line(QDate(2026, 4, 3), QStringLiteral("DUPONT Jean"), 1, QStringLiteral("C"), nullptr, QStringLiteral("CHQ"))},
            euro);
        QVERIFY(!out.ok());
        QVERIFY(out.lines.isEmpty());
        QVERIFY(out.error.contains(QStringLiteral("03/04/26")));
    }

    void amountsEndInColumn73()
    {
        // Whatever the fee's width, the amount ends in column 73. It is followed by a space, the
        // symbol and four spaces, and the payment code starts in column 80.
        const char *fees[] = {"9.6", "99.5", "1234.56", "123456"};
        QList<Line> lines;
        for (const char *fee : fees)
            lines << line(QDate(2026, 5, 4), QStringLiteral("DUPONT Jean"), 1, QStringLiteral("C"), fee, QStringLiteral("CB"));
        const Printout out = monthlyJournal(2026, 5, lines, euro);
        QVERIFY(out.ok());
        // The filter matches substrings, so it picks the four patient rows by their indented name.
        const QStringList printed = out.lines.filter(QStringLiteral("       DUPONT Jean"));
        QCOMPARE(printed.size(), 4);
        for (const QString &text : printed) {
            QCOMPARE(text.mid(73, 6), QStringLiteral(" €    "));
            QCOMPARE(text.mid(79), QStringLiteral("CB"));
        }
    }
};

QTEST_GUILESS_MAIN(TestJournalPrintouts)
#include "tst_journalprintouts.moc"
