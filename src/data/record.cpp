/*
 * Converts field values between the text a user types or sees, the typed values the program holds
 * and the form stored in SQL, and builds the folded keys and comparisons used to order names and
 * values. fromText and normalize bring input to a field's own type and throw DataError in French
 * when it cannot be read. toSql and fromSql are each other's mirror for storage, and displayText
 * turns a held value back into text. Record keeps one QVariant per field of its TableDef, found by
 * name through indexOf, and reads them through these functions.
 */
#include "record.h"

#include "dataerror.h"
#include "dates.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace Fields {

namespace {

// UTF-16 units compared as code points, which is the byte order of UTF-8: surrogates
// (characters past U+FFFF) come after U+E000..U+FFFF.
int compareTexts(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // Each unit from U+D800 up is moved: U+E000..U+FFFF drop by 0x800 to D800..F7FF, and
        // surrogates D800..DFFF rise to F800..FFFF. Example: U+E000 becomes 0xD800 and a high
        // surrogate 0xD83D becomes 0xF83D, so the character past U+FFFF sorts after, as in UTF-8.
        auto fix = [](char16_t c) { return c >= 0xD800 ? char16_t(c >= 0xE000 ? c - 0x800 : c + 0x2000) : c; };
        x = fix(x);
        y = fix(y);
        // Yields -1, 0 or 1 without the overflow a subtraction could give.
        return (x > y) - (x < y);
    }
    // All shared units are equal, so the shorter text comes first.
    return (a.size() > b.size()) - (a.size() < b.size());
}

} // namespace

QString displayText(const FieldDef &field, const QVariant &value)
{
    // A null value shows as an empty text, whatever the field's type.
    if (!value.isValid())
        return QString();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Date:
        return Dates::toText(value.toDate());
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Number: {
        if (value.typeId() == QMetaType::QString)
            return value.toString(); // not a number: as it was found
        // A whole number with a width (a postal code) keeps its leading zeros: 01000, not 1000.
        const double d = value.toDouble();
        // Example: width 5 and 1000.0 give "01000". The 1e15 bound keeps the value exact as a
        // double and within qint64.
        if (field.width > 0 && d >= 0 && d == std::floor(d) && d < 1e15)
            return QStringLiteral("%1").arg(qint64(d), field.width, 10, QLatin1Char('0'));
        // 15 significant digits; the dot is then swapped for the system's decimal separator, so
        // 2.5 may show as "2,5".
        QString s = QString::number(d, 'g', 15);
        return s.replace(u'.', QLocale::system().decimalPoint());
    }
    case FieldType::Money:
        return Money::fromUnits(value.toLongLong()).toString();
    case FieldType::Bool:
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    }
    return QString();
}

// A number field with a width holds a whole number of at most that many digits (a postal
// code): "1.5" or a sixth digit would be stored as something no one typed.
[[noreturn]] void refuseWholeNumber(const FieldDef &field, const QString &shown)
{
    throw DataError(QStringLiteral("'%1' n'est pas un nombre entier de %2 chiffres au plus").arg(shown).arg(field.width));
}

QVariant wholeNumber(const FieldDef &field, double value)
{
    // Accepts only 0 <= value < 10^width with no fraction: with width 5, 99999 passes while
    // 100000, 1.5 and -1 are refused. NaN fails every comparison and is refused too.
    if (!(value >= 0 && value < std::pow(10.0, field.width) && value == std::floor(value)))
        refuseWholeNumber(field, QString::number(value));
    return value;
}

