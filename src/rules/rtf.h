#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QTextDocument;

// Rich-text files (RTF 1.x) read into and written from a QTextDocument, and the plain-text
// files that the prescription editor also opens.
//
// Lengths in a QTextDocument (indents, tab stops, line heights) are in layout units of 1/96
// inch, which Qt scales to the paint device; RTF counts twips (1/1440 inch), so one layout
// unit is 15 twips, and a point is 4/3 of a layout unit.
namespace Rtf {

constexpr double twipsPerLayoutUnit = 15.0;
constexpr double layoutUnitsPerPoint = 4.0 / 3.0;

// Whether the bytes are rich text: "{\rtf" after an optional UTF-8 byte-order mark and blanks.
bool isRtf(const QByteArray &bytes);

// How far a long read has gone, in thousandths; the read stops when it answers false.
using Progress = std::function<bool(int thousandths)>;

// Replaces the document's content by the RTF bytes, read as far as they make sense: unknown
// control words and destinations are skipped, a truncated or unbalanced file keeps what came
// before the fault, and nothing in the input can make the reader crash or run away. The time
// and memory taken grow in proportion to the file's size. Returns false when the progress
// answered false: the document then holds part of the file, so read into a document of your
// own when the reader may be stopped.
bool read(const QByteArray &bytes, QTextDocument &document, const Progress &progress = {});

// The document as RTF: a font table, \ansi\ansicpg1252, \'hh for the characters of
// Windows-1252 and \uN? for the others; paragraphs with alignment, indents, tab stops, line
// height and bullets; runs with font, size, bold, italic, underline and colour.
QByteArray write(const QTextDocument &document);

// The text of a file that is not rich text: UTF-16 (little- or big-endian) or UTF-8 when the
// bytes start with that encoding's byte-order mark, else UTF-8 when the bytes are valid UTF-8,
// Windows-1252 otherwise; the mark is dropped and line ends become "\n".
QString decodePlainText(const QByteArray &bytes);

// How many paragraphs the file holds, counted without reading it: the paragraph marks (\par) of
// rich text, the line breaks of plain text.
qsizetype paragraphCount(const QByteArray &bytes);

// Windows-1252 bytes as text (the five bytes that code page leaves undefined map to the C1
// controls of the same value, as Windows does).
QString decodeWindows1252(QByteArrayView bytes);

// Replaces the document's content by a file's bytes: rich text when isRtf(), plain text
// otherwise. Returns whether the bytes were rich text. A progress that stops the read leaves
// the document partly read, as read() does.
bool load(const QByteArray &bytes, QTextDocument &document, const Progress &progress = {});

} // namespace Rtf
