#pragma once

#include <QString>
#include <QStringList>
#include <array>

// How the consultation page builds a prescription: from a standard prescription, a standard
// medication, an examination mask or the habitual treatment. Plain texts in, texts out.
namespace PrescriptionRules {

// The texts of the consultation the rules change, as the page's controls hold them.
struct Consultation
{
    QString motif;
    QString qsp;
    QString exam;
    QString ttt;        // outside ALD (the whole prescription of a patient without ALD)
    QString tttAld;     // under ALD
};

struct StandardPrescription
{
    QString pathologie;
    QString qsp;
    std::array<QString, 10> meds; // MED0 to MED9
};

struct Medication
{
    QString nom;
    QString presentation;
    QString posologie;
    QString duree;
    QString remarque;
};

struct HabitualTreatment
{
    QString ttt;        // TTTHAB
    QString tttAld;     // TTTHABALD
    QString qsp;
};

// The longest mask text taken into the examination notes.
constexpr qsizetype MaskTextLimit = 200;

// `text` with `line` added as a new line at its end.
QString appendLine(const QString &text, const QString &line);
QString appendLines(QString text, const QStringList &lines);

// A click on a standard prescription: the motive gains the pathology (after " + " when it had
// one), the prescription length becomes the prescription's, and its lines go below the part
// outside ALD, for every patient.
void applyStandardPrescription(Consultation &consultation, const StandardPrescription &prescription);

// The lines a standard medication gives: name, form, two spaces before the dosage, duration;
// then its remark in parentheses, if any.
QStringList medicationLines(const Medication &medication);
// A click on a medication: its lines go below the part outside ALD; nothing else changes.
void applyMedication(Consultation &consultation, const Medication &medication);

// The mask names of the list: the text of each line before its first "$", sorted, each once.
QStringList maskNames(const QString &masques);
// The texts of every mask of exactly that name, each cut to MaskTextLimit characters.
QStringList maskTexts(const QString &masques, const QString &name);
// A choice in the mask list: each matching mask text goes below the examination notes.
// True when something was added.
bool applyMask(Consultation &consultation, const QString &masques, const QString &name);

// Renewal of the habitual treatment: each habitual text added below the prescription's, on a
// line of its own, the habitual length, and the motive "RO" or "RO + " before the old one.
void renew(Consultation &consultation, const HabitualTreatment &habitual, bool ald);

} // namespace PrescriptionRules
