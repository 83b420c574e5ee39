/*
 * Checks the data layer's date rules as table-driven Qt tests. Dates::parse turns day/month/year
 * text into a date, or refuses it, and places two-digit years relative to a given today.
 * Dates::toText writes dates back with two-digit years. Fields::fromText applies the same parsing
 * to a date field: a blank value becomes null and an impossible date throws DataError. Each _data
 * slot fills the rows that its twin slot then runs once per row.
 */
#include "data/dataerror.h"
#include "data/dates.h"
#include "data/record.h"

#include <QTest>

class TestDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("expected"); // null: refused
        // With this today, the rows expect two-digit years to fall in the hundred years ending one
        // year after it, 1927 to 2026: so 26 gives 2026, 27 gives 1927 and 99 gives 1999.
        const QDate today(2025, 6, 15);
        QTest::newRow("dd/MM/yy") << "03/04/25" << today << QDate(2025, 4, 3);
        // A four-digit year is taken as written; three or five digits are refused below.
        QTest::newRow("dd/MM/yyyy") << "03/04/1999" << today << QDate(1999, 4, 3);
        QTest::newRow("d/M/yy") << "3/4/25" << today << QDate(2025, 4, 3);
        QTest::newRow("blanks in parts") << " 3/ 4/25 " << today << QDate(2025, 4, 3);
        QTest::newRow("next year stays in century") << "01/01/26" << today << QDate(2026, 1, 1);
        QTest::newRow("two years ahead goes back") << "01/01/27" << today << QDate(1927, 1, 1);
        QTest::newRow("00") << "01/01/00" << today << QDate(2000, 1, 1);
        QTest::newRow("99") << "31/12/99" << today << QDate(1999, 12, 31);
        // With today in 2099 the window runs from 2001 to 2100, so 00 moves into the next century
        // and 98 stays in this one.
        QTest::newRow("window at century end") << "01/01/00" << QDate(2099, 3, 1) << QDate(2100, 1, 1);
        QTest::newRow("window at century end, 98") << "01/01/98" << QDate(2099, 3, 1) << QDate(2098, 1, 1);
        QTest::newRow("29 feb leap") << "29/02/24" << today << QDate(2024, 2, 29);
        // Day and month are checked against the real calendar, not just their ranges: 2025 has no
        // 29 February.
        QTest::newRow("29 feb not leap") << "29/02/25" << today << QDate();
        QTest::newRow("31 april") << "31/04/25" << today << QDate();
        QTest::newRow("month 13") << "01/13/25" << today << QDate();
        QTest::newRow("day 0") << "00/01/25" << today << QDate();
        QTest::newRow("three-digit year") << "01/01/025" << today << QDate();
        QTest::newRow("five-digit year") << "01/01/20255" << today << QDate();
        QTest::newRow("two parts") << "01/01" << today << QDate();
        QTest::newRow("letters") << "aa/bb/cc" << today << QDate();
        QTest::newRow("sign") << "-1/01/25" << today << QDate();
        QTest::newRow("dashes") << "01-01-25" << today << QDate();
        // Parse refuses a blank mask, while the field rows below read it as null.
        QTest::newRow("blank mask") << "  /  /  " << today << QDate();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDate, today);
        QFETCH(QDate, expected);
        const std::optional<QDate> got = Dates::parse(text, today);
        // A refusal is an empty optional and a null expected date stands for it, so presence must
        // match validity before the values are compared.
        QCOMPARE(got.has_value(), expected.isValid());
        if (got)
            QCOMPARE(*got, expected);
    }

    void toText()
    {
        QCOMPARE(Dates::toText(QDate(2025, 4, 3)), QStringLiteral("03/04/25"));
        QCOMPARE(Dates::toText(QDate(1999, 12, 31)), QStringLiteral("31/12/99"));
        // A null date writes as empty text.
        QCOMPARE(Dates::toText(QDate()), QString());
    }

    // A date field read from text: blank masks are null, bad dates are refused in French.
    void fieldFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("blank mask") << "  /  /  " << true;
        QTest::newRow("underscore mask") << "__/__/__" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("date") << "12/12/26" << false;
    }
    void fieldFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        const FieldDef field{QStringLiteral("DATECON"), FieldType::Date, 0};
        // An invalid QVariant is the null field value; the today given here sets the century of
        // the two-digit rows.
        const QVariant v = Fields::fromText(field, text, QDate(2026, 12, 12));
        QCOMPARE(!v.isValid(), isNull);
    }

    void badDateMessage()
    {
        const FieldDef field{QStringLiteral("DATECON"), FieldType::Date, 0};
        try {
            Fields::fromText(field, QStringLiteral("31/02/25"), QDate(2025, 1, 1));
            // Reached only when no DataError was thrown.
            QFAIL("accepted");
        } catch (const DataError &e) {
            // The message quotes the refused text exactly as typed.
            QCOMPARE(e.message(), QStringLiteral("'31/02/25' n'est pas une date correcte"));
        }
    }
};

// Runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestDates)
#include "tst_dates.moc"
