#include "record.h"

#include "dataerror.h"
#include "dates.h"

#include <QLocale>

namespace Fields {

QString displayText(const FieldDef &field, const QVariant &value)
{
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
        QString s = QString::number(value.toDouble(), 'g', 15);
        return s.replace(u'.', QLocale::system().decimalPoint());
    }
    case FieldType::Money:
        return Money::fromUnits(value.toLongLong()).toString();
    case FieldType::Bool:
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    }
    return QString();
}

QVariant fromText(const FieldDef &field, const QString &text, const QDate &today)
{
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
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
        bool ok = false;
        const double d = t.replace(u',', u'.').toDouble(&ok);
        if (!ok)
            throw DataError(QStringLiteral("'%1' n'est pas une valeur flottante correcte").arg(text));
        return d;
    }
    case FieldType::Money: {
        if (text.trimmed().isEmpty())
            return QVariant();
        if (const auto m = Money::parse(text))
            return qint64(m->units());
        throw DataError(QStringLiteral("'%1' n'est pas une valeur flottante correcte").arg(text));
    }
    case FieldType::Bool: {
        const QString t = text.trimmed().toLower();
        if (t.isEmpty())
            return QVariant();
        if (t == QStringLiteral("vrai") || t == QStringLiteral("true") || t == QStringLiteral("1"))
            return true;
        if (t == QStringLiteral("faux") || t == QStringLiteral("false") || t == QStringLiteral("0"))
            return false;
        throw DataError(QStringLiteral("'%1' n'est pas une valeur booléenne correcte").arg(text));
    }
    }
    return QVariant();
}

QVariant toSql(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid())
        return QVariant();
    switch (field.type) {
    case FieldType::Date:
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
    case FieldType::Number:
        return stored.toDouble();
    case FieldType::Bool:
        return stored.toLongLong() != 0;
    }
    return QVariant();
}

int compare(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid(), bNull = !b.isValid();
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    switch (a.typeId()) {
    case QMetaType::QString: {
        const int c = a.toString().compare(b.toString(), Qt::CaseSensitive);
        return (c > 0) - (c < 0);
    }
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

Record::Record(const TableDef *def) : m_def(def)
{
    m_values.resize(def->fields.size());
}

int Record::indexOf(const QString &field) const
{
    const int i = m_def ? m_def->fieldIndex(field) : -1;
    if (i < 0)
        throw DataError(QStringLiteral("Champ '%1' non trouvé").arg(field));
    return i;
}

QString Record::text(const QString &field) const
{
    const int i = indexOf(field);
    return Fields::displayText(m_def->fields[i], m_values[i]);
}

qint64 Record::asInt(const QString &field) const
{
    const QVariant v = value(field);
    return v.isValid() ? v.toLongLong() : 0;
}

Money Record::asMoney(const QString &field) const
{
    const int i = indexOf(field);
    const QVariant v = m_values[i];
    if (!v.isValid())
        return Money();
    if (m_def->fields[i].type == FieldType::Money)
        return Money::fromUnits(v.toLongLong());
    return Money::parse(Fields::displayText(m_def->fields[i], v)).value_or(Money());
}

QDate Record::asDate(const QString &field) const
{
    return value(field).toDate();
}

bool Record::asBool(const QString &field) const
{
    return value(field).toBool();
}
