#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// A currency amount: a signed count of ten-thousandths, so that sums are exact.
class Money
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { Money m; m.m_units = tenThousandths; return m; }
    static constexpr Money fromCents(std::int64_t cents) { return fromUnits(cents * 100); }

    // Accepts "12", "12.5", "12,50", "-3,1415", with blanks around; more than four decimals
    // round half to even. Returns nothing for anything else.
    static std::optional<Money> parse(const QString &text);

    constexpr std::int64_t units() const { return m_units; }

    // "0.00" with the given decimal separator, no grouping, rounded half to even on the cents.
    QString format(QChar decimalSeparator) const;
    // The same with the system's decimal separator.
    QString toString() const;

    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money operator-() const { return fromUnits(-m_units); }
    constexpr Money operator*(std::int64_t n) const { return fromUnits(m_units * n); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t m_units = 0;
};
