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
// far less than one per paragraph.
void breakText(const QStringList &paragraphs, const QFont &font, qreal width, QStringList &out)
{
    const QString joined = paragraphs.join(QChar::LineSeparator);
    QTextLayout layout(joined, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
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
}

} // namespace

QStringList displayedLines(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty())
        return {};
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    plain.replace(QChar::ParagraphSeparator, u'\n');
    plain.replace(QChar::LineSeparator, u'\n');
    if (plain.endsWith(u'\n'))
        plain.chop(1);
    const QStringList paragraphs = plain.split(u'\n');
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

} // namespace MemoLines
