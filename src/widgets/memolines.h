#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The lines of a text as a box of a given width shows them: each paragraph broken where the
// box wraps it (at a word boundary, or anywhere in a word longer than the width).
namespace MemoLines {

// One output line per displayed line. An empty paragraph gives an empty line; a final line
// break adds no line; the spaces at a soft break are dropped, as they show nothing.
// A width of zero or less leaves the paragraphs whole.
QStringList displayedLines(const QString &text, const QFont &font, qreal width);

// The width the text of a memo gets when the memo itself is `memoWidth` pixels wide: less its
// frame, its document margins and its vertical scroll bar when one is always shown.
qreal textWidth(const QPlainTextEdit &memo, int memoWidth);

// The lines of `text` as the memo shows them when it is `memoSize` large, in its font: broken at
// the width its text gets there, less the vertical scroll bar when the text is too long for the
// memo's height and the bar shows.
QStringList shownLines(const QPlainTextEdit &memo, const QString &text, QSize memoSize);

} // namespace MemoLines