QVariant wholeNumber(const FieldDef &field, const QString &text)
{
    const QString digits = text.trimmed();
    // Only the digits 0 to 9 are accepted after trimming, so "1.5", "-3" and "1e3" are refused, as
    // is any text longer than the width.
    if (digits.size() > field.width
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        refuseWholeNumber(field, text);
    return digits.toDouble();
}

QVariant fromText(const FieldDef &field, const QString &text, const QDate &today)
{
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        // An empty text is stored as null rather than as an empty string.
        return text.isEmpty() ? QVariant() : QVariant(text);
    case FieldType::Date: {
        if (Dates::isBlank(text))
            return QVariant();
        if (const auto date = Dates::parse(text, today))
            return *date;
        throw DataError(QStringLiteral("'%1' n'est pas une date correcte").arg(text));
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            throw DataError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
        return n;
    }
    case FieldType::Number: {
        QString t = text.trimmed();
        if (t.isEmpty())
            return QVariant();
        // A field with a width takes digits only; one without reads a decimal comma as a dot, so
        // "3,5" gives 3.5.
        if (field.width > 0)
            return wholeNumber(field, t);
        bool ok = false;
        const double d = t.replace(u',', u'.').toDouble(&ok);
        if (!ok || !qIsFinite(d))
            throw DataError(QStringLiteral("'%1' n'est pas une valeur flottante correcte").arg(text));
        return d;
    }
    case FieldType::Money: {
        if (text.trimmed().isEmpty())
            return QVariant();
        // Money is held as the whole units of Money, not as a double.
        if (const auto m = Money::parse(text))
            return qint64(m->units());
        throw DataError(QStringLiteral("'%1' n'est pas une valeur flottante correcte").arg(text));
    }
    case FieldType::Bool: {
        const QString t = text.trimmed().toLower();
        if (t.isEmpty())
            return QVariant();
        // Words are compared after trimming and lowering, so "VRAI", " true " and "1" all give
        // true.
        if (t == QStringLiteral("vrai") || t == QStringLiteral("true") || t == QStringLiteral("1"))
            return true;
        if (t == QStringLiteral("faux") || t == QStringLiteral("false") || t == QStringLiteral("0"))
            return false;
        throw DataError(QStringLiteral("'%1' n'est pas une valeur booléenne correcte").arg(text));
    }
    }
    return QVariant();
}

QVariant normalize(const FieldDef &field, const QVariant &value, const QDate &today)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = field.type == FieldType::Text || field.type == FieldType::Memo;
    // A text given for a field that is not text is read the way the user's input would be.
    if (value.typeId() == QMetaType::QString && !isText)
        return fromText(field, value.toString(), today);
    bool ok = true;
    QVariant out;
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = value.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Date: {
        // A date-time keeps only its date; an invalid date becomes null.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Money:
        // A money value given as a number is taken as units already, not as an amount to convert.
        out = value.toLongLong(&ok);
        break;
    case FieldType::Number: {
        const double d = value.toDouble(&ok);
        // A non-finite double makes ok false and ends in the DataError below.
        ok = ok && qIsFinite(d);
        if (ok && field.width > 0)
            return wholeNumber(field, d);
        out = d;
        break;
    }
    case FieldType::Bool:
        out = value.toBool();
        break;
    }
    if (!ok)
        throw DataError(QStringLiteral("'%1' n'est pas une valeur correcte pour le champ %2")
                            .arg(value.toString(), field.name));
    return out;
}

