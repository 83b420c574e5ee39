/*
 * Tests the ActRules functions that read an act list of "code$tariff" lines, price the codes
 * chosen in the five act boxes, fill the act dialog when it opens, and check a typed entry before
 * it becomes a journal record. Two helpers build ActBoxes and ActEntry values so that each row
 * changes only the inputs it is about. Most slots are data-driven. Lists pass through parseActList
 * before they reach tariffOfBoxes, defaultTariff or showDialog. Expected amounts are compared as
 * the box text that tariffBoxText writes with the euro currency below.
 */
#include "rules/actrules.h"

#include <QTest>

using namespace ActRules;

namespace {

// The character is the decimal point, as the expected texts such as "25.00 €" show. The symbol
// follows the amount after a space.
const Journal::Currency euro{QStringLiteral("€"), u'.'};
// Mixes "\n" and "\r\n" endings and ends with a line break, so both endings and a trailing break
// must parse. Its codes are C, V, VG and G, in that order.
const QString schedule = QStringLiteral("C$25.00\nV$35.00\r\nVG$33.00\nG$26.50\n");

// Copies at most five texts into the boxes by position. Extra texts are dropped, and boxes with no
// text stay empty. For example, {"C","V"} fills boxes 0 and 1.
ActBoxes boxes(const QStringList &texts)
{
    ActBoxes b;
    for (int i = 0; i < texts.size() && i < 5; ++i)
        b[i] = texts.at(i);
    return b;
}

// The date, name and "CHQ" payment are fixed, so the record tests can compare those fields against
// constants. Only the count, the number of enabled boxes, the codes and the tariff text vary.
ActEntry entry(const QString &count, int enabled, const QStringList &codes, const QString &tariff)
{
    ActEntry e;
    e.date = QDate(2026, 12, 12);
    e.nom = QStringLiteral("DUPONT Jean");
    e.countText = count;
    e.enabledCount = enabled;
    e.boxes = boxes(codes);
    e.tariffText = tariff;
    e.payment = QStringLiteral("CHQ");
    return e;
}

} // namespace

class TestActRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actList()
    {
        // The input covers a CRLF ending, an empty line, a whitespace-only line, a tariff longer
        // than 8 characters, two "$" signs, no "$" and an empty tariff.
        const QList<ActLine> lines = parseActList(
            QStringLiteral("C$25.00\r\n\n   \nCS$123456789012\nA$B$12\n15.5\nK$\n"));
        QCOMPARE(lines.size(), 5); // blank lines are left out
        QCOMPARE(lines[0].code, QStringLiteral("C"));
        QCOMPARE(lines[0].tariffText, QStringLiteral("25.00"));
        QCOMPARE(lines[1].code, QStringLiteral("CS"));
        QCOMPARE(lines[1].tariffText, QStringLiteral("12345678")); // cut to 8 characters
        QCOMPARE(lines[2].code, QStringLiteral("A"));              // before the first "$"
        QCOMPARE(lines[2].tariffText, QStringLiteral("B$12"));
        QCOMPARE(lines[3].code, QString());                        // no "$": no code
        QCOMPARE(lines[3].tariffText, QStringLiteral("15.5"));
        QCOMPARE(lines[4].code, QStringLiteral("K"));
        QCOMPARE(lines[4].tariffText, QString());
        // actCodes keeps the order of the list, and the mixed line endings leave no "\r" on the
        // codes.
        QCOMPARE(actCodes(parseActList(schedule)), (QStringList{"C", "V", "VG", "G"}));
    }

    void tariff_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("codes");
        // A row with an empty boxText expects tariffOfBoxes to fail on the "abc" tariff.
        QTest::addColumn<QString>("boxText"); // empty when an error is expected

        QTest::newRow("one C") << schedule << QStringList{"C"} << "25.00 €";
        // 25.00 + 35.00 + 25.00 = 85.00. A code chosen twice is counted twice.
        QTest::newRow("C, V, C") << schedule << QStringList{"C", "V", "C"} << "85.00 €";
        // All five boxes are empty, and the schedule has no line without a code, so nothing is
        // added.
        QTest::newRow("count 0") << schedule << QStringList{} << "0.00 €";
        QTest::newRow("a joined code matches no line") << schedule << QStringList{"C+V"} << "0.00 €";
        QTest::newRow("codes are case-sensitive") << schedule << QStringList{"c", "vg"} << "0.00 €";
        QTest::newRow("a code on two lines adds both") << QStringLiteral("C$25\nC$2.5") << QStringList{"C"} << "27.50 €";
        // Traced per box: 10.006 gives 10.01 twice and 0.004 gives 0.00 twice, so 10.01 + 10.01 +
        // 0 + 0 = 20.02.
        QTest::newRow("each tariff rounded to the cent before adding")
            << QStringLiteral("Z$10.006\nY$0.004") << QStringList{"Z", "Z", "Y", "Y"} << "20.02 €";
        QTest::newRow("comma as decimal separator") << QStringLiteral("C$25,5") << QStringList{"C"} << "25.50 €";
        QTest::newRow("a trailing blank line is ignored") << QStringLiteral("C$25.00\n\n") << QStringList{"C"} << "25.00 €";
        QTest::newRow("a tariff that is no number") << QStringLiteral("C$25.00\nK$abc") << QStringList{"C", "K"} << "";
        // Only the tariffs of chosen codes are read, so the bad K line causes no error here.
        QTest::newRow("a bad tariff of a code not chosen") << QStringLiteral("C$25.00\nK$abc") << QStringList{"C"} << "25.00 €";
        // The line "5" has an empty code, and boxes 2 to 5 are empty. Traced: 25 for C plus 4 × 5
        // = 45.00.
        QTest::newRow("a line without $ matches the empty boxes")
            << QStringLiteral("C$25\n5") << QStringList{"C"} << "45.00 €";
    }
    void tariff()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, codes);
        QFETCH(QString, boxText);
        // The rows give codes only, so the boxes come from the boxes() helper.
        const Tariff t = tariffOfBoxes(parseActList(list), boxes(codes));
        if (boxText.isEmpty()) {
            QVERIFY(!t.ok());
            // The error quotes the bad tariff between French quotation marks.
            QVERIFY(t.error.contains(QStringLiteral("« abc »")));
            return;
        }
        QVERIFY2(t.ok(), qPrintable(t.error));
        // The amount is compared in its box form, with two decimals and the symbol.
        QCOMPARE(tariffBoxText(t.amount, euro), boxText);
    }

    void countBox_data()
    {
        QTest::addColumn<QString>("count");
        // enabledBoxes returns an optional, and value_or(-1) turns "no value" into -1.
        QTest::addColumn<int>("enabled"); // -1: no box changes
        // Only the exact texts "0" to "5" give a number of enabled boxes, and that number is the
        // count itself.
        for (int n = 0; n <= 5; ++n)
            QTest::addRow("%d", n) << QString::number(n) << n;
        QTest::newRow("6") << "6" << -1;
        QTest::newRow("empty") << "" << -1;
        // A leading blank is not trimmed, so " 2" gives no value.
        QTest::newRow("blank around") << " 2" << -1;
        QTest::newRow("letters") << "deux" << -1;
    }
    void countBox()
    {
        QFETCH(QString, count);
        QFETCH(int, enabled);
        QCOMPARE(enabledBoxes(count).value_or(-1), enabled);
    }

    void defaults()
    {
        // The flag chooses "TP" when true and "CHQ" when false. The opening rows tie that flag to
        // CMU.
        QCOMPARE(defaultPayment(true), QStringLiteral("TP"));
        QCOMPARE(defaultPayment(false), QStringLiteral("CHQ"));
        QCOMPARE(actCaption(QStringLiteral("MARTIN")), QStringLiteral("Dr MARTIN - Enregistrer l'acte"));
        QCOMPARE(inputErrorCaption(), QStringLiteral("SAISIE INCORRECTE"));
        QCOMPARE(inputErrorText(), QStringLiteral("  Sélectionner d'autres actes\n     ou modifier leur nombre"));
    }

    void defaultTariff_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("boxText");
        // The tariff text of the C line is taken as written ("25", not "25.00"), even though box 1
        // holds V.
        QTest::newRow("the tariff of C as written, whatever box 1 shows")
            << QStringLiteral("V$35\nC$25") << QStringList{"V"} << "25 €";
        QTest::newRow("the last C wins") << QStringLiteral("C$20.00\nC$25.00") << QStringList{"C"} << "25.00 €";
        // With no C line, the fee is that of the boxes and is formatted, so "G$26.50" gives "26.50
        // €".
        QTest::newRow("no C: the tariff of the boxes")
            << QStringLiteral("G$26.50\nVG$33.00\nMD$10") << QStringList{"G"} << "26.50 €";
        // An empty list parses to no lines, so the boxes add up to zero.
        QTest::newRow("empty list") << QString() << QStringList{""} << "0.00 €";
    }
    void defaultTariff()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, codes);
        QFETCH(QString, boxText);
        const DefaultTariff t = ActRules::defaultTariff(parseActList(list), boxes(codes), euro);
        QVERIFY2(t.ok(), qPrintable(t.error));
        QCOMPARE(t.text, boxText);
    }

    void defaultTariffReportsABadLine()
    {
        // No C line here, so the fallback prices box 1 and fails on "2x". On failure the text
        // stays empty.
        const DefaultTariff t = ActRules::defaultTariff(parseActList(QStringLiteral("G$2x")), boxes({"G"}), euro);
        QVERIFY(!t.ok());
        QVERIFY(t.text.isEmpty());
    }

    void opening_data()
    {
        QTest::addColumn<bool>("patient");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("cmu");
        // The name and date are optionals. The sentinels "-" and a null QDate stand for "left
        // unset" in the comparisons.
        QTest::addColumn<QString>("name");    // "-" for unchanged
        QTest::addColumn<QDate>("date");      // null for unchanged
        // ShowFocus is stored as an int so that it fits a test column.
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("payment");
        // The patient file gives the name as NOM then Prénom, the date is today, and the focus
        // goes to the payment.
        QTest::newRow("from the patient file") << true << false << false << "DUPONT Jean" << QDate(2026, 12, 12)
                                               << int(ShowFocus::Payment) << "CHQ";
        QTest::newRow("a CMU patient pays through a third party") << true << false << true << "DUPONT Jean"
                                                                  << QDate(2026, 12, 12) << int(ShowFocus::Payment) << "TP";
        // When the journal is visible, it wins over the patient file. The name is cleared, the
        // date is the journal day, and the focus goes to the name.
        QTest::newRow("from the journal while the patient file is open")
            << true << true << false << "" << QDate(2026, 11, 3) << int(ShowFocus::Name) << "CHQ";
        // The payment still follows the CMU flag when the patient file is hidden.
        QTest::newRow("from the journal, CMU read from the patient file")
            << false << true << true << "" << QDate(2026, 11, 3) << int(ShowFocus::Name) << "TP";
        // When neither window is visible, the name, date and focus stay as they are.
        QTest::newRow("neither visible") << false << false << false << "-" << QDate() << int(ShowFocus::Unchanged) << "CHQ";
    }
    void opening()
    {
        QFETCH(bool, patient);
        QFETCH(bool, journal);
        QFETCH(bool, cmu);
        QFETCH(QString, name);
        QFETCH(QDate, date);
        QFETCH(int, focus);
        QFETCH(QString, payment);
        ShowInput input;
        input.patientVisible = patient;
        input.patientNom = QStringLiteral("DUPONT");
        input.patientPrenom = QStringLiteral("Jean");
        input.cmu = cmu;
        input.journalVisible = journal;
        input.journalDay = QDate(2026, 11, 3);
        input.today = QDate(2026, 12, 12);
        input.practitionerName = QStringLiteral("MARTIN");
        // V comes before C, so box 1 and the tariff come from different lines.
        input.actList = parseActList(QStringLiteral("V$35.00\nC$25.00"));
        input.codes = actCodes(input.actList);
        input.currency = euro;
        const ShowState s = showDialog(input);
        QCOMPARE(s.name.value_or(QStringLiteral("-")), name);
        QCOMPARE(s.date.value_or(QDate()), date);
        QCOMPARE(int(s.focus), focus);
        QCOMPARE(s.payment, payment);
        QCOMPARE(s.caption, QStringLiteral("Dr MARTIN - Enregistrer l'acte"));
        // Every opening row expects a count of "1" and a single filled box holding the first code
        // of the list.
        QCOMPARE(s.countText, QStringLiteral("1"));
        QCOMPARE(s.boxes, boxes({"V"}));
        QCOMPARE(s.tariffText.value_or(QString()), QStringLiteral("25.00 €")); // the tariff of C
    }

    void openingWithoutCComputesTheFeeOfBox1()
    {
        ShowInput input;
        // The list has no C line, so the tariff is computed from box 1 (G) rather than copied.
        input.actList = parseActList(QStringLiteral("G$26.50\nVG$33.00\nMD$10.00\n"));
        input.codes = actCodes(input.actList);
        input.currency = euro;
        const ShowState s = showDialog(input);
        QCOMPARE(s.boxes[0], QStringLiteral("G"));
        QCOMPARE(s.tariffText.value_or(QString()), QStringLiteral("26.50 €"));
        QVERIFY(s.error.isEmpty());
    }

    void openingWithAnEmptyList()
    {
        // Apart from the currency, the input keeps its default values, so the act list is empty.
        ShowInput input;
        input.currency = euro;
        const ShowState s = showDialog(input);
        QCOMPARE(s.boxes[0], QString());
        QCOMPARE(s.tariffText.value_or(QString()), QStringLiteral("0.00 €"));
    }

    void record_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<int>("nbr");
        // "-" stands for an unset acte optional. An empty string means acte was set to nothing.
        QTest::addColumn<QString>("acte"); // "-" for not set
        QTest::addColumn<QString>("tarif");

        QTest::newRow("one C") << "1" << 1 << QStringList{"C"} << "25.00 €" << 1 << "C" << "25";
        // The codes of the enabled boxes are joined with "+" in box order.
        QTest::newRow("C and V") << "2" << 2 << QStringList{"C", "V"} << "60.00 €" << 2 << "C+V" << "60";
        QTest::newRow("C, V, C") << "3" << 3 << QStringList{"C", "V", "C"} << "85.00 €" << 3 << "C+V+C" << "85";
        // With a count of 0, acte is set but empty, and the tariff is 0.
        QTest::newRow("count 0") << "0" << 0 << QStringList{} << "0.00 €" << 0 << "" << "0";
        // Only the first `count` boxes are joined, so V in box 2 is ignored.
        QTest::newRow("boxes beyond the count are not joined")
            << "1" << 1 << QStringList{"C", "V"} << "25.00 €" << 1 << "C" << "25";
        // The surrounding blanks and the symbol are removed, and a comma is read as the decimal
        // separator.
        QTest::newRow("tariff typed by hand") << "1" << 1 << QStringList{"C"} << " 25,5 € " << 1 << "C" << "25.5";
        // 7 is an integer, so it becomes nbr. It enables no boxes, so acte stays unset while the
        // tariff is still taken.
        QTest::newRow("a typed count beyond 5 is taken, the acts are not set")
            << "7" << 1 << QStringList{"C"} << "25.00 €" << 7 << "-" << "25";
    }
    void record()
    {
        QFETCH(QString, count);
        QFETCH(int, enabled);
        QFETCH(QStringList, codes);
        QFETCH(QString, tariff);
        QFETCH(int, nbr);
        QFETCH(QString, acte);
        QFETCH(QString, tarif);
        const ActValidation v = validateActEntry(entry(count, enabled, codes, tariff), QStringLiteral("€"));
        QVERIFY2(v.record.has_value(), qPrintable(v.message));
        QCOMPARE(v.record->dat, QDate(2026, 12, 12));
        QCOMPARE(v.record->nom, QStringLiteral("DUPONT Jean"));
        QCOMPARE(v.record->nbr, nbr);
        QCOMPARE(v.record->acte.value_or(QStringLiteral("-")), acte);
        // The expected tariff is parsed with Money::parse and then compared as Money, not as text.
        QCOMPARE(v.record->tarif, *Money::parse(tarif));
        QCOMPARE(v.record->moyReg, QStringLiteral("CHQ"));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("inMessage");
        // The 1-based number of the empty enabled box that is reported, or 0 when the error
        // concerns no box.
        QTest::addColumn<int>("emptyBox");

        // Box errors carry the "SAISIE INCORRECTE" caption. Errors in the count or tariff carry
        // "Enregistrement de l'acte".
        QTest::newRow("box 2 enabled and empty") << "2" << 2 << QStringList{"C"} << "25.00 €" << "€"
                                                 << "SAISIE INCORRECTE" << "Sélectionner d'autres actes" << 2;
        QTest::newRow("box 1 empty") << "1" << 1 << QStringList{} << "0.00 €" << "€"
                                     << "SAISIE INCORRECTE" << "ou modifier leur nombre" << 1;
        QTest::newRow("count not an integer") << "2,5" << 2 << QStringList{"C", "V"} << "60.00 €" << "€"
                                              << "Enregistrement de l'acte" << "« 2,5 » n'est pas un nombre entier" << 0;
        // When a symbol is expected, a tariff without it is refused, even if the number itself is
        // valid.
        QTest::newRow("symbol removed") << "1" << 1 << QStringList{"C"} << "25.00" << "€"
                                        << "Enregistrement de l'acte" << "suivi du symbole monétaire « € »" << 0;
        QTest::newRow("no amount before the symbol") << "1" << 1 << QStringList{"C"} << " €" << "€"
                                                     << "Enregistrement de l'acte" << "Le tarif n'est pas indiqué" << 0;
        QTest::newRow("not an amount") << "1" << 1 << QStringList{"C"} << "vingt €" << "€"
                                       << "Enregistrement de l'acte" << "« vingt » n'est pas un montant correct" << 0;
        // The accepted range is ±99 999 999,99, and the message prints it with French digit
        // grouping.
        QTest::newRow("absurd fee") << "1" << 1 << QStringList{"C"} << "900000000000000 €" << "€"
                                    << "Enregistrement de l'acte" << "entre -99 999 999,99 et 99 999 999,99" << 0;
        // Half a cent above the largest fee is refused, not brought back into the range. The
        // message quotes the typed text.
        QTest::newRow("just above the largest fee") << "1" << 1 << QStringList{"C"} << "99999999,995 €" << "€"
                                                    << "Enregistrement de l'acte" << "« 99999999,995 »" << 0;
        QTest::newRow("below its negative") << "1" << 1 << QStringList{"C"} << "-100000000 €" << "€"
                                            << "Enregistrement de l'acte" << "« -100000000 »" << 0;
    }
    void refused()
    {
        QFETCH(QString, count);
        QFETCH(int, enabled);
        QFETCH(QStringList, codes);
        QFETCH(QString, tariff);
        QFETCH(QString, symbol);
        QFETCH(QString, caption);
        QFETCH(QString, inMessage);
        QFETCH(int, emptyBox);
        const ActValidation v = validateActEntry(entry(count, enabled, codes, tariff), symbol);
        QVERIFY(!v.record.has_value());
        QCOMPARE(v.caption, caption);
        QVERIFY2(v.message.contains(inMessage), qPrintable(v.message));
        QCOMPARE(v.emptyBox, emptyBox);
    }

    void largestFeesAreTaken_data()
    {
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<qint64>("units");
        // Money holds ten-thousandths, so 99 999 999,99 × 10 000 = 999 999 999 900 units. A comma
        // or a dot is accepted as the separator.
        QTest::newRow("largest") << QStringLiteral("99999999,99 €") << qint64(999'999'999'900);
        QTest::newRow("its negative") << QStringLiteral("-99999999.99 €") << qint64(-999'999'999'900);
    }
    void largestFeesAreTaken()
    {
        QFETCH(QString, tariff);
        QFETCH(qint64, units);
        const ActValidation v = validateActEntry(entry(QStringLiteral("1"), 1, {"C"}, tariff), QStringLiteral("€"));
        QVERIFY2(v.record.has_value(), qPrintable(v.message));
        QCOMPARE(qint64(v.record->tarif.units()), units);
    }

    // An act list line beyond the largest fee is refused where the list is kept.
    void actListBeyondTheLargestFee_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("inError"); // empty: the list is taken
        // An empty tariff ("G$") and an empty line pass this check.
        QTest::newRow("ordinary") << QStringLiteral("C$25.00\nV$35,00\n\nG$") << QString();
        // actListError checks only the range, so a tariff that is not a number passes here and is
        // reported by tariffOfBoxes when that code is chosen.
        QTest::newRow("not an amount is not this check") << QStringLiteral("C$vingt") << QString();
        QTest::newRow("largest") << QStringLiteral("C$99999999,99") << QString();
        // The error quotes the whole offending line, code included, not just its tariff.
        QTest::newRow("absurd") << QStringLiteral("C$25.00\nK$900000000000000\nV$35")
                                << QStringLiteral("« K$900000000000000 »");
        QTest::newRow("negative") << QStringLiteral("R$-100000000") << QStringLiteral("« R$-100000000 »");
    }
    void actListBeyondTheLargestFee()
    {
        QFETCH(QString, list);
        QFETCH(QString, inError);
        // actListError takes the raw list text, not parsed lines, and returns an empty string when
        // the list is accepted.
        const QString error = actListError(list);
        if (inError.isEmpty()) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } else {
            QVERIFY2(error.contains(inError), qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("99 999 999,99")), qPrintable(error));
        }
    }

    void withoutSymbolTheWholeBoxIsTheAmount()
    {
        // With an empty symbol nothing is stripped, and the trailing blank does not prevent 20.00
        // from being read as 2000 cents.
        const ActValidation v = validateActEntry(entry(QStringLiteral("1"), 1, {"C"}, QStringLiteral("20.00 ")), QString());
        QVERIFY2(v.record.has_value(), qPrintable(v.message));
        QCOMPARE(v.record->tarif, Money::fromCents(2000));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestActRules)
#include "tst_actrules.moc"
