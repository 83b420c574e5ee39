/*
 * Builds the name a practitioner signs with ("Dr" before his trimmed first name and surname) and
 * draws initials back from such a name, dropping a leading title.
 */
#include "authorship.h"

#include <QRegularExpression>
#include <QStringList>

namespace Authorship {

QString practitionerName(const QString &firstName, const QString &surname)
{
    // Joining before trimming drops the space a missing half leaves: ("", "MARTIN") gives "
    // MARTIN", then "Dr MARTIN".
    const QString name = QStringList{firstName.trimmed(), surname.trimmed()}.join(u' ').trimmed();
    return name.isEmpty() ? QString() : QStringLiteral("Dr ") + name;
}

QString initials(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s\\-]+"));
    static const QStringList titles = {QStringLiteral("dr"), QStringLiteral("dr."), QStringLiteral("pr"),
                                       QStringLiteral("pr."), QStringLiteral("docteur"),
                                       QStringLiteral("professeur")};
    QStringList words = name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Only the first word can be a title, compared in lower case.
    if (!words.isEmpty() && titles.contains(words.first().toLower()))
        words.removeFirst();
    QString out;
    for (const QString &part : words.join(u' ').split(separators, Qt::SkipEmptyParts))
        if (part.front().isLetter())
            out += part.front().toUpper();
    return out;
}

} // namespace Authorship
