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
    // While posting: typed is the record as typed, read the record as it was when the edit
    // began. While deleting: typed is the record he meant to delete.
    RowConflict(Kind kind, Cursor *cursor, const Record &typed, const Record &read, const Record &stored,
                const QString &message);

    Kind kind() const { return m_kind; }
    Cursor *cursor() const; // null once the cursor is gone
    const Record &typed() const { return m_typed; }
    const Record &stored() const { return m_stored; }

    // "Ce dossier a été modifié sur un autre poste par Dr MARTIN à 10:42." (the day too when it
    // is not today), from the row as stored now.
    static QString changedMessage(const Record &stored, const QDate &today);
    static QString deletedMessage();

    // What he typed, field by field, for the doctor to copy ("NOM : DURAND", a memo under its
    // name): the fields he changed since the edit began; the row gone, every field he sees
    // filled. Nothing of the row's bookkeeping.
    QString typingText() const;

private:
    Kind m_kind;
    QPointer<Cursor> m_cursor;
    Record m_typed;
    Record m_read;
    Record m_stored;
};
