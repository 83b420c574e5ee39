/*
 * Checks the date panel's rules through the DatePanel functions: the French month names and their
 * lookup, the fixed error and caption texts, the state shown for a given day, and how choosing a
 * month or a year moves the calendar date and sets the du and au range texts. Each data-driven
 * slot reads its cases from the matching _data table, so a new case only needs a new row. A month
 * or year choice that would land on a day the target month lacks keeps the calendar as it was and
 * returns the refusal text. The range fields are read from dd/MM/yyyy masked text.
 */
#include "rules/datepanel.h"

#include <QTest>

using namespace DatePanel;

class TestDatePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void names()
    {
        QCOMPARE(monthNames(), (QStringList{"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet",
                                            "Août", "Septembre", "Octobre", "Novembre", "Décembre"}));
        // monthName counts from 1, so 8 gives Août, and 0 or 13, being outside 1..12, give a null
        // string.
        QCOMPARE(monthName(8), QStringLiteral("Août"));
        QCOMPARE(monthName(0), QString());
        QCOMPARE(monthName(13), QString());
        // monthNumber needs the exact spelling: a lower-case initial, a trailing space or empty
        // text all give 0, the same value as no match.
        QCOMPARE(monthNumber(QStringLiteral("Décembre")), 12);
        QCOMPARE(monthNumber(QStringLiteral("décembre")), 0);
        QCOMPARE(monthNumber(QStringLiteral("Mars ")), 0);
        QCOMPARE(monthNumber(QString()), 0);
    }

    void messages()
    {
        QCOMPARE(dateErrorCaption(), QStringLiteral("DATE INCORRECTE"));
        QCOMPARE(monthErrorText(), QStringLiteral("  Modifier le jour du mois\npuis resélectionner le mois"));
        QCOMPARE(yearErrorText(), QStringLiteral("  Modifier le jour du mois\npuis resélectionner l'année"));
        // The caption is the given name followed by " - Livre Journal".
        QCOMPARE(journalCaption(QStringLiteral("Cabinet du Dr Martin")),
                 QStringLiteral("Cabinet du Dr Martin - Livre Journal"));
    }

    void showingToday()
    {
        // A given day fills every field: the calendar, the month and year texts, and a one-day
        // range whose start and end are both that day written dd/MM/yyyy.
        const Showing s = showing(QDate(2026, 8, 3));
        QCOMPARE(s.calendar, QDate(2026, 8, 3));
        QCOMPARE(s.monthText, QStringLiteral("Août"));
        QCOMPARE(s.yearText, QStringLiteral("2026"));
        QCOMPARE(s.du, QStringLiteral("03/08/2026"));
        QCOMPARE(s.au, QStringLiteral("03/08/2026"));
    }

    void month_data()
    {
        QTest::addColumn<QDate>("calendar");
        QTest::addColumn<QString>("monthText");
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<QDate>("after");
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("error");
        // The refusal text expected from a rejected month choice; accepted rows expect an empty
        // error.
        const QString refused = monthErrorText();

        // An accepted choice keeps the day of the month, moves the calendar to the chosen month
        // and sets du and au to that whole month: from 15 January, Mars gives 15 March with
        // 01/03/2026 to 31/03/2026.
        QTest::newRow("March from 15 January") << QDate(2026, 1, 15) << "Mars" << "2026" << true
                                               << QDate(2026, 3, 15) << "01/03/2026" << "31/03/2026" << "";
        // 31 January cannot move to April, which has 30 days. The calendar stays put, du and au
        // come back empty, and matched is still true because the name was found.
        QTest::newRow("April on the 31st") << QDate(2026, 1, 31) << "Avril" << "2026" << true
                                           << QDate(2026, 1, 31) << "" << "" << refused;
        QTest::newRow("April on the 30th") << QDate(2026, 5, 30) << "Avril" << "2026" << true
                                           << QDate(2026, 4, 30) << "01/04/2026" << "30/04/2026" << "";
        QTest::newRow("February of a leap year") << QDate(2024, 1, 10) << "Février" << "2024" << true
                                                 << QDate(2024, 2, 10) << "01/02/2024" << "29/02/2024" << "";
        QTest::newRow("February of a common year") << QDate(2026, 1, 10) << "Février" << "2026" << true
                                                   << QDate(2026, 2, 10) << "01/02/2026" << "28/02/2026" << "";
        // 2100 is divisible by 100 but not by 400, so its February ends on the 28th; 2000 is
        // divisible by 400, so its February ends on the 29th.
        QTest::newRow("February 2100 is common") << QDate(2100, 1, 10) << "Février" << "2100" << true
                                                 << QDate(2100, 2, 10) << "01/02/2100" << "28/02/2100" << "";
        QTest::newRow("February 2000 is leap") << QDate(2000, 1, 10) << "Février" << "2000" << true
                                               << QDate(2000, 2, 10) << "01/02/2000" << "29/02/2000" << "";
        QTest::newRow("29 January to February of a leap year") << QDate(2024, 1, 29) << "Février" << "2024" << true
                                                               << QDate(2024, 2, 29) << "01/02/2024" << "29/02/2024" << "";
        // The 29th survives a move into a leap February but is refused in a common one.
        QTest::newRow("29 January to February of a common year") << QDate(2026, 1, 29) << "Février" << "2026" << true
                                                                 << QDate(2026, 1, 29) << "" << "" << refused;
        QTest::newRow("same month") << QDate(2026, 12, 24) << "Décembre" << "2026" << true
                                    << QDate(2026, 12, 24) << "01/12/2026" << "31/12/2026" << "";
        // A name that matches nothing gives matched false with no range and no error, and the date
        // is left as it was.
        QTest::newRow("lower case matches nothing") << QDate(2026, 1, 15) << "mars" << "2026" << false
                                                    << QDate(2026, 1, 15) << "" << "" << "";
        // The new date keeps the calendar's own year (2026), while the range texts use the year
        // field's text (2027) as it stands.
        QTest::newRow("the year field's text as it stands") << QDate(2026, 1, 15) << "Mai" << "2027" << true
                                                            << QDate(2026, 5, 15) << "01/05/2027" << "31/05/2027" << "";
    }
    void month()
    {
        QFETCH(QDate, calendar);
        QFETCH(QString, monthText);
        QFETCH(QString, yearText);
        QFETCH(bool, matched);
        QFETCH(QDate, after);
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(QString, error);
        const MonthChoice choice = chooseMonth(calendar, monthText, yearText);
        QCOMPARE(choice.matched, matched);
        QCOMPARE(choice.calendar, after);
        QCOMPARE(choice.du, du);
        QCOMPARE(choice.au, au);
        QCOMPARE(choice.error, error);
    }

    void year_data()
    {
        QTest::addColumn<QDate>("calendar");
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<QDate>("after");
        QTest::addColumn<QString>("error");
        // The refusal text expected from a rejected year choice.
        const QString refused = yearErrorText();
        // An accepted year keeps the day and the month.
        QTest::newRow("next year") << QDate(2026, 3, 15) << "2027" << QDate(2027, 3, 15) << "";
        QTest::newRow("first year") << QDate(2026, 3, 15) << "1999" << QDate(1999, 3, 15) << "";
        // 1999 and 2100 are the accepted bounds, while 1998 and 2101 leave the date unchanged and
        // set no error.
        QTest::newRow("last year") << QDate(2026, 3, 15) << "2100" << QDate(2100, 3, 15) << "";
        // 29 February cannot move into a common year, so the date stays and the year refusal text
        // is returned.
        QTest::newRow("29 February to a common year") << QDate(2024, 2, 29) << "2026" << QDate(2024, 2, 29) << refused;
        QTest::newRow("29 February to a leap year") << QDate(2024, 2, 29) << "2028" << QDate(2028, 2, 29) << "";
        // Text that is not a whole number, including empty text, gets the refusal text. Numbers
        // outside 1999..2100, such as a partly typed 20 or a 0, are ignored without an error.
        QTest::newRow("not an integer") << QDate(2026, 3, 15) << "20a6" << QDate(2026, 3, 15) << refused;
        QTest::newRow("empty") << QDate(2026, 3, 15) << "" << QDate(2026, 3, 15) << refused;
        QTest::newRow("before the first year") << QDate(2026, 3, 15) << "1998" << QDate(2026, 3, 15) << "";
        QTest::newRow("after the last year") << QDate(2026, 3, 15) << "2101" << QDate(2026, 3, 15) << "";
        QTest::newRow("partly typed") << QDate(2026, 3, 15) << "20" << QDate(2026, 3, 15) << "";
        QTest::newRow("zero") << QDate(2026, 3, 15) << "0" << QDate(2026, 3, 15) << "";
    }
    void year()
    {
        QFETCH(QDate, calendar);
        QFETCH(QString, yearText);
        QFETCH(QDate, after);
        QFETCH(QString, error);
        // Even refused or ignored texts give a range built from the text as typed: "20a6" gives du
        // 01/01/20a6.
        const YearChoice choice = chooseYear(calendar, yearText);
        QCOMPARE(choice.calendar, after);
        QCOMPARE(choice.error, error);
        // The range becomes the year's in every case.
        QCOMPARE(choice.du, QStringLiteral("01/01/") + yearText);
        QCOMPARE(choice.au, QStringLiteral("31/12/") + yearText);
    }

    void rangeField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // null when refused
        QTest::newRow("a date") << "05/03/2026" << QDate(2026, 3, 5);
        QTest::newRow("end of a leap February") << "29/02/2024" << QDate(2024, 2, 29);
        // Each refused row fails in its own way: a day the year lacks, an unfilled or blank input
        // mask, a partly typed year, a day past the month's end, a month above 12, and letters.
        QTest::newRow("29 February of a common year") << "29/02/2026" << QDate();
        QTest::newRow("empty mask") << "__/__/____" << QDate();
        QTest::newRow("blank mask") << "  /  /    " << QDate();
        QTest::newRow("year half typed") << "05/03/20__" << QDate();
        QTest::newRow("31 April") << "31/04/2026" << QDate();
        QTest::newRow("month 13") << "01/13/2026" << QDate();
        QTest::newRow("letters") << "ab/cd/efgh" << QDate();
    }
    void rangeField()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // value_or(QDate()) turns a refusal into the null date that the table uses.
        QCOMPARE(readRangeField(text).value_or(QDate()), date);
    }

    void rangeFieldMessage()
    {
        // The error message puts the rejected text between single quotes.
        QCOMPARE(rangeFieldError(QStringLiteral("__/__/____")), QStringLiteral("'__/__/____' n'est pas une date correcte"));
    }

    void rangeTexts()
    {
        QCOMPARE(rangeText(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
        // The month is given as a number and the year as text. A year text that is not a number is
        // treated like a common year, so February ends on the 28th.
        QCOMPARE(monthStartText(9, QStringLiteral("2026")), QStringLiteral("01/09/2026"));
        QCOMPARE(monthEndText(11, QStringLiteral("2026")), QStringLiteral("30/11/2026"));
        QCOMPARE(monthEndText(2, QStringLiteral("abcd")), QStringLiteral("28/02/abcd"));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since these rules need no widgets.
QTEST_GUILESS_MAIN(TestDatePanel)
#include "tst_datepanel.moc"
