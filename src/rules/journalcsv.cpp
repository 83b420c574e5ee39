#include "rules/journalcsv.h"

#include <QSaveFile>

namespace Journal {

namespace {

QString textField(const QString &text)
{
    QString out = text;
    // A leading =, +, -, @ (or a tab or carriage return, which some spreadsheets skip before
    // looking) would make the cell a formula.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!out.isEmpty() && formulaStarts.contains(out.front()))
        out.prepend(u'\'');
    if (out.contains(u';') || out.contains(u'"') || out.contains(u'\n') || out.contains(u'\r'))
        out = u'"' + out.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return out;
}

// Two decimals at least, four when the amount holds ten-thousandths, so nothing is rounded.
QString amountField(const std::optional<Money> &amount)
{
    if (!amount)
        return {};
    const std::int64_t units = amount->units();
    if (units % 100 == 0)
        return amount->format(u',');
    const std::uint64_t magnitude = units < 0 ? 0 - std::uint64_t(units) : std::uint64_t(units);
    return (units < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / Money::Scale) + u','
           + QStringLiteral("%1").arg(magnitude % Money::Scale, 4, 10, QLatin1Char('0'));
}

} // namespace

QByteArray journalCsv(const QList<Line> &lines)
{
    QString text = QStringLiteral("Date;Nom(s) du(des) patient(s);Nbr;Acte(s);Tarif;Rég;P\r\n");
    for (const Line &line : lines) {
        const QStringList fields{line.date.isValid() ? line.date.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                 textField(line.nom),
                                 line.nbr ? QString::number(*line.nbr) : QString(),
                                 textField(line.acte),
                                 amountField(line.tarif),
                                 textField(line.moyReg),
                                 textField(line.point)};
        text += fields.join(u';') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString writeJournalCsv(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Impossible de créer le fichier « %1 » :\n%2").arg(path, file.errorString());
    // Fees and patients' names: the owner alone reads the file, whatever was there before.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Le fichier « %1 » n'a pas pu être écrit :\n%2").arg(path, reason);
    }
    return {};
}

} // namespace Journal
