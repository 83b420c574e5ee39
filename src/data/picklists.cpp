#include "picklists.h"

namespace PickLists {

QStringList lines(const QString &memoText)
{
    QString text = memoText;
    text.remove(u'\r');
    QStringList out = text.split(u'\n');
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
    for (const QString &line : lines(memoText))
        if (line.mid(6) == town)
            code = line.left(5);
    return code;
}

} // namespace PickLists
