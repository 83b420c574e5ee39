#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The journal's date panel: month names, the range texts a day, a month or a year gives, and
// what the calendar does when a month or a year is chosen.
namespace DatePanel {

inline constexpr int FirstYear = 1999;
inline constexpr int LastYear = 2100;

// "Janvier" .. "Décembre".
QStringList monthNames();
// The name of month 1..12; empty otherwise.
QString monthName(int month);
// The month whose name is exactly the text; 0 when none is.
int monthNumber(const QString &text);

// A date as the range fields show it: dd/MM/yyyy.
QString rangeText(const QDate &date);
// The texts that start and end a month's range, the year field's text appended. February
// ends on the 29th when that text is a leap year.
QString monthStartText(int month, const QString &yearText);
QString monthEndText(int month, const QString &yearText);

// A range field read as a date: day, month and a four-digit year (the field's mask), or
// nothing for a text that is not one, such as the empty mask or a year still being typed.
std::optional<QDate> readRangeField(const QString &text);
// "'<text>' n'est pas une date correcte".
QString rangeFieldError(const QString &text);

// "<practice> - Livre Journal".
QString journalCaption(const QString &cabinet);

// The message box of a day that a month or a year cannot take.
QString dateErrorCaption();  // "DATE INCORRECTE"
QString monthErrorText();    // two lines, ending "puis resélectionner le mois"
QString yearErrorText();     // two lines, ending "puis resélectionner l'année"

// The panel when the window is shown or "today" is asked.
struct Showing
{
    QDate calendar;
    QString monthText;
    QString yearText;
    QString du, au;
};
Showing showing(const QDate &today);

// A month chosen in the month box.
struct MonthChoice
{
    bool matched = false;  // the text is one of the twelve names; otherwise nothing changes
    QDate calendar;        // the calendar afterwards (unchanged when refused)
    QString du, au;        // the range texts afterwards; empty when the range does not change
    QString error;         // the "DATE INCORRECTE" text when the calendar's day is not in that month

    bool calendarChanged(const QDate &before) const { return calendar != before; }
};
MonthChoice chooseMonth(const QDate &calendar, const QString &monthText, const QString &yearText);

// A year typed or stepped in the year field. The range always becomes the year's text from
// 01/01 to 31/12. A year outside 1999..2100 leaves the calendar alone without a message, so
// that typing "2026" digit by digit does not pass through year 2 or 20.
struct YearChoice
{
    QDate calendar;  // the calendar afterwards
    QString du, au;
    QString error;   // the "DATE INCORRECTE" text: not an integer, or 29 February in a common year
};
YearChoice chooseYear(const QDate &calendar, const QString &yearText);

} // namespace DatePanel
