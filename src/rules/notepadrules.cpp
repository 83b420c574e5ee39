/*
 * Builds the notepad's texts from plain values: the practitioner lines added to the text, the mail
 * question, the subject and body taken from the displayed lines, the encoded mailto address, and
 * the tops of the printed pages. Each function stands alone and keeps no state.
 */
#include "rules/notepadrules.h"

namespace NotepadRules {

namespace {

const QString Indent = QStringLiteral("        "); // 8 spaces

} // namespace

QStringList particularsLines(const Particulars &p, bool textEmpty)
{
    QStringList out;
    // A text that already holds something gets a line of spaces first, so the particulars stand
    // apart from it.
    if (!textEmpty)
        out << Indent;
    out << Indent + p.cabinet;
    out << Indent + QStringLiteral("Dr ") + p.nom + u' ' + p.prenom;
    out << Indent + p.adresse + QStringLiteral("  ") + p.cp + u' ' + p.ville;
    out << Indent + QStringLiteral("Tél : ") + p.tel1 + QStringLiteral("  -  ") + p.tel2;
    return out;
}

QString mailQuestion()
{
    const QStringList lines{QStringLiteral("   Envoyer par E-Mail ?"),
                            QString(),
                            QStringLiteral("La première ligne de votre"),
                            QStringLiteral("   texte servira de sujet"),
                            QString(),
                            QStringLiteral("Appuyer sur <Echap> pour"),
                            QStringLiteral(" quitter la fenêtre d'E-Mail")};
    return lines.join(u'\n');
}

Mail mail(const QStringList &displayedLines)
{
    Mail m;
    // An empty list leaves both the subject and the body empty.
    if (!displayedLines.isEmpty())
        m.subject = displayedLines.first();
    for (const QString &line : displayedLines)
        m.body += line + QStringLiteral("\r\n");
    return m;
}

QUrl mailtoUrl(const QString &subject, const QString &body)
{
    QByteArray address = "mailto:?subject=" + QUrl::toPercentEncoding(subject);
    if (!body.isEmpty())
        address += "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QList<qreal> pageTops(const QList<LineBox> &lines, qreal pageHeight)
{
    QList<qreal> tops{lines.isEmpty() ? 0 : lines.first().top};
    for (const LineBox &line : lines) {
        // With pageHeight 100 and a page at 0, a line at top 90 that is 20 high ends at 110 and
        // opens a page at 90. A line taller than a page that starts at its page's own top opens
        // none, so it is never pushed to a second page.
        const bool overflows = line.top + line.height > tops.last() + pageHeight;
        if (overflows && line.top > tops.last())
            tops << line.top;
    }
    return tops;
}

} // namespace NotepadRules
