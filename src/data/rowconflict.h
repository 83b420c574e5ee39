#pragma once

#include "dataerror.h"
#include "record.h"

#include <QDateTime>
#include <QPointer>

class Cursor;

// A write refused because its row was changed or deleted on another workstation since the
// cursor read it. The message names who changed it and when; the cursor keeps the record in
// edit with what was typed, so that the doctor can choose what becomes of it.
class RowConflict : public DataError
{
public:
    enum class Kind {
        Changed, // the row holds another version: stored
        Deleted, // the row is gone
    };
    // While posting: typed is the record as typed. While deleting: the record he meant to delete.
    RowConflict(Kind kind, Cursor *cursor, const Record &typed, const Record &stored, const QString &message);

    Kind kind() const { return m_kind; }
    Cursor *cursor() const { return m_cursor.data(); }
    const Record &typed() const { return m_typed; }
    const Record &stored() const { return m_stored; }

    // "Ce dossier a été modifié sur un autre poste par Dr MARTIN à 10:42." (the day too when it
    // is not today), from the row as stored now.
    static QString changedMessage(const Record &stored, const QDate &today);
    static QString deletedMessage();

    // What was typed that the stored row does not hold, field by field, for the doctor to copy
    // ("NOM : DURAND", a memo under its name); nothing of the row's bookkeeping.
    QString typingText() const;

private:
    Kind m_kind;
    QPointer<Cursor> m_cursor;
    Record m_typed;
    Record m_stored;
};
