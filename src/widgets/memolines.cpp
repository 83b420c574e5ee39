#include "memolines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace MemoLines {

namespace {

QString trimmedEnd(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

// The whole text is laid out at once, its paragraphs ended by line separators: one layout costs
// far less than one per paragraph. Gives the height of the lines, as a memo stacks them.
qreal breakText(const QStringList &paragraphs, const QFont &font, qreal width, QStringList &out)
{
    const QString joined = paragraphs.join(QChar::LineSeparator);
    QTextLayout layout(joined, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    const int count = layout.lineCount();
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        QString piece = joined.mid(line.textStart(), line.textLength());
        if (piece.endsWith(QChar::LineSeparator)) {
            piece.chop(1);
            out << piece; // the paragraph's own end keeps what was typed
        } else if (i + 1 < count) {
            out << trimmedEnd(piece); // a soft break loses its spaces
        } else {
            out << piece;
        }
    }
    return height;
}

// The paragraphs of a memo's text: its line breaks as stored, a final one opening no line.
QStringList paragraphsOf(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    plain.replace(QChar::ParagraphSeparator, u'\n');
    plain.replace(QChar::LineSeparator, u'\n');
    if (plain.endsWith(u'\n'))
        plain.chop(1);
    return plain.split(u'\n');
}

} // namespace

QStringList displayedLines(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty())
        return {};
    const QStringList paragraphs = paragraphsOf(text);
    if (width <= 0)
        return paragraphs;
    QStringList out;
    breakText(paragraphs, font, width, out);
    return out;
}

qreal textWidth(const QPlainTextEdit &memo, int memoWidth)
{
    qreal width = memoWidth - 2 * memo.frameWidth() - 2 * memo.document()->documentMargin();
    if (memo.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        width -= memo.verticalScrollBar()->sizeHint().width();
    return width;
}

QStringList shownLines(const QPlainTextEdit &memo, const QString &text, QSize memoSize)
{
    if (text.isEmpty())
        return {};
    const QStringList paragraphs = paragraphsOf(text);
    const qreal width = textWidth(memo, memoSize.width());
    if (memo.lineWrapMode() == QPlainTextEdit::NoWrap || width <= 0)
        return paragraphs;
    QStringList lines;
    const qreal height = breakText(paragraphs, memo.font(), width, lines);
    if (memo.verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
        return lines;
    // The memo shows its bar once its lines and its document margins above and below fill its
    // height, less its frame; its text then gets the bar's width less.
    const qreal margin = memo.document()->documentMargin();
    const int viewportHeight = memoSize.height() - 2 * memo.frameWidth();
    if (height + 2 * margin + 1 <= viewportHeight)
        return lines;
    lines.clear();
    breakText(paragraphs, memo.font(), width - memo.verticalScrollBar()->sizeHint().width(), lines);
    return lines;
}

} // namespace MemoLines
