#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

// A currency amount: a signed count of ten-thousandths, so that sums are exact. Sums and
// products stop at the largest and smallest counts rather than wrap round, so that no total
// fails or turns negative, whatever a table holds.
class Money
{
public:
    static constexpr std::int64_t Scale = 10000;
    // The largest fee or tariff the program takes, 99 999 999,99, and its negative: nine million
    // lines of it still sum exactly.
    static constexpr std::int64_t MaxFeeUnits = 9'999'999'999 * 100;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { Money m; m.m_units = tenThousandths; return m; }
    static constexpr Money fromCents(std::int64_t cents) { return fromUnits(cents * 100); }

    // Accepts "12", "12.5", "12,50", "-3,1415", with blanks around; more than four decimals
    // round half to even. Returns nothing for anything else.
    static std::optional<Money> parse(const QString &text);

    constexpr std::int64_t units() const { return m_units; }
    // Whether the amount may stand as a fee or a tariff (between -MaxFee and MaxFee).
    constexpr bool isFee() const { return m_units >= -MaxFeeUnits && m_units <= MaxFeeUnits; }
    // The bounds of a fee as messages write them: "-99 999 999,99 et 99 999 999,99".
    static QString feeBoundsText();

    // "0.00" with the given decimal separator, no grouping, rounded half to even on the cents.
    QString format(QChar decimalSeparator) const;
    // The same with the system's decimal separator.
    QString toString() const;

    constexpr Money operator+(Money o) const { return fromUnits(saturatedAdd(m_units, o.m_units)); }
    constexpr Money operator-(Money o) const
    {
        std::int64_t difference = 0;
        if (__builtin_sub_overflow(m_units, o.m_units, &difference))
            return fromUnits(o.m_units < 0 ? Max : Min);
        return fromUnits(difference);
    }
    constexpr Money operator-() const { return fromUnits(negated(m_units)); }
    constexpr Money operator*(std::int64_t n) const
    {
        std::int64_t product = 0;
        if (__builtin_mul_overflow(m_units, n, &product))
            return fromUnits((m_units < 0) != (n < 0) ? Min : Max);
        return fromUnits(product);
    }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money &) const = default;

    // a + b, held at the largest or smallest count instead of wrapping round.
    static constexpr std::int64_t saturatedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum))
            return b < 0 ? Min : Max;
        return sum;
    }

private:
    static constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t negated(std::int64_t a) { return a == Min ? Max : -a; }

    std::int64_t m_units = 0;
};
