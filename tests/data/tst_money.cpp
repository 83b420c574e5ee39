/*
 * Drives Money through Qt Test's data-driven slots: each *_data slot fills a table of rows, and
 * its paired slot runs once per row, fetching the columns by name. The parse rows show that parse
 * keeps four decimals and rounds exact halves to the even neighbour. The format rows show that
 * format shows two decimals with the separator passed in, again rounding halves to even. The other
 * slots check that repeated additions stay exact, that arithmetic stops at the qint64 limits
 * instead of wrapping, and where isFee draws its line.
 */
#include "data/money.h"

#include <QTest>

#include <limits>

class TestMoney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // units is the amount in ten-thousandths: "12" gives 120000 and "12.5" gives 125000.
        QTest::addColumn<qint64>("units");
        QTest::newRow("whole") << "12" << true << qint64(120000);
        QTest::newRow("point") << "12.5" << true << qint64(125000);
        QTest::newRow("comma") << "12,50" << true << qint64(125000);
        QTest::newRow("four decimals") << "-3,1415" << true << qint64(-31415);
        QTest::newRow("blanks around") << "  30.00 " << true << qint64(300000);
        QTest::newRow("leading point") << ".5" << true << qint64(5000);
        QTest::newRow("plus sign") << "+7" << true << qint64(70000);
        // An exact half rounds to the even neighbour: 0.00005 lies half-way between 0 and 1 unit,
        // so 0; 0.00015 lies between 1 and 2, so 2; 0.00025 also gives 2.
        QTest::newRow("tie down to even") << "0.00005" << true << qint64(0);
        QTest::newRow("tie up to even") << "0.00015" << true << qint64(2);
        QTest::newRow("tie 0.00025") << "0.00025" << true << qint64(2);
        QTest::newRow("above tie") << "0.000051" << true << qint64(1);
        // Any nonzero digit after the half, however far down, puts the value above the tie, so it
        // rounds up to 1.
        QTest::newRow("tie broken far away") << "0.0000500000000000000001" << true << qint64(1);
        QTest::newRow("below tie") << "0.00004999" << true << qint64(0);
        // Rounding can carry through every decimal: 9999.5 units becomes 10000, one whole.
        QTest::newRow("carry into whole") << "0.99995" << true << qint64(10000);
        QTest::newRow("negative tie") << "-0.00015" << true << qint64(-2);
        QTest::newRow("negative comma") << "-10,10" << true << qint64(-101000);
        // A failing row still needs a units value to fill its column, but it is never compared.
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("blank") << "   " << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("point only") << "." << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("trailing letters") << "12F" << false << qint64(0);
        QTest::newRow("two separators") << "1.2.3" << false << qint64(0);
        QTest::newRow("grouping") << "1 000" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("two signs") << "--1" << false << qint64(0);
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661\u0662") << false << qint64(0);
        // Sixteen nines times 10000 is about 1e20, past the qint64 maximum of about 9.22e18, so
        // parse refuses the text rather than overflow.
        QTest::newRow("too large") << "9999999999999999" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, units);
        const std::optional<Money> m = Money::parse(text);
        QCOMPARE(m.has_value(), ok);
        // units() is read only when parsing succeeded, because m is empty otherwise.
        if (ok)
            QCOMPARE(qint64(m->units()), units);
    }

    void format_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("comma");
        QTest::newRow("zero") << qint64(0) << "0.00" << "0,00";
        QTest::newRow("whole") << qint64(300000) << "30.00" << "30,00";
        // Four decimals are rounded to two, with halves going to even: 1250 units is 0.125,
        // half-way between 0.12 and 0.13, so it goes to 0.12, while 0.135 goes to 0.14.
        QTest::newRow("tie down") << qint64(1250) << "0.12" << "0,12";   // 0.125
        QTest::newRow("tie up") << qint64(1350) << "0.14" << "0,14";     // 0.135
        QTest::newRow("above tie") << qint64(1251) << "0.13" << "0,13";
        QTest::newRow("carry") << qint64(99950) << "10.00" << "10,00";   // 9.995
        QTest::newRow("negative") << qint64(-31415) << "-3.14" << "-3,14";
        QTest::newRow("negative tie") << qint64(-1350) << "-0.14" << "-0,14";
        // -40 units is -0.004, which rounds to zero, and the expected text carries no minus sign.
        QTest::newRow("tiny negative") << qint64(-40) << "0.00" << "0,00";
        // 12345678900 units is 1234567.89, and no thousands separator is expected.
        QTest::newRow("no grouping") << qint64(12345678900) << "1234567.89" << "1234567,89";
    }
    void format()
    {
        QFETCH(qint64, units);
        QFETCH(QString, point);
        QFETCH(QString, comma);
        QCOMPARE(Money::fromUnits(units).format(u'.'), point);
        QCOMPARE(Money::fromUnits(units).format(u','), comma);
    }

    void sumIsExact()
    {
        Money sum;
        for (int i = 0; i < 20; ++i)
            sum += *Money::parse(QStringLiteral("0.10"));
        // 0.10 is 1000 units, so twenty of them make exactly 20000, which equals 2.00 with none of
        // the drift binary floating point would give.
        QCOMPARE(sum, *Money::parse(QStringLiteral("2.00")));
        QCOMPARE(sum.format(u'.'), QStringLiteral("2.00"));
        // fromCents(200) must give the same unit count as parsing "2.00", so the difference equals
        // a default-constructed Money.
        QCOMPARE(sum - Money::fromCents(200), Money());
    }

    // Amounts written by another program may be as large as the count holds: a sum stops at
    // the largest (or smallest) amount rather than wrap round into a wrong sign.
    void sumsStopAtTheLargestAmount_data()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::addColumn<qint64>("result");
        QTest::addColumn<qint64>("expected");
        // Each result is computed here in the data slot and only compared in the test slot; the
        // operators must clamp to the qint64 limits.
        QTest::newRow("max + 1") << qint64((Money::fromUnits(max) + Money::fromUnits(1)).units()) << max;
        QTest::newRow("min - 1") << qint64((Money::fromUnits(min) - Money::fromUnits(1)).units()) << min;
        QTest::newRow("min + -1") << qint64((Money::fromUnits(min) + Money::fromUnits(-1)).units()) << min;
        // The minimum has no positive counterpart in two's complement, so its negation is expected
        // to give the maximum.
        QTest::newRow("-min") << qint64((-Money::fromUnits(min)).units()) << max;
        QTest::newRow("max * 2") << qint64((Money::fromUnits(max) * 2).units()) << max;
        QTest::newRow("max * -2") << qint64((Money::fromUnits(max) * -2).units()) << min;
        Money sum;
        for (int i = 0; i < 3; ++i)
            sum += Money::fromUnits(max / 2);
        QTest::newRow("three halves") << qint64(sum.units()) << max;
        QTest::newRow("-1 - min") << qint64((Money::fromUnits(-1) - Money::fromUnits(min)).units()) << max;
        QTest::newRow("max - -1") << qint64((Money::fromUnits(max) - Money::fromUnits(-1)).units()) << max;
        // Opposite signs never overflow: max + min is exactly -1, so clamping must leave results
        // that are in range alone.
        QTest::newRow("max + min") << qint64((Money::fromUnits(max) + Money::fromUnits(min)).units()) << qint64(-1);
    }
    void sumsStopAtTheLargestAmount()
    {
        QFETCH(qint64, result);
        QFETCH(qint64, expected);
        QCOMPARE(result, expected);
    }

    void feeBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fee");
        // The bounds are plus and minus 99999999.99, and both are accepted as fees.
        QTest::newRow("largest fee") << QStringLiteral("99999999,99") << true;
        QTest::newRow("its negative") << QStringLiteral("-99999999.99") << true;
        // This parses to 999999999950 units, half a cent beyond the bound, so it is not a fee.
        QTest::newRow("half a cent more") << QStringLiteral("99999999,995") << false;
        QTest::newRow("a hundred million") << QStringLiteral("100000000") << false;
        QTest::newRow("below the negative") << QStringLiteral("-100000000") << false;
        QTest::newRow("absurd") << QStringLiteral("900000000000000") << false;
        QTest::newRow("ordinary") << QStringLiteral("25,00") << true;
    }
    void feeBounds()
    {
        QFETCH(QString, text);
        QFETCH(bool, fee);
        // value() assumes every row parses: a row that failed would throw std::bad_optional_access
        // instead of comparing.
        QCOMPARE(Money::parse(text).value().isFee(), fee);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
