/*
 * Reads and edits pick lists kept as memo text, one entry a line. Every function starts from
 * lines(). Town lines are read by position: the postal code is the first five characters and the
 * town starts at the seventh. Named lines are split at their first "$". withEntry appends an entry
 * and re-sorts the whole list through inNameOrder, which orders by the record fields' sort key and
 * comparison.
 */
#include "picklists.h"

#include "record.h"

#include <QList>
#include <algorithm>
#include <utility>

namespace PickLists {

QStringList lines(const QString &memoText)
{
    QString text = memoText;
    // Carriage returns are dropped first, so "a\r\nb" splits into the same two lines as "a\nb".
    text.remove(u'\r');
    QStringList out = text.split(u'\n');
    // Only one empty last line is dropped, the one a final line break leaves; blank lines inside
    // the text stay entries.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

QStringList towns(const QString &memoText)
{
    QStringList out;
    for (const QString &line : lines(memoText))
        out << line.mid(6);
    return out;
}

QStringList names(const QString &memoText)
{
    QStringList out;
    for (const QString &line : lines(memoText)) {
        const qsizetype dollar = line.indexOf(u'$');
        out << (dollar < 0 ? QString() : line.left(dollar));
    }
    return out;
}

QStringList inNameOrder(QStringList entries)
{
    // Each entry is paired with its sort key, computed once rather than at every comparison.
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(entries.size());
    for (const QString &entry : std::as_const(entries))
        keyed.append({Fields::sortKey({entry}), entry});
    // The sort is stable, so entries whose keys compare equal keep the order they had.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return Fields::compare(a.first, b.first) < 0;
    });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        entries[i] = keyed[i].second;
    return entries;
}

QString withEntry(const QString &memoText, const QString &entry)
{
    QStringList entries = lines(memoText);
    // An entry is a duplicate only when it equals a whole line exactly; differing case or blanks
    // still add a line.
    if (entries.contains(entry))
        return memoText;
    entries << entry;
    return inNameOrder(entries).join(u'\n');
}

QString valueOf(const QString &memoText, const QString &name)
{
    for (const QString &line : lines(memoText)) {
        const qsizetype dollar = line.indexOf(u'$');
        if (dollar >= 0 && line.left(dollar) == name)
            return line.mid(dollar + 1);
    }
    return QString();
}

QString postalCodeOf(const QString &memoText, const QString &town)
{
    QString code;
    // There is no early return, so a later line with the same town overwrites the code and the
    // last match wins.
    for (const QString &line : lines(memoText))
        if (line.mid(6) == town)
            code = line.left(5);
    return code;
}

} // namespace PickLists
