#pragma once

// A letter-like document with every format the rich-text codec knows (fonts, sizes, bold,
// italic, colour, indents, centring, bullets, tabs, characters outside Windows-1252), grown to
// the wanted size of its file: the sample of the benchmarks that open a prescription.
#include "rules/rtf.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace Bench {

inline void fillBigDocument(QTextDocument &document, qsizetype bytes)
{
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    italic.setForeground(QColor(0, 0, 160));
    QTextBlockFormat indented;
    indented.setTextIndent(38.67);
    indented.setLeftMargin(20);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    for (int paragraph = 0; Rtf::write(document).size() < bytes; ++paragraph) {
        for (int i = 0; i < 100; ++i) {
            cursor.insertBlock(i % 7 == 0 ? centred : indented);
            if (i % 11 == 0)
                cursor.createList(QTextListFormat::ListDisc);
            cursor.insertText(QStringLiteral("Paragraphe %1 : ").arg(paragraph * 100 + i), bold);
            cursor.insertText(QStringLiteral("le patient présente une fièvre à 39 °C depuis trois jours, "), plain);
            cursor.insertText(QStringLiteral("œdème — traitement symptomatique\t"), italic);
            cursor.insertText(QStringLiteral("Ω ≤ 1 g/j"), plain);
        }
    }
}

// The file of such a document of about `bytes` bytes.
inline QByteArray richTextSample(qsizetype bytes)
{
    QTextDocument document;
    fillBigDocument(document, bytes);
    return Rtf::write(document);
}

} // namespace Bench
