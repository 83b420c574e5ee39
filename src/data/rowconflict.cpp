#include "rowconflict.h"

#include "cursor.h"

RowConflict::RowConflict(Kind kind, Cursor *cursor, const Record &typed, const Record &stored,
                         const QString &message)
    : DataError(message), m_kind(kind), m_cursor(cursor), m_typed(typed), m_stored(stored)
{
}

QString RowConflict::changedMessage(const Record &stored, const QDate &today)
{
    const QString by = stored.def() && stored.def()->isVersioned() ? stored.text(RowStamp::changedBy()).trimmed()
                                                                  : QString();
    const QDateTime at = stored.def() && stored.def()->isVersioned()
                             ? RowStamp::timeOf(stored.text(RowStamp::changedAt()))
                             : QDateTime();
    QString message = QStringLiteral("Ce dossier a été modifié sur un autre poste");
    if (!by.isEmpty())
        message += QStringLiteral(" par ") + by;
    if (at.isValid()) {
        if (at.date() != today)
            message += QStringLiteral(" le ") + at.date().toString(QStringLiteral("dd/MM/yyyy"));
        message += QStringLiteral(" à ") + at.time().toString(QStringLiteral("HH:mm"));
    }
    return message + u'.';
}

QString RowConflict::deletedMessage()
{
    return QStringLiteral("Ce dossier a été supprimé sur un autre poste.");
}

QString RowConflict::typingText() const
{
    const TableDef *def = m_typed.def();
    if (!def)
        return {};
    const QStringList bookkeeping = {RowStamp::version(), RowStamp::changedBy(), RowStamp::changedAt(),
                                     RowStamp::author(), def->rowKey};
    const bool storedKnown = m_stored.def() == def;
    QStringList parts;
    for (int i = 0; i < def->fields.size(); ++i) {
        const FieldDef &f = def->fields[i];
        if (!f.foldOf.isEmpty() || bookkeeping.contains(f.name, Qt::CaseInsensitive))
            continue;
        const QString typed = Fields::displayText(f, m_typed.value(i));
        const QString stored = storedKnown ? Fields::displayText(f, m_stored.value(i)) : QString();
        if (typed == stored || (typed.isEmpty() && !storedKnown))
            continue;
        if (f.type == FieldType::Memo || typed.contains(u'\n'))
            parts << QStringLiteral("%1 :\n%2").arg(f.name, typed);
        else
            parts << QStringLiteral("%1 : %2").arg(f.name, typed);
    }
    return parts.join(QStringLiteral("\n\n"));
}
