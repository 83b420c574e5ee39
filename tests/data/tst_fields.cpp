/*
 * Checks how Fields turns a field value into display text and back. Numbers are zero-padded to the
 * field's width, booleans read Vrai or Faux, dates use two-digit-year text and a null value reads
 * as empty. Text with letters in it is refused when read into a number field.
 */
#include "data/dataerror.h"
#include "data/record.h"

#include <QTest>

// How field values read as text, and texts as values.
class TestFields : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displayText_data()
    {
        // The field type travels as a plain int column and is cast back to FieldType when the
        // field is built.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // A width of 5 pads 1000 to five digits, which is how the code's leading zero comes back
        // from a numeric value.
        QTest::newRow("postal code keeps its zero") << int(FieldType::Number) << 5 << QVariant(1000.0)
                                                    << QStringLiteral("01000");
        QTest::newRow("postal code of Paris") << int(FieldType::Number) << 5 << QVariant(75001.0)
                                              << QStringLiteral("75001");
        // Width 0 adds no padding.
        QTest::newRow("number without width") << int(FieldType::Number) << 0 << QVariant(1000.0)
                                              << QStringLiteral("1000");
        QTest::newRow("null") << int(FieldType::Number) << 5 << QVariant() << QString();
        QTest::newRow("true") << int(FieldType::Bool) << 0 << QVariant(true) << QStringLiteral("Vrai");
        QTest::newRow("false") << int(FieldType::Bool) << 0 << QVariant(false) << QStringLiteral("Faux");
        QTest::newRow("date") << int(FieldType::Date) << 0 << QVariant(QDate(2026, 1, 5)) << QStringLiteral("05/01/26");
    }
    void displayText()
    {
        QFETCH(int, type);
        QFETCH(int, width);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        const FieldDef field{QStringLiteral("F"), FieldType(type), width};
        QCOMPARE(Fields::displayText(field, value), text);
    }

    void postalCodeRoundTrip()
    {
        const FieldDef cp{QStringLiteral("CP"), FieldType::Number, 5};
        // Reading and then displaying must give back the same five characters, leading zero
        // included.
        const QVariant v = Fields::fromText(cp, QStringLiteral("01000"), QDate(2026, 12, 12));
        QCOMPARE(Fields::displayText(cp, v), QStringLiteral("01000"));
        // The letter O in place of zeros is refused with DataError rather than read as a number.
        QVERIFY_THROWS_EXCEPTION(DataError, Fields::fromText(cp, QStringLiteral("01OOO"), QDate(2026, 12, 12)));
    }
};

QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
