/*
 * Builds the lines each capture appends to the notepad: the patient's identity and history, a
 * consultation, a letter or a laboratory result. Every builder first calls start, which puts the
 * separator line before the capture only when the notepad already holds text, then adds headings
 * at the 8-space indent, detail lines at 11 spaces and memo lines at 12 spaces or behind a mark.
 * Empty pieces are dropped so that no label appears without a value.
 */
#include "rules/captures.h"

namespace Captures {

namespace {

const QString Heading = QStringLiteral("        ");         // 8 spaces
const QString Detail = QStringLiteral("           ");       // 11 spaces
const QString MemoIndent = QStringLiteral("            ");   // 12 spaces

// A masked box shows its literals when nothing was typed; an empty field reads the same.
bool blank(const QString &maskedText, const QString &emptyMask)
{
    // Masked boxes are compared with the literals they show when empty, e.g. "  /  /  " for a
    // date, so an untouched date counts as blank.
    return maskedText.isEmpty() || maskedText == emptyMask;
}

QString piece(const QString &text, const QString &after = QString())
{
    // Appends the spacing only after a non-empty piece, so an empty field adds neither text nor
    // spaces.
    return text.isEmpty() ? QString() : text + after;
}

void appendMemo(QStringList &out, const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines)
        out << prefix + line;
}

void start(QStringList &out, bool notepadEmpty)
{
    if (!notepadEmpty)
        out << separator();
}

QStringList document(const DocumentView &view, bool notepadEmpty, const QString &heading, const QString &mark)
{
    QStringList out;
    start(out, notepadEmpty);
    QString header = heading + view.date + QStringLiteral("     AUTEUR : ") + view.auteur
                     + QStringLiteral("     TYPE : ") + view.type;
    // Only a checked alert box adds the marker; a grey box reads as unchecked.
    if (view.alerte == Qt::Checked)
        header += QStringLiteral("     ( ! )");
    out << header;
    appendMemo(out, view.texte, mark);
    return out;
}

} // namespace

QString separator()
{
    return Heading;
}

