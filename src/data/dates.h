#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Dates as the program shows and reads them: dd/MM/yy.
namespace Dates {

QString toText(const QDate &date);          // "dd/MM/yy", empty for a null date

// Reads "d/M/yy" or "d/M/yyyy" (blanks around the parts are allowed). A year of one or two
// digits falls in the century that puts it no later than one year after today's year:
// in 2025, "26" is 2026 and "27" is 1927. A three-digit year is refused.
std::optional<QDate> parse(const QString &text, const QDate &today);

// True for a text of blanks and separators only, such as the empty mask "  /  /  ".
bool isBlank(const QString &text);

} // namespace Dates
