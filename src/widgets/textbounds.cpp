/*
 * Checks text about to enter a text box against a longest word and a longest paragraph, and
 * refuses the whole insertion with a message when either would be exceeded. BoundedTextEdit sends
 * both pastes or drops and key presses through accepts(), which works out the plain text they
 * would insert and the parts of the caret's paragraphs on each side of the selection, then asks
 * refusal() for a reason.
 */
#include "textbounds.h"

#include "messagebox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace TextBounds {

namespace {

bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// A space where a line may break: not the no-break spaces.
bool endsWord(QChar c)
{
    return c.isSpace() && c != QChar::Nbsp && c != QChar(0x2007) && c != QChar(0x202F);
}

QString wordRefusal()
{
    return QStringLiteral("Le texte n'a pas été inséré : il contient un mot de plus de %1 caractères sans espace "
                          "ni retour à la ligne, que la fiche ne peut pas afficher sans se bloquer.")
        .arg(LongestWord);
}

QString paragraphRefusal()
{
    return QStringLiteral("Le texte n'a pas été inséré : il formerait un paragraphe de plus de %1 caractères sans "
                          "retour à la ligne. Insérez-le en plusieurs fois, avec des retours à la ligne.")
        .arg(LongestParagraph);
}

} // namespace

QString refusal(QStringView before, QStringView inserted, QStringView after)
{
    // The word and the paragraph that end where the text goes in.
    qsizetype word = 0;
    // Counts back from the caret to the last breaking space, stopping one past LongestWord so a
    // long paragraph is not scanned whole; before ending in "abc def" gives 3.
    while (word < before.size() && word <= LongestWord && !endsWord(before.at(before.size() - 1 - word)))
        ++word;
    qsizetype paragraph = before.size();
    for (const QChar c : inserted) {
        // A line break in the inserted text starts a new word and paragraph, so nothing before it
        // counts any more.
        if (endsParagraph(c)) {
            word = 0;
            paragraph = 0;
            continue;
        }
        word = endsWord(c) ? 0 : word + 1;
        ++paragraph;
        if (word > LongestWord)
            return wordRefusal();
        if (paragraph > LongestParagraph)
            return paragraphRefusal();
    }
    // The word and the paragraph go on after the text put in; deleting is always allowed.
    if (!inserted.isEmpty()) {
        qsizetype rest = 0;
        while (rest < after.size() && word + rest <= LongestWord && !endsWord(after.at(rest)))
            ++rest;
        if (word + rest > LongestWord)
            return wordRefusal();
        // The rest of the paragraph after the caret counts whole: 99 990 characters up to the end
        // of the insertion plus 20 after give 100 010, over the bound.
        if (paragraph + after.size() > LongestParagraph)
            return paragraphRefusal();
    }
    return QString();
}

QString refusal(const QTextCursor &caret, QStringView inserted)
{
    const QTextBlock first = caret.document()->findBlock(caret.selectionStart());
    const QTextBlock last = caret.document()->findBlock(caret.selectionEnd());
    const QString firstText = first.text();
    const QString lastText = last.text();
    // A selection over several blocks is measured from the start of its first block and up to the
    // end of its last block; the selected text itself is left out, being replaced.
    return refusal(QStringView(firstText).left(caret.selectionStart() - first.position()), inserted,
                   QStringView(lastText).mid(caret.selectionEnd() - last.position()));
}

QString insertedText(const QMimeData &source, bool richText)
{
    if (richText && source.hasHtml())
        return QTextDocumentFragment::fromHtml(source.html()).toPlainText();
    return source.hasText() ? source.text() : QString();
}

QString typedText(const QKeyEvent &event)
{
    const QString text = event.text();
    // Shortcuts with Ctrl or Meta, and keys whose text holds a control character other than tab,
    // such as Return or Backspace, count as inserting nothing and are let through unchecked.
    if (text.isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return QString();
    for (const QChar c : text)
        if (!c.isPrint() && c != u'\t')
            return QString();
    return text;
}

bool accepts(QWidget *box, const QTextCursor &caret, const QString &inserted)
{
    if (inserted.isEmpty())
        return true;
    const QString why = refusal(caret, inserted);
    if (why.isEmpty())
        return true;
    MessageBox::error(box, QStringLiteral("TEXTE TROP LONG"), why);
    return false;
}

} // namespace TextBounds

BoundedTextEdit::BoundedTextEdit(QWidget *parent) : QTextEdit(parent)
{
}

void BoundedTextEdit::insertFromMimeData(const QMimeData *source)
{
    // Read-only boxes and a null source go straight to the base class unchecked.
    if (!isReadOnly() && source
        && !TextBounds::accepts(this, textCursor(), TextBounds::insertedText(*source, acceptRichText())))
        return;
    QTextEdit::insertFromMimeData(source);
}

void BoundedTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && !TextBounds::accepts(this, textCursor(), TextBounds::typedText(*event))) {
        // Accepting the event keeps it from reaching the parent; the refused key inserts nothing.
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
