/*
 * Turns patient values into the window's texts: the age from two dates, the tab captions with
 * their counts, the deletion question, the history entries and the check of a social-security key.
 * ageText relies on ageDigits and secuWarning relies on secuExpectedKey; the other functions stand
 * alone, and none keeps state.
 */
#include "rules/patientrules.h"

namespace PatientRules {

QString ageDigits(const QDate &birth, const QDate &today)
{
    // The days elapsed, read as a date after the day count's origin: its year is the age.
    // A child born today or yesterday would land in 1899 and read "99": count it as under a
    // year, as it is. A birth date still ahead keeps "99".
    const QDate origin(1899, 12, 30);
    const qint64 elapsed = birth.daysTo(today);
    // Example: 400 days elapsed gives 1901-02-03, read "01"; 200 days stays in 1900 and reads
    // "00", which ageText turns into "< 01 ans". A negative count lands before the origin, in
    // 1899.
    const QDate asDate = origin.addDays(elapsed == 0 || elapsed == 1 ? 2 : elapsed);
    // Width 2 with zero fill: the year 1901 reads "01".
    return QStringLiteral("%1").arg(asDate.year() % 100, 2, 10, QLatin1Char('0'));
}

QString ageText(const QDate &birth, const QDate &today)
{
    if (!birth.isValid())
        return QStringLiteral("Age patient = ?? ans");
    const QString digits = ageDigits(birth, today);
    if (digits == QLatin1String("00"))
        return QStringLiteral("Age patient < 01 ans");
    return QStringLiteral("Age patient = ") + digits + QStringLiteral(" ans");
}

QString consultationsTab(int count)
{
    return QStringLiteral("       Consultations (%1)     ").arg(count);
}

QString courriersTab(int count)
{
    return QStringLiteral("           Courriers (%1)         ").arg(count);
}

QString laboTab(int count)
{
    return QStringLiteral("Examens de laboratoires (%1)").arg(count);
}

bool isLearnedProfession(const QString &value, const QStringList &items)
{
    // Only characters below 'a' qualify: capitals, digits and punctuation. A lowercase letter or
    // any letter past ASCII, even a capital such as É, is not learned. The match against the items
    // is case-sensitive.
    return !value.isEmpty() && value.at(0).unicode() < u'a' && !items.contains(value);
}

QString historyEntry(const QString &nom, const QString &prenom)
{
    return nom + QLatin1Char(' ') + prenom;
}

HistoryName splitHistoryEntry(const QString &entry)
{
    // "DUPONT Jean Paul" splits into "DUPONT" and "Jean Paul". An empty entry returns two empty
    // strings.
    qsizetype at = entry.indexOf(QLatin1Char(' '));
    if (at < 0)
        at = entry.size() - 1;
    if (at < 0)
        return {};
    return {entry.left(at), entry.mid(at + 1)};
}

bool secuDepartmentAcceptable(QChar sixth, QChar seventh)
{
    auto blankOrDigit = [](QChar c) { return c.isDigit() || c == u' ' || c == u'_'; };
    // A Corsican letter at place seven needs "2" or a blank at place six, so "2A" and "_A" pass
    // and "3A" does not. Otherwise each place takes a digit, a space or an underscore.
    if (seventh == u'A' || seventh == u'B')
        return sixth == u'2' || sixth == u' ' || sixth == u'_';
    return blankOrDigit(sixth) && blankOrDigit(seventh);
}

int secuExpectedKey(const QString &number13)
{
    if (number13.size() != 13)
        return -1;
    QString digits = number13;
    // Places 6 and 7 are indexes 5 and 6. The letter is upper-cased first, so "2a" counts as "2A".
    const QString department = digits.mid(5, 2).toUpper();
    if (department == QLatin1String("2A"))
        digits.replace(5, 2, QStringLiteral("19"));
    else if (department == QLatin1String("2B"))
        digits.replace(5, 2, QStringLiteral("18"));
    for (QChar c : digits)
        if (!c.isDigit())
            return -1;
    // Thirteen digits fit in a 64-bit integer. The key is 97 minus the remainder, so it ranges
    // from 1 to 97, and a number divisible by 97 calls for 97.
    return int(97 - digits.toLongLong() % 97);
}

QString secuWarning(const QString &stored)
{
    const QString number = stored.left(13);
    // Index 13 holds the separator, so the key is read from indexes 14 and 15.
    const QString key = stored.mid(14, 2).trimmed();
    // A number shorter than 13 once trimmed, or a blank key, counts as not filled in and gives no
    // warning.
    if (number.trimmed().size() < 13 || key.isEmpty())
        return {};
    const int expected = secuExpectedKey(number);
    if (expected < 0)
        return QStringLiteral("Numéro de sécurité sociale incorrect");
    bool ok = false;
    const int given = key.toInt(&ok);
    if (ok && given == expected)
        return {};
    // The expected key is shown on two digits, so 7 reads "07".
    return QStringLiteral("Clé de sécurité sociale incorrecte (attendue : %1)")
        .arg(expected, 2, 10, QLatin1Char('0'));
}

} // namespace PatientRules

QString PatientRules::deletionQuestion(int consultations, int letters, int results)
{
    // A count of 1 takes the singular phrase with its own possessive. Larger counts take "ses N"
    // and the plural.
    auto kind = [](int count, const char *one, const char *several) {
        return count == 1 ? QString::fromUtf8(one) : QStringLiteral("ses %1 %2").arg(count).arg(QString::fromUtf8(several));
    };
    QStringList parts;
    if (consultations > 0)
        parts << kind(consultations, "sa consultation", "consultations");
    if (letters > 0)
        parts << kind(letters, "son courrier", "courriers");
    if (results > 0)
        parts << kind(results, "son examen", "examens");
    if (parts.isEmpty())
        return QStringLiteral("Supprimer l'enregistrement ?");
    // As French joins a list: commas, then "et" before the last.
    const QString last = parts.takeLast();
    QString question = QStringLiteral("Supprimer le patient");
    for (const QString &part : parts)
        question += QStringLiteral(", ") + part;
    // With only one kind, nothing is left before it: (1, 0, 0) gives "Supprimer le patient et sa
    // consultation ?". (3, 1, 0) gives "Supprimer le patient, ses 3 consultations et son courrier
    // ?".
    return question + QStringLiteral(" et ") + last + QStringLiteral(" ?");
}