QStringList patient(const PatientView &view, bool notepadEmpty)
{
    // Three spaces follow the first phone only, to part it from the second on the same line.
    const QString tel1 = blank(view.tel1, QString(14, u' ')) ? QString() : view.tel1 + QStringLiteral("   ");
    const QString tel2 = blank(view.tel2, QString(14, u' ')) ? QString() : view.tel2;
    const QString adresse = piece(view.adresse, QStringLiteral(" "));
    const QString cp = piece(view.cp, QStringLiteral(" "));
    const QString ville = view.ville;
    const QString assNom = piece(view.assNom, QStringLiteral(" "));
    const QString assPrenom = view.assPrenom;
    const QString naissance =
        blank(view.naissance, QStringLiteral("  /  /  ")) ? QString() : QStringLiteral("Né(e) le : ") + view.naissance;
    QString sexe;
    // A grey (partially checked) box writes no sex at all.
    if (view.sexe == Qt::Checked)
        sexe = QStringLiteral("Sexe : M   ");
    else if (view.sexe == Qt::Unchecked)
        sexe = QStringLiteral("Sexe : F   ");
    const QString ald = view.ald ? QStringLiteral("en ALD   ") : QString();
    const QString cmu = view.cmu ? QStringLiteral("sous CMU   ") : QString();
    const QString secu =
        blank(view.secu, QStringLiteral("             -  ")) ? QString() : QStringLiteral("N°S.S. : ") + view.secu;
    const QString civil =
        view.etatCivil.isEmpty() ? QString() : QStringLiteral("Etat civil : ") + view.etatCivil + QStringLiteral("   ");
    const QString prof = view.profession.isEmpty() ? QString() : QStringLiteral("Profession : ") + view.profession;

    QStringList out;
    start(out, notepadEmpty);
    out << Heading + QStringLiteral("PATIENT :");
    out << Detail + view.nom + u' ' + view.prenom + QStringLiteral("  ") + sexe + naissance;
    // Each detail line is written only when one of its pieces has text; the name line above is
    // always written.
    if (!assNom.isEmpty() || !assPrenom.isEmpty())
        out << Detail + QStringLiteral("Assuré(e) : ") + assNom + assPrenom;
    if (!ald.isEmpty() || !cmu.isEmpty() || !secu.isEmpty())
        out << Detail + ald + cmu + secu;
    if (!civil.isEmpty() || !prof.isEmpty())
        out << Detail + civil + prof;
    if (!adresse.isEmpty() || !cp.isEmpty() || !ville.isEmpty())
        out << Detail + QStringLiteral("Adresse : ") + adresse + cp + ville;
    if (!tel1.isEmpty() || !tel2.isEmpty())
        out << Detail + QStringLiteral("Tél : ") + tel1 + tel2;

    // The sections hold references to the view's memos and are read within this call; with ALD the
    // habitual treatment is split into in and out of ALD, without it the single list is used.
    const struct
    {
        const char *heading;
        const QStringList &lines;
        bool shown;
    } sections[] = {
        {"TRAITEMENT HABITUEL :", view.chron, !view.ald},
        {"TRAITEMENT HABITUEL EN ALD :", view.chronAld, view.ald},
        {"TRAITEMENT HABITUEL HORS ALD :", view.chronHald, view.ald},
        {"ANTECEDENTS MEDICAUX :", view.atcdMed, true},
        {"ANTECEDENTS CHIRURGICAUX :", view.atcdChir, true},
        {"ALLERGIES :", view.allergies, true},
        {"INTOLERANCES MEDICAMENTEUSES :", view.intolerances, true},
        {"VACCINS :", view.vaccins, true},
        {"DIVERS :", view.divers, true},
    };
    for (const auto &section : sections) {
        if (!section.shown || section.lines.isEmpty())
            continue;
        // Each shown section is preceded by an empty line; a section whose memo shows no lines is
        // left out with its heading.
        out << QString();
        out << Heading + QString::fromUtf8(section.heading);
        appendMemo(out, section.lines, MemoIndent);
    }
    return out;
}

QStringList consultation(const ConsultationView &view, bool notepadEmpty)
{
    QStringList out;
    start(out, notepadEmpty);
    // A blank date drops the header line, but the examination lines are still appended.
    if (!blank(view.date, QStringLiteral("  /  /  ")))
        out << Heading + QStringLiteral("CONSULTATION DU : ") + view.date + QStringLiteral("     MOTIF : ")
                   + view.motif;
    appendMemo(out, view.exam, MemoIndent);
    // Without ALD the outside-ALD prescription is the whole one and gets a plain heading; with ALD
    // the in-ALD list comes first.
    if (!view.ald) {
        if (!view.ttt.isEmpty()) {
            out << Heading + QStringLiteral("PRESCRIPTION : ");
            appendMemo(out, view.ttt, MemoIndent);
        }
        return out;
    }
    if (!view.tttAld.isEmpty()) {
        out << Heading + QStringLiteral("PRESCRIPTION EN ALD : ");
        appendMemo(out, view.tttAld, MemoIndent);
    }
    if (!view.ttt.isEmpty()) {
        out << Heading + QStringLiteral("PRESCRIPTION HORS ALD : ");
        appendMemo(out, view.ttt, MemoIndent);
    }
    return out;
}

QStringList letter(const DocumentView &view, bool notepadEmpty)
{
    // Letters and results differ only in the heading and the mark before each text line: "< " for
    // letters, "* " for results.
    return document(view, notepadEmpty, Heading + QStringLiteral("COURRIER DU : "), Detail + QStringLiteral("< "));
}

QStringList result(const DocumentView &view, bool notepadEmpty)
{
    return document(view, notepadEmpty, Heading + QStringLiteral("EXAMEN DU : "), Detail + QStringLiteral("* "));
}

} // namespace Captures
