#include "rules/communes.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QtGlobal>
#include <algorithm>

namespace Communes {
namespace {

struct Commune {
    QString postalCode;
    QString name;
};

struct Data {
    QStringList departements;                  // in file order
    QHash<QString, QList<Commune>> communes;   // by département
};

Data load()
{
    Data data;
    QFile file(QStringLiteral(":/resources/communes/communes.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Communes: cannot read the communes resource");
        return data;
    }
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() != 3 || fields[1].size() != 5 || fields[2].isEmpty())
            continue;
        const QString departement = fields[0].toString();
        auto it = data.communes.find(departement);
        if (it == data.communes.end()) {
            data.departements << departement;
            it = data.communes.insert(departement, {});
        }
        it->append({fields[1].toString(), fields[2].toString()});
    }
    return data;
}

// Read once, on first use.
const Data &data()
{
    static const Data loaded = load();
    return loaded;
}

QString normalized(const QString &departement)
{
    return departement.trimmed().toUpper();
}

QString withoutTrailingBlanks(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    line.truncate(end);
    return line;
}

} // namespace

QStringList departements()
{
    return data().departements;
}

bool isDepartement(const QString &departement)
{
    return data().communes.contains(normalized(departement));
}

QStringList townLines(const QString &departement)
{
    QList<Commune> communes = data().communes.value(normalized(departement));

    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(communes.begin(), communes.end(), [&collator](const Commune &a, const Commune &b) {
        if (const int byName = collator.compare(a.name, b.name); byName != 0)
            return byName < 0;
        if (a.postalCode != b.postalCode)
            return a.postalCode < b.postalCode;
        return a.name < b.name;   // names equal to the collator: keep a fixed order
    });

    // A town served by several postal codes (Toulouse, Ajaccio) is offered once, with its
    // first code: the town list then has no look-alike entries, and choosing the town gives
    // that code, which the doctor can still correct.
    QStringList lines;
    lines.reserve(communes.size());
    QString previousName;
    for (const Commune &commune : communes) {
        if (commune.name == previousName)
            continue;
        previousName = commune.name;
        lines << commune.postalCode + u' ' + commune.name;
    }
    return lines;
}

QString mergeTownLines(const QString &existingMemoText, const QStringList &added, int *addedCount)
{
    // Keep the memo's own line break (a list saved by the old program uses CR LF).
    const QString lineBreak = existingMemoText.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n")
                                                                                : QStringLiteral("\n");
    // A town already listed keeps its line: with another postal code after it, the town box
    // would give that one instead of the code the practitioner chose (the last line wins).
    QSet<QString> present;
    QSet<QString> towns;
    for (const QString &line : existingMemoText.split(u'\n')) {
        const QString key = withoutTrailingBlanks(line);
        present.insert(key);
        if (key.size() > 6)
            towns.insert(key.mid(6));
    }

    QString merged = existingMemoText;
    int count = 0;
    for (const QString &line : added) {
        const QString key = withoutTrailingBlanks(line);
        const QString town = key.mid(6);
        if (key.isEmpty() || present.contains(key) || (!town.isEmpty() && towns.contains(town)))
            continue;
        present.insert(key);
        if (!town.isEmpty())
            towns.insert(town);
        if (!merged.isEmpty() && !merged.endsWith(u'\n'))
            merged += lineBreak;
        merged += key;
        ++count;
    }
    // A memo that ended with a line break still does.
    if (count > 0 && existingMemoText.endsWith(u'\n'))
        merged += lineBreak;
    if (addedCount)
        *addedCount = count;
    return merged;
}

} // namespace Communes
