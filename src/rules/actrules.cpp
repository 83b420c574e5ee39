/*
 * Turns the practice's act list, one text of "code$tariff" lines, and the act dialog's control
 * values into plain results: the parsed lines, the fee of the chosen boxes, the state the dialog
 * opens in and the journal record made on OK. showDialog calls defaultTariff, which falls back on
 * tariffOfBoxes; validateActEntry calls readTariffBox. Both actListError and readTariffBox reject
 * amounts outside Money::isFee. Errors come back as French message text, so callers check ok() or
 * the record before using a value.
 */
#include "rules/actrules.h"

#include <QRegularExpression>

namespace ActRules {

QList<ActLine> parseActList(const QString &actList)
{
    QList<ActLine> lines;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &text : actList.split(lineBreak)) {
        if (text.trimmed().isEmpty())
            continue;
        // Only the first "$" splits the line and the tariff keeps 8 characters: "CS$1234567890"
        // gives code "CS" and tariff "12345678".
        const qsizetype dollar = text.indexOf(u'$');
        if (dollar < 0)
            lines.append({QString(), text.left(8)});
        else
            lines.append({text.left(dollar), text.mid(dollar + 1, 8)});
    }
    return lines;
}

namespace {

QString feeRangeText()
{
    return QStringLiteral("un tarif est compris entre %1.").arg(Money::feeBoundsText());
}

} // namespace

QString actListError(const QString &actList)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]+([.,][0-9]*)?\\s*$"));
    for (const QString &text : actList.split(lineBreak)) {
        const qsizetype dollar = text.indexOf(u'$');
        const QString tariff = dollar < 0 ? text : text.mid(dollar + 1);
        // Only tariffs that look like a plain decimal number are range-checked, so "25,50" or " 30
        // " is checked while "25 EUR" is passed over.
        if (tariff.trimmed().isEmpty() || !number.match(tariff).hasMatch())
            continue; // not an amount: the act dialog says so when the act is chosen
        const std::optional<Money> amount = Money::parse(tariff);
        if (!amount || !amount->isFee())
            return QStringLiteral("Le tarif de la ligne « %1 » de la liste des actes est hors des montants permis : %2")
                .arg(text, feeRangeText());
    }
    return {};
}

QStringList actCodes(const QList<ActLine> &lines)
{
    QStringList codes;
    for (const ActLine &line : lines)
        codes << line.code;
    return codes;
}

