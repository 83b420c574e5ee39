#pragma once

#include "rules/journalrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The three journal printouts as text lines for the notepad, laid out in characters for a
// fixed-pitch font.
namespace Journal {

// A printout, or the reason it could not be made (then no line is given, so that the notepad
// never holds half a printout).
struct Printout
{
    QStringList lines;
    QString error;  // French, for a message box; empty when the printout was made
    Totals totals;  // of the month, for the monthly journal: the results panel shows them after

    bool ok() const { return error.isEmpty(); }
};

// The practitioner's and the bank's particulars as the settings hold them.
struct Practitioner
{
    QString nom, prenom, adresse, cp, ville;
    QString banque, adresseBanq, cpBanq, villeBanq;
    QString code, guichet, compte, cle;
};

// The shown lines, one text line each; lines without a fee are left out.
QStringList selectionPrintout(const QList<Line> &shownLines, const Currency &currency);

// The bank deposit form of the cheque lines shown, with their totals.
Printout depositForm(const Practitioner &practitioner, const QDate &today,
                     const QList<Line> &chequeLines, const Totals &chequeTotals,
                     const Currency &currency);

// The journal of one month, day by day, from its lines in the view's order. A day is printed
// when its act count is not zero; the month totals cover every line of the month.
Printout monthlyJournal(int year, int month, const QList<Line> &monthLines,
                        const Currency &currency);

// The totals line of a day or a month.
QString totalsLine(const TotalsTexts &texts);

} // namespace Journal
