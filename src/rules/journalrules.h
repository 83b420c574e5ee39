#pragma once

#include "data/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Plain values and texts of the receipts journal: its lines, their totals by payment code,
// and the amount texts shared by the totals panel and the printouts.
namespace Journal {

// How amounts are shown: "0.00", one space, the practice's currency symbol.
struct Currency
{
    QString symbol;               // "F", "€", "$", "£", or empty when none was chosen
    QChar decimalPoint = u'.';    // the system's decimal separator

    // The symbol with the system's decimal separator, as the program shows amounts.
    static Currency withSystemSeparator(const QString &symbol);

    QString number(Money amount) const { return amount.format(decimalPoint); }     // "20.00"
    QString amount(Money amount) const { return number(amount) + u' ' + symbol; } // "20.00 €"
};

// One journal line as the grid shows it; an empty field is an absent value.
struct Line
{
    QDate date;                  // DAT
    QString nom;                 // NOM
    std::optional<int> nbr;      // NBR
    QString acte;                // ACTE
    std::optional<Money> tarif;  // TARIF
    QString moyReg;              // MOYREG
    QString point;               // POINT
};

// The payment codes "ESP", "CHQ", "CB", "TP", "NR", in the order of the selection lists.
QStringList paymentCodes();

// Totals of a view. A line whose payment code is none of the five counts only in acts and total.
struct Totals
{
    std::int64_t acts = 0;       // sum of NBR
    Money total;                 // sum of TARIF over every line
    Money esp, chq, cb, tp, nr;  // sums by code
    std::int64_t chqLines = 0, cbLines = 0, tpLines = 0, nrLines = 0;

    friend bool operator==(const Totals &, const Totals &) = default;
};

// One group of a view's lines sharing a payment code, as the database sums them
// (SUM(TARIF), COUNT(*), SUM(NBR) grouped by MOYREG; absent values count zero).
struct CodeGroup
{
    QString moyReg;
    Money tarif;
    std::int64_t lines = 0;
    std::int64_t acts = 0;
};

// Codes are compared exactly: "chq" belongs to no code.
Totals totalsFromGroups(const QList<CodeGroup> &groups);
// The same totals from lines already read (a printed day, a month being printed).
Totals totalsOfLines(const QList<Line> &lines);
// One more line counted into totals.
void addLine(Totals &totals, const Line &line);
Totals &operator+=(Totals &sum, const Totals &more);

// The texts of the eleven result labels.
struct TotalsTexts
{
    QString nbrActes;  // LabelLivreNbrActesResult
    QString nbrChq;    // LabelLivreNbrChqResult
    QString nbrCb;     // LabelLivreNbrCBResult
    QString nbrTp;     // LabelLivreNbrTPResult
    QString nbrNr;     // LabelLivreNbrNRResult
    QString total;     // LabelLivreTotJourResult
    QString totChq;    // LabelLivreTotChqResult
    QString totCb;     // LabelLivreTotCBResult
    QString totTp;     // LabelLivreTotTPResult
    QString totNr;     // LabelLivreTotNRResult
    QString totEsp;    // LabelLivreTotEspResult

    friend bool operator==(const TotalsTexts &, const TotalsTexts &) = default;
};
TotalsTexts totalsTexts(const Totals &totals, const Currency &currency);

// A text in a field of the given width: padded with spaces, never cut.
QString field(const QString &text, int width);

} // namespace Journal
