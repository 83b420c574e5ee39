/*
 * Applies the consultation page's choices to its texts: a standard prescription, a medication, an
 * examination mask or the habitual treatment. Every addition goes through appendLine, which puts
 * exactly one line break between the old text and the new. Mask names and texts are taken from
 * PickLists lines split at their first "$".
 */
#include "rules/prescriptionrules.h"

#include "data/picklists.h"

namespace PrescriptionRules {

QString appendLine(const QString &text, const QString &line)
{
    if (text.isEmpty())
        return line;
    // "A\n" plus "B" gives "A\nB", the same as "A" plus "B". An empty line still adds a break.
    if (text.endsWith(u'\n'))
        return text + line;
    return text + u'\n' + line;
}

QString appendLines(QString text, const QStringList &lines)
{
    for (const QString &line : lines)
        text = appendLine(text, line);
    return text;
}

void applyStandardPrescription(Consultation &consultation, const StandardPrescription &prescription)
{
    if (!prescription.pathologie.isEmpty()) {
        consultation.motif = consultation.motif.isEmpty()
                                 ? prescription.pathologie
                                 : consultation.motif + QStringLiteral(" + ") + prescription.pathologie;
    }
    if (!prescription.qsp.isEmpty())
        consultation.qsp = prescription.qsp;
    // Empty slots among the ten are skipped, so they add no blank lines.
    for (const QString &med : prescription.meds) {
        if (!med.isEmpty())
            consultation.ttt = appendLine(consultation.ttt, med);
    }
}

QStringList medicationLines(const Medication &medication)
{
    QString first = medication.nom;
    if (!medication.presentation.isEmpty())
        first += u' ' + medication.presentation;
    // This space and the one added before the dosage make two. "X", "cp" and "1/j" give "X cp
    // 1/j". Without a dosage, the two spaces come before the duration.
    first += u' ';
    if (!medication.posologie.isEmpty())
        first += u' ' + medication.posologie;
    if (!medication.duree.isEmpty())
        first += u' ' + medication.duree;
    QStringList lines{first};
    if (!medication.remarque.isEmpty())
        lines << u'(' + medication.remarque + u')';
    return lines;
}

void applyMedication(Consultation &consultation, const Medication &medication)
{
    consultation.ttt = appendLines(consultation.ttt, medicationLines(medication));
}

QStringList maskNames(const QString &masques)
{
    QStringList names = PickLists::names(masques);
    // A line without "$" has no name to choose, and a name given twice is one choice.
    names.removeAll(QString());
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList maskTexts(const QString &masques, const QString &name)
{
    QStringList texts;
    for (const QString &line : PickLists::lines(masques)) {
        const qsizetype dollar = line.indexOf(u'$');
        // The name must equal the text before the first "$" exactly, case included. Lines without
        // "$" are skipped.
        if (dollar < 0 || line.left(dollar) != name)
            continue;
        texts << line.mid(dollar + 1, MaskTextLimit);
    }
    return texts;
}

bool applyMask(Consultation &consultation, const QString &masques, const QString &name)
{
    const QStringList texts = maskTexts(masques, name);
    consultation.exam = appendLines(consultation.exam, texts);
    // True whenever a mask matched, even if its text is empty.
    return !texts.isEmpty();
}

void renew(Consultation &consultation, const HabitualTreatment &habitual, bool ald)
{
    // The habitual treatment keeps its own line breaks, but never runs on into the last line
    // already prescribed: "Sirop" then "KARDEGIC" must not print as "SiropKARDEGIC".
    auto join = [](const QString &text, const QString &added) {
        return added.isEmpty() ? text : appendLine(text, added);
    };
    if (ald)
        consultation.tttAld = join(consultation.tttAld, habitual.tttAld);
    consultation.ttt = join(consultation.ttt, habitual.ttt);
    // The length is replaced even when the habitual one is empty. With ald false, the ALD text is
    // left untouched.
    consultation.qsp = habitual.qsp;
    consultation.motif = consultation.motif.isEmpty() ? QStringLiteral("RO")
                                                      : QStringLiteral("RO + ") + consultation.motif;
}

} // namespace PrescriptionRules
