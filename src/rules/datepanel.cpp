/*
 * Pure functions behind the journal's date panel: they turn the calendar's date, the month box's
 * name and the year field's text into the panel's next state, with no state kept between calls.
 * chooseMonth and chooseYear take the current calendar date and return the new date, the new
 * "du"/"au" range texts and any error text. chooseMonth builds its range texts with monthNumber,
 * monthStartText and monthEndText. readRangeField checks a range field's shape, then hands it to
 * Dates::parse.
 */
#include "rules/datepanel.h"

#include "data/dates.h"

namespace DatePanel {

QStringList monthNames()
{
    return {QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"),
            QStringLiteral("Avril"), QStringLiteral("Mai"), QStringLiteral("Juin"),
            QStringLiteral("Juillet"), QStringLiteral("Août"), QStringLiteral("Septembre"),
            QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre")};
}

QString monthName(int month)
{
    // Month 0 or 13 gives an empty name.
    return month >= 1 && month <= 12 ? monthNames().at(month - 1) : QString();
}

int monthNumber(const QString &text)
{
    // indexOf gives -1 when no name matches exactly, case included, so an unknown text such as
    // "janvier" yields 0; "Mars" is at index 2 and yields 3.
    return int(monthNames().indexOf(text)) + 1;
}

QString rangeText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString monthStartText(int month, const QString &yearText)
{
    // The month is padded to two digits and the year text is appended unchecked: month 3 with
    // "2026" gives "01/03/2026".
    return QStringLiteral("01/%1/").arg(month, 2, 10, QLatin1Char('0')) + yearText;
}

QString monthEndText(int month, const QString &yearText)
{
    static constexpr int lastDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return {};
    int last = lastDays[month - 1];
    bool isYear = false;
    const int year = yearText.toInt(&isYear);
    // February gets 29 only when the year text is an integer leap year: "2024" gives "29/02/2024",
    // and "2100" or a non-numeric text gives "28/02/…".
    if (month == 2 && isYear && QDate::isLeapYear(year))
        last = 29;
    return QStringLiteral("%1/%2/").arg(last, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
           + yearText;
}

std::optional<QDate> readRangeField(const QString &text)
{
    QString cleaned = text;
    cleaned.replace(u'_', u' ');
    const QStringList parts = cleaned.split(u'/');
    // Underscores are the mask's blanks, so a year still being typed fails here: "05/03/26__"
    // leaves a year part of "26" after trimming, two characters instead of four.
    if (parts.size() != 3 || parts[2].trimmed().size() != 4)
        return std::nullopt;
    return Dates::parse(cleaned, QDate());
}

QString rangeFieldError(const QString &text)
{
    return QStringLiteral("'%1' n'est pas une date correcte").arg(text);
}

QString journalCaption(const QString &cabinet)
{
    return cabinet + QStringLiteral(" - Livre Journal");
}

QString dateErrorCaption()
{
    return QStringLiteral("DATE INCORRECTE");
}

QString monthErrorText()
{
    return QStringLiteral("  Modifier le jour du mois\npuis resélectionner le mois");
}

QString yearErrorText()
{
    return QStringLiteral("  Modifier le jour du mois\npuis resélectionner l'année");
}

Showing showing(const QDate &today)
{
    return {today, monthName(today.month()), QString::number(today.year()), rangeText(today),
            rangeText(today)};
}

MonthChoice chooseMonth(const QDate &calendar, const QString &monthText, const QString &yearText)
{
    MonthChoice choice;
    choice.calendar = calendar;
    const int month = monthNumber(monthText);
    // An unmatched text returns with matched false, the calendar unchanged and both range texts
    // empty.
    if (month == 0)
        return choice;
    choice.matched = true;
    // The calendar's day is kept, so 31/01/2026 moved to "Février" makes an invalid date; the
    // choice then carries the error with the calendar and range unchanged.
    const QDate moved(calendar.year(), month, calendar.day());
    if (!calendar.isValid() || !moved.isValid()) {
        choice.error = monthErrorText();
        return choice;
    }
    choice.calendar = moved;
    choice.du = monthStartText(month, yearText);
    choice.au = monthEndText(month, yearText);
    return choice;
}

YearChoice chooseYear(const QDate &calendar, const QString &yearText)
{
    YearChoice choice;
    choice.calendar = calendar;
    // The range texts are set before any check, so they are returned even with an error or an
    // out-of-range year.
    choice.du = QStringLiteral("01/01/") + yearText;
    choice.au = QStringLiteral("31/12/") + yearText;
    bool isInteger = false;
    const int year = yearText.trimmed().toInt(&isInteger);
    if (!isInteger || !calendar.isValid()) {
        choice.error = yearErrorText();
        return choice;
    }
    // Partial years such as "20" return here with no error and the calendar unchanged.
    if (year < FirstYear || year > LastYear)
        return choice;
    const QDate moved(year, calendar.month(), calendar.day());
    // Only 29 February can fail here: 29/02/2024 moved to 2025 is invalid.
    if (!moved.isValid())
        choice.error = yearErrorText();
    else
        choice.calendar = moved;
    return choice;
}

} // namespace DatePanel