QVariant toSql(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid())
        return QVariant();
    switch (field.type) {
    case FieldType::Date:
        // Dates are stored as ISO text (yyyy-MM-dd) and booleans as 1 or 0; fromSql reads both
        // back.
        return value.toDate().toString(Qt::ISODate);
    case FieldType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QVariant fromSql(const FieldDef &field, const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return stored.toString();
    case FieldType::Date: {
        const QDate d = QDate::fromString(stored.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Money:
        return stored.toLongLong();
    case FieldType::Number: {
        // A text that another tool put there is shown as it is, never as a number it is not.
        bool isNumber = false;
        const double d = stored.toDouble(&isNumber);
        // A stored text that does not read as a number is returned as that text.
        return isNumber ? QVariant(d) : QVariant(stored.toString());
    }
    case FieldType::Bool:
        // Any non-zero stored value reads as true.
        return stored.toLongLong() != 0;
    }
    return QVariant();
}

QString foldedKey(const QString &text)
{
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    QString out;
    // Texts of ASCII only have no accents or ligatures, so uppercasing alone folds them.
    if (plain) {
        out = text.toUpper();
    } else {
        // NFKD splits "É" into "E" plus a combining accent; the marks are then dropped, so "Émile"
        // gives "EMILE".
        const QString decomposed = text.normalized(QString::NormalizationForm_KD);
        out.reserve(decomposed.size());
        for (const QChar c : decomposed) {
            const QChar::Category category = c.category();
            if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
                && category != QChar::Mark_Enclosing)
                out += c;
        }
        out = out.toUpper();
        // Done after toUpper, which has already turned œ and æ into Œ and Æ.
        out.replace(QChar(0x152), QStringLiteral("OE")); // Œ
        out.replace(QChar(0xC6), QStringLiteral("AE"));  // Æ
    }
    // An empty or null input gives a non-null empty string.
    return out.isNull() ? QStringLiteral("") : out;
}

namespace {
// Below every letter and digit, so a shorter name orders before any longer one that starts with
// it.
constexpr QChar KeySeparator(0x01);
}

QString sortKeyPrefix(const QStringList &names)
{
    QStringList folded;
    for (const QString &name : names)
        folded << foldedKey(name);
    return folded.join(KeySeparator);
}

QString sortKey(const QStringList &names)
{
    // Example: names "Éa" and "b" give "EA", sep, "B", sep, "Éa", sep, "b": folded names decide
    // first, and the typed forms only break ties.
    return sortKeyPrefix(names) + KeySeparator + names.join(KeySeparator);
}

int compare(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid(), bNull = !b.isValid();
    // A single null comes first (-1 or 1); two nulls are equal.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    // The branch follows a's type alone; b is converted to that type.
    switch (a.typeId()) {
    case QMetaType::QString:
        return compareTexts(a.toString(), b.toString());
    case QMetaType::QDate: {
        const qint64 x = a.toDate().toJulianDay(), y = b.toDate().toJulianDay();
        return (x > y) - (x < y);
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return (x > y) - (x < y);
    }
    default: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return (x > y) - (x < y);
    }
    }
}

} // namespace Fields

// Every value starts null, one per field of the definition.
Record::Record(const TableDef *def) : m_def(def)
{
    m_values.resize(def->fields.size());
}

int Record::indexOf(const QString &field) const
{
    // Throws as well when the record has no definition.
    const int i = m_def ? m_def->fieldIndex(field) : -1;
    if (i < 0)
        throw DataError(QStringLiteral("Champ '%1' non trouvé").arg(field));
    return i;
}

QString Record::text(const QString &field) const
{
    return text(indexOf(field));
}

QString Record::text(int index) const
{
    return Fields::displayText(m_def->fields[index], m_values[index]);
}

qint64 Record::asInt(const QString &field) const
{
    const QVariant v = value(field);
    // A null value reads as 0.
    return v.isValid() ? v.toLongLong() : 0;
}

Money Record::asMoney(const QString &field) const
{
    return asMoney(indexOf(field));
}

Money Record::asMoney(int i) const
{
    const QVariant v = m_values[i];
    if (!v.isValid())
        return Money();
    // A money field converts directly from units; any other type is read back from its display
    // text, and text that does not parse gives a default Money.
    if (m_def->fields[i].type == FieldType::Money)
        return Money::fromUnits(v.toLongLong());
    return Money::parse(Fields::displayText(m_def->fields[i], v)).value_or(Money());
}

QDate Record::asDate(const QString &field) const
{
    // A null value gives an invalid QDate, and asBool gives false.
    return value(field).toDate();
}

bool Record::asBool(const QString &field) const
{
    return value(field).toBool();
}
