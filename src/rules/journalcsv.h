#pragma once

#include "rules/journalrules.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The journal lines shown, as a CSV file that a French spreadsheet opens as it is.
namespace Journal {

// UTF-8 with a byte-order mark, ";" between fields, CRLF between records, "," as the decimal
// separator, dates dd/MM/yyyy, a title line with the grid's seven column titles. A text that
// holds ";", a quote or a line break is quoted; a text that a spreadsheet would take for a
// formula gets a leading apostrophe.
QByteArray journalCsv(const QList<Line> &lines);

// Writes the bytes to the path whole or not at all, readable by the owner only. Returns an
// empty text on success, otherwise a French message.
QString writeJournalCsv(const QString &path, const QByteArray &bytes);

} // namespace Journal
