#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the notepad computes: the practice's particulars, the mail it hands to the mail
// program, and where its printed pages break.
namespace NotepadRules {

// The practice's particulars as the main window's practitioner boxes show them.
struct Particulars
{
    QString cabinet;
    QString nom;
    QString prenom;
    QString adresse;
    QString cp;
    QString ville;
    QString tel1;
    QString tel2;
};

// The lines appended at the end of the text; `textEmpty` says whether it holds nothing yet.
QStringList particularsLines(const Particulars &particulars, bool textEmpty);

// The question asked before the mail program is opened.
QString mailQuestion();

struct Mail
{
    QString subject;
    QString body;
};

// Subject: the first displayed line; body: every displayed line followed by CR LF.
Mail mail(const QStringList &displayedLines);

// A "mailto:" address with no recipient; an empty body is left out. Every character but the
// unreserved ones is percent-encoded, so "&", "+", "#" and "%" reach the mail program as typed.
QUrl mailtoUrl(const QString &subject, const QString &body);

// Above this many characters a mail address is not handed over whole: the desktop's opener and
// the mail programs cut long addresses.
constexpr qsizetype MailtoSafeLength = 32000;

// A line of the laid-out text: its top and its height, in the page's units.
struct LineBox
{
    qreal top = 0;
    qreal height = 0;
};

// The tops of the pages that hold the lines laid one below the other, each page `pageHeight`
// high: a page breaks before the first line that would overflow it; a line is never cut, and a
// line taller than a page has a page of its own. Always at least one page.
QList<qreal> pageTops(const QList<LineBox> &lines, qreal pageHeight);

} // namespace NotepadRules
