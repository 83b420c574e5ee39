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

void breakParagraph(const QString &paragraph, const QFont &font, qreal width, QStringList &out)
{
    if (paragraph.isEmpty() || width <= 0) {
        out << paragraph;
        return;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << line;
    }
    layout.endLayout();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString piece = paragraph.mid(lines[i].textStart(), lines[i].textLength());
        // Only a soft break loses its spaces; the paragraph's own end keeps what was typed.
        out << (i + 1 < lines.size() ? trimmedEnd(piece) : piece);
    }
}

} // namespace

QStringList displayedLines(const QString &text, const QFont &font, qreal width)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    plain.replace(QChar::ParagraphSeparator, u'\n');
    plain.replace(QChar::LineSeparator, u'\n');
    if (plain.endsWith(u'\n'))
        plain.chop(1);
    QStringList out;
    if (text.isEmpty())
        return out;
    const QStringList paragraphs = plain.split(u'\n');
    for (const QString &paragraph : paragraphs)
        breakParagraph(paragraph, font, width, out);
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
