/*
 * Builds the refusal raised when a cursor's row was changed or deleted on another workstation, and
 * its French texts: who changed the row and when, from the stored row's stamps, and what was
 * typed, set against the row as read when the edit began.
 */
#include "rowconflict.h"

#include "cursor.h"

RowConflict::RowConflict(Kind kind, Cursor *cursor, const Record &typed, const Record &read, const Record &stored,
                         const QString &message)
    : DataError(message), m_kind(kind), m_cursor(cursor), m_typed(typed), m_read(read), m_stored(stored)
{
}

Cursor *RowConflict::cursor() const
{
    return m_cursor.data();
}

QString RowConflict::changedMessage(const Record &stored, const QDate &today)
{
    // A table without the version column has no stamps, so both stay empty and the message names
    // neither person nor time; a stamp in another format gives an invalid time, which is left out
    // too.
    const QString by = stored.def() && stored.def()->isVersioned() ? stored.text(RowStamp::changedBy()).trimmed()
                                                                  : QString();
    const QDateTime at = stored.def() && stored.def()->isVersioned()
                             ? RowStamp::timeOf(stored.text(RowStamp::changedAt()))
                             : QDateTime();
    QString message = QStringLiteral("Ce dossier a été modifié sur un autre poste");
    if (!by.isEmpty())
        message += QStringLiteral(" par ") + by;
    if (at.isValid()) {
        // A change made today gives only the hour, " à 10:42"; a change on an earlier day puts "
        // le " and the day in dd/MM/yyyy before it.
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
    // The row as read is trusted only when it is the same table and the same record; otherwise
    // nothing is compared and every filled field is listed.
    const bool readKnown = m_kind == Kind::Changed && m_read.def() == def && m_read.rowId() == m_typed.rowId();
    QStringList parts;
    for (int i = 0; i < def->fields.size(); ++i) {
        const FieldDef &f = def->fields[i];
        if (!f.foldOf.isEmpty() || bookkeeping.contains(f.name, Qt::CaseInsensitive))
            continue;
        const QString typed = Fields::displayText(f, m_typed.value(i));
        if (readKnown && typed == Fields::displayText(f, m_read.value(i)))
            continue;
        // The row gone, what he typed is the whole record: its empty fields and unticked boxes say nothing.
        const bool blank = typed.isEmpty() || (f.type == FieldType::Bool && !m_typed.value(i).toBool());
        if (!readKnown && blank)
            continue;
        // A memo or a multi-line value goes under its name, so its lines stay intact; each field
        // is then separated from the next by a blank line.
        if (f.type == FieldType::Memo || typed.contains(u'\n'))
            parts << QStringLiteral("%1 :\n%2").arg(f.name, typed);
        else
            parts << QStringLiteral("%1 : %2").arg(f.name, typed);
    }
    return parts.join(QStringLiteral("\n\n"));
}
