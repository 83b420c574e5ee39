#pragma once

#include <QString>
#include <QStringList>

// The pick lists kept one entry a line in the reference table.
namespace PickLists {

// The lines of a memo text, as the memo shows them (a final line break adds no line).
QStringList lines(const QString &memoText);
// Town lines "CCCCC Town": the towns, without the postal code and its separator.
QStringList towns(const QString &memoText);
// Act and mask lines "name$value": the names (a line without "$" gives an empty name).
QStringList names(const QString &memoText);
// The value after the first "$" of the line of that name, if any.
QString valueOf(const QString &memoText, const QString &name);
// The entries in the order of names: case and accents aside, then as typed ("Échodoppler"
// before "Scanner").
QStringList inNameOrder(QStringList entries);
// The memo text with a learned entry added, every line kept, the lines in the order of names;
// the text unchanged when the entry is already one of its lines.
QString withEntry(const QString &memoText, const QString &entry);
// The postal code of a town: the last line whose town is exactly that text wins;
// empty when no line matches.
QString postalCodeOf(const QString &memoText, const QString &town);

} // namespace PickLists