std::optional<int> enabledBoxes(const QString &countText)
{
    static const QStringList counts{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    // The text must equal one of the six strings exactly: " 2" or "02" gives nothing.
    const qsizetype n = counts.indexOf(countText);
    if (n < 0)
        return std::nullopt;
    return int(n);
}

Tariff tariffOfBoxes(const QList<ActLine> &lines, const ActBoxes &boxes)
{
    Tariff tariff;
    for (const ActLine &line : lines) {
        // Every box is tested against every line, so a code chosen in two boxes adds its tariff
        // twice, and a code listed twice in the act list adds both tariffs.
        for (const QString &box : boxes) {
            if (box != line.code)
                continue;
            const std::optional<Money> amount = Money::parse(line.tariffText);
            // The first tariff that does not parse ends the sum with its message; the lines after
            // it are not read.
            if (!amount) {
                tariff.error = QStringLiteral("Le tarif « %1 » de l'acte « %2 » n'est pas un montant correct.\n"
                                              "Corrigez la liste des actes dans les paramètres.")
                                   .arg(line.tariffText, line.code);
                return tariff;
            }
            // Each tariff counts as it would be shown: rounded to the cent.
            tariff.amount += Money::parse(amount->format(u'.')).value_or(Money());
        }
    }
    return tariff;
}

QString tariffBoxText(Money amount, const Journal::Currency &currency)
{
    return currency.amount(amount);
}

QString defaultPayment(bool cmu)
{
    return cmu ? QStringLiteral("TP") : QStringLiteral("CHQ");
}

QString actCaption(const QString &practitionerName)
{
    return QStringLiteral("Dr ") + practitionerName + QStringLiteral(" - Enregistrer l'acte");
}

DefaultTariff defaultTariff(const QList<ActLine> &lines, const ActBoxes &boxes,
                            const Journal::Currency &currency)
{
    // The loop does not stop at a match, so with several "C" lines the last one wins; its tariff
    // is shown as written and unparsed, e.g. "C$25.00" with symbol "€" gives "25.00 €".
    std::optional<QString> tariffOfC;
    for (const ActLine &line : lines)
        if (line.code == QStringLiteral("C"))
            tariffOfC = line.tariffText;
    if (tariffOfC)
        return {*tariffOfC + u' ' + currency.symbol, {}};
    const Tariff computed = tariffOfBoxes(lines, boxes);
    if (!computed.ok())
        return {{}, computed.error};
    return {tariffBoxText(computed.amount, currency), {}};
}

ShowState showDialog(const ShowInput &input)
{
    ShowState state;
    // With neither window visible, name and date stay unset and the focus Unchanged, so the
    // controls keep their last values.
    if (input.patientVisible) {
        state.name = input.patientNom + u' ' + input.patientPrenom;
        state.date = input.today;
        state.focus = ShowFocus::Payment;
    }
    // Opened from the journal, the line belongs to the journal's day, even with a patient open.
    if (input.journalVisible) {
        state.name = QString();
        state.date = input.journalDay;
        state.focus = ShowFocus::Name;
    }
    state.caption = actCaption(input.practitionerName);
    // An empty list of codes leaves box 1 empty rather than failing.
    state.boxes[0] = input.codes.isEmpty() ? QString() : input.codes.first();
    state.payment = defaultPayment(input.cmu);
    // Only box 1 is filled here, so without a "C" line the proposed fee is the tariff of the first
    // code alone.
    const DefaultTariff tariff = defaultTariff(input.actList, state.boxes, input.currency);
    // On a bad list tariff, tariffText stays unset so the tariff box keeps its previous text while
    // the error is reported.
    if (tariff.ok())
        state.tariffText = tariff.text;
    else
        state.error = tariff.error;
    return state;
}

Tariff readTariffBox(const QString &text, const QString &currencySymbol)
{
    // Without a chosen symbol the whole box is the amount.
    const qsizetype symbolAt = currencySymbol.isEmpty() ? text.size() : text.indexOf(currencySymbol);
    // A symbol missing from the text is an error; only its first occurrence counts and what
    // follows it is ignored, e.g. "25.00 €" gives "25.00".
    if (symbolAt < 0)
        return {{}, QStringLiteral("Le tarif « %1 » doit être suivi du symbole monétaire « %2 ».")
                        .arg(text, currencySymbol)};
    const QString amountText = text.left(symbolAt).trimmed();
    if (amountText.isEmpty())
        return {{}, QStringLiteral("Le tarif n'est pas indiqué : saisissez un montant suivi de « %1 ».")
                        .arg(currencySymbol)};
    const std::optional<Money> amount = Money::parse(amountText);
    if (!amount)
        return {{}, QStringLiteral("Le tarif « %1 » n'est pas un montant correct.").arg(amountText)};
    if (!amount->isFee())
        return {{}, QStringLiteral("Le tarif « %1 » est hors des montants permis : %2").arg(amountText, feeRangeText())};
    return {*amount, {}};
}

QString inputErrorCaption()
{
    return QStringLiteral("SAISIE INCORRECTE");
}

QString inputErrorText()
{
    return QStringLiteral("  Sélectionner d'autres actes\n     ou modifier leur nombre");
}

ActValidation validateActEntry(const ActEntry &entry, const QString &currencySymbol)
{
    ActValidation result;
    // Checks run in order: empty enabled box, then count, then tariff; the first failure returns a
    // message without a record. The loop stops at the fifth box whatever enabledCount says.
    for (int box = 0; box < entry.enabledCount && box < int(entry.boxes.size()); ++box) {
        if (entry.boxes[box].isEmpty()) {
            result.caption = inputErrorCaption();
            result.message = inputErrorText();
            result.emptyBox = box + 1;
            return result;
        }
    }
    const QString errorCaption = QStringLiteral("Enregistrement de l'acte");
    bool isInteger = false;
    // The count is trimmed before conversion, so " 3" and "-3" are accepted as integers.
    const int nbr = entry.countText.trimmed().toInt(&isInteger);
    if (!isInteger) {
        result.caption = errorCaption;
        result.message = QStringLiteral("Le nombre d'actes « %1 » n'est pas un nombre entier.").arg(entry.countText);
        return result;
    }
    const Tariff tarif = readTariffBox(entry.tariffText, currencySymbol);
    if (!tarif.ok()) {
        result.caption = errorCaption;
        result.message = tarif.error;
        return result;
    }
    ActRecord record;
    record.dat = entry.date;
    record.nom = entry.nom;
    record.nbr = nbr;
    // enabledBoxes reads the untrimmed text and knows only "0" to "5", so acte stays unset
    // otherwise; count "2" with boxes "C" and "V" gives "C+V", and "0" gives an empty acte.
    if (const std::optional<int> count = enabledBoxes(entry.countText)) {
        QStringList codes;
        for (int box = 0; box < *count; ++box)
            codes << entry.boxes[box];
        record.acte = codes.join(u'+');
    }
    record.tarif = tarif.amount;
    record.moyReg = entry.payment;
    result.record = record;
    return result;
}

} // namespace ActRules
