#pragma once

#include "data/money.h"
#include "rules/journalrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The rules of the act entry dialog over plain values: the act list, the tariff of the act
// boxes, the defaults proposed at opening and the journal line that OK records.
namespace ActRules {

// One line of the practice's act list: "C$25.00" is the code "C" and the tariff text "25.00".
struct ActLine
{
    QString code;        // before the first "$"; empty for a line without "$"
    QString tariffText;  // at most 8 characters after the first "$", as written
};

// The act list read line by line; blank lines (a trailing Enter is common) are left out.
QList<ActLine> parseActList(const QString &actList);
// Why the act list cannot be kept, in French: a line whose tariff is a number beyond the
// largest fee (Money::isFee); empty when it can.
QString actListError(const QString &actList);
// The codes for the act boxes, in list order.
QStringList actCodes(const QList<ActLine> &lines);

using ActBoxes = std::array<QString, 5>;

// How many act boxes the count text enables: "0" to "5" give 0 to 5; any other text changes
// no box (nothing).
std::optional<int> enabledBoxes(const QString &countText);

// A total fee, or why it could not be computed.
struct Tariff
{
    Money amount;
    QString error;  // French, for a message box

    bool ok() const { return error.isEmpty(); }
};

// The sum of the tariffs of the lines whose code equals a box text, every line against every
// box, each tariff rounded to the cent.
Tariff tariffOfBoxes(const QList<ActLine> &lines, const ActBoxes &boxes);
// "25.00 €".
QString tariffBoxText(Money amount, const Journal::Currency &currency);

// The payment proposed at opening: "TP" for a patient with free medical cover, else "CHQ".
QString defaultPayment(bool cmu);
// "Dr <name> - Enregistrer l'acte".
QString actCaption(const QString &practitionerName);

// The tariff box at opening: the tariff of the last "C" line as written, with the symbol; when
// the list has no "C", the tariff of the boxes as they stand, so that the fee shown always
// matches the acts shown.
struct DefaultTariff
{
    QString text;
    QString error;

    bool ok() const { return error.isEmpty(); }
};
DefaultTariff defaultTariff(const QList<ActLine> &lines, const ActBoxes &boxes,
                            const Journal::Currency &currency);

// What the dialog shows when it opens, from the windows that are visible. A value left unset
// keeps what the control holds from the previous use.
struct ShowInput
{
    bool patientVisible = false;
    QString patientNom, patientPrenom;
    bool cmu = false;               // the patient file's CMU box, read even from the journal
    bool journalVisible = false;
    QDate journalDay;               // the day selected in the journal's calendar
    QDate today;
    QString practitionerName;
    QStringList codes;              // the act boxes' items, filled by the opener
    QList<ActLine> actList;
    Journal::Currency currency;
};

enum class ShowFocus { Unchanged, Payment, Name };

struct ShowState
{
    QString caption;
    std::optional<QString> name;
    std::optional<QDate> date;
    ShowFocus focus = ShowFocus::Unchanged;
    QString countText = QStringLiteral("1");
    ActBoxes boxes;                 // box 1 the first code, boxes 2 to 5 empty and disabled
    QString payment;
    std::optional<QString> tariffText;
    QString error;                  // a bad tariff in the act list, for a message box
};
ShowState showDialog(const ShowInput &input);

// The tariff box read back: the text before the currency symbol, as an amount.
Tariff readTariffBox(const QString &text, const QString &currencySymbol);

// What the dialog holds when OK is pressed.
struct ActEntry
{
    QDate date;
    QString nom;
    QString countText;
    int enabledCount = 1;  // act boxes 1..enabledCount are enabled
    ActBoxes boxes;
    QString tariffText;
    QString payment;
};

// The journal line to record.
struct ActRecord
{
    QDate dat;
    QString nom;
    int nbr = 0;
    std::optional<QString> acte;  // not set when the count is an integer beyond 0..5
    Money tarif;
    QString moyReg;

    friend bool operator==(const ActRecord &, const ActRecord &) = default;
};

// The record, or the message box to show instead; nothing is to be written then.
struct ActValidation
{
    std::optional<ActRecord> record;
    QString caption;
    QString message;
    int emptyBox = 0;  // 1..5: the enabled act box left empty, for the focus
};
ActValidation validateActEntry(const ActEntry &entry, const QString &currencySymbol);

QString inputErrorCaption();  // "SAISIE INCORRECTE"
QString inputErrorText();     // its two lines

} // namespace ActRules
