#pragma once

#include "condition.h"
#include "cursor.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The views and totals of the receipts journal (LivreBase), as conditions and figures that the
// database computes.
namespace Journal {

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

// The payment codes, in the order of the selection lists.
const QStringList &paymentCodes();

struct PaymentTotal
{
    qint64 lines = 0;
    Money amount;
};

// What the results panel shows for the lines in view.
struct Totals
{
    qint64 acts = 0; // sum of NBR
    Money total;     // every line, whatever its code
    PaymentTotal esp, chq, cb, tp, nr;
};

// From the lines grouped by MOYREG with the sums of TARIF then NBR (a code written otherwise,
// in lower case for instance, belongs to no code and counts only in the acts and the total).
Totals totalsFromGroups(const std::vector<Cursor::GroupTotal> &byPayment);
// The totals of a journal cursor's view: one grouped SELECT.
Totals totalsOf(const Cursor &journal);

} // namespace Journal
