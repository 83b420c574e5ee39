#include "money.h"

#include <QLocale>

namespace {

// Divides by a power of ten, rounding half to even.
std::int64_t divideRoundingEven(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    const std::int64_t remainder = value % divisor;
    const std::int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
    const int sign = value < 0 ? -1 : 1;
    if (twice > divisor || (twice == divisor && (quotient % 2 != 0)))
        quotient += sign;
    return quotient;
}

} // namespace

std::optional<Money> Money::parse(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (s[i] == u'-' || s[i] == u'+') {
        negative = s[i] == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    int wholeDigits = 0;
    // ASCII digits only: other scripts' digits are not amounts the user typed on purpose.
    auto digit = [&](int at) { return at < s.size() && s[at] >= u'0' && s[at] <= u'9'; };
    for (; digit(i); ++i, ++wholeDigits) {
        if (whole > 90'000'000'000'000LL)
            return std::nullopt; // beyond what a count of ten-thousandths holds
        whole = whole * 10 + s[i].digitValue();
    }
    // Up to 19 decimals are read; the fifth and beyond only decide the rounding.
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool nonZeroBeyond = false; // a non-zero digit past the 18th breaks a tie upwards
    if (i < s.size() && (s[i] == u'.' || s[i] == u',')) {
        ++i;
        for (; digit(i); ++i) {
            if (fractionDigits < 18) {
                fraction = fraction * 10 + s[i].digitValue();
                ++fractionDigits;
            } else if (s[i] != u'0') {
                nonZeroBeyond = true;
            }
        }
    }
    if (i != s.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;

    std::int64_t units = whole * Scale;
    if (fractionDigits <= 4) {
        std::int64_t f = fraction;
        for (int d = fractionDigits; d < 4; ++d)
            f *= 10;
        units += f;
    } else {
        std::int64_t divisor = 1;
        for (int d = 4; d < fractionDigits; ++d)
            divisor *= 10;
        // Round half to even on the last kept digit, taking the whole part into account.
        const std::int64_t kept = fraction / divisor;
        const std::int64_t rest = fraction % divisor;
        std::int64_t rounded = kept;
        const bool tie = 2 * rest == divisor && !nonZeroBeyond;
        if (2 * rest > divisor || (2 * rest == divisor && !tie) || (tie && (kept % 2 != 0)))
            ++rounded;
        units += rounded;
    }
    return fromUnits(negative ? -units : units);
}

QString Money::format(QChar decimalSeparator) const
{
    const std::int64_t cents = divideRoundingEven(m_units, 100);
    const std::int64_t absCents = cents < 0 ? -cents : cents;
    QString out = QString::number(absCents / 100) + decimalSeparator
                  + QStringLiteral("%1").arg(absCents % 100, 2, 10, QLatin1Char('0'));
    return cents < 0 ? u'-' + out : out;
}

QString Money::toString() const
{
    return format(QLocale::system().decimalPoint().at(0));
}

QString Money::feeBoundsText()
{
    return QStringLiteral("-99 999 999,99 et 99 999 999,99");
}
