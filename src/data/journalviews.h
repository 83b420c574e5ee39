#pragma once

#include "condition.h"
#include "cursor.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <vector>

// The views of the receipts journal (LivreBase) as conditions, and the figures of its totals
// panel as the database computes them.
namespace JournalViews {

// The criteria of the selection panel, as typed (no trimming, no change of case).
struct Criteria
{
    QDate from, to;   // both days included
    QString payment;  // MOYREG equals it; empty: any
    QString name;     // NOM starts with it, as typed; empty: any
    QString act;      // ACTE equals it; empty: any
    QString pointing; // "P", "A", "0" (neither "P" nor "A"); empty or any other text: any
};

// The lines of one day; a line without a date is never shown, nor is any line for no day.
Condition dayView(const QDate &day);
// The lines of the date range that meet every criterion given.
Condition multipleSelection(const Criteria &criteria);

// The lines of a view that share one payment code, summed.
struct PaymentGroup
{
    QString moyReg;   // exactly as written; empty for the lines without a code
    Money tarif;      // sum of TARIF, an empty fee counting 0
    qint64 lines = 0; // number of lines
    qint64 acts = 0;  // sum of NBR, an empty count counting 0
};

// The view of a journal cursor grouped by payment code, in the byte order of the codes:
// one SELECT, computed by the database.
std::vector<PaymentGroup> groupsByPayment(const Cursor &journal);

} // namespace JournalViews
