/*
 * Converts dates to and from the dd/MM/yy text. parse checks the shape of each part, then places a
 * short year against today and leaves the day and month ranges to QDate.
 */
#include "dates.h"

#include <QStringList>

namespace Dates {

QString toText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString();
}

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != u' ' && c != u'/' && c != u'_')
            return false;
    return true;
}

std::optional<QDate> parse(const QString &text, const QDate &today)
{
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        bool ok = false;
        numbers[i] = part.toInt(&ok);
        // The leading-digit test refuses a sign such as "+5", which toInt would accept.
        if (!ok || part.isEmpty() || part.size() > (i == 2 ? 4 : 2) || !part.at(0).isDigit())
            return std::nullopt;
        if (i == 2 && part.size() == 3)
            return std::nullopt; // neither a two-digit nor a four-digit year
    }
    int year = numbers[2];
    if (parts[2].trimmed().size() <= 2) {
        const int limit = today.year() + 1;
        // With today in 2099 the limit is 2100: "05" becomes 2105, which is past the limit, so it
        // is set to 2005.
        year += (limit / 100) * 100;
        if (year > limit)
            year -= 100;
    }
    // QDate refuses an impossible day, so "31/02/24" gives no date.
    const QDate date(year, numbers[1], numbers[0]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace Dates
