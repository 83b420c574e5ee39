#pragma once

#include "cursor.h"

#include <QObject>
#include <QPointer>

// Links a cursor to the data-bound controls. Disabled, its controls show nothing and follow
// nothing. It passes on the cursor's notices: a move or a field change, a change of state,
// and the moment before the record is written, when the controls hand over what was typed.
class DataSource : public QObject, private Cursor::PendingWriter
{
    Q_OBJECT
public:
    explicit DataSource(Cursor *cursor, QObject *parent = nullptr);
    ~DataSource() override;

    Cursor *cursor() const { return m_cursor; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    // Enabled, with its cursor open: the controls show the current record.
    bool isActive() const;
    // Typing into a control puts the cursor in edit (the default).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

    // The bound controls' links: before the record is written they hand over their pending
    // text, in the order they were added; an error one throws stops the post.
    void addPendingWriter(Cursor::PendingWriter *writer);
    void removePendingWriter(Cursor::PendingWriter *writer);

Q_SIGNALS:
    void dataChanged(const QString &field); // empty: another record, or the record re-read
    void stateChanged();
    void viewChanged();                     // grids re-read the rows
    void enabledChanged(bool enabled);

private:
    void writePending() override;

    QPointer<Cursor> m_cursor;
    std::vector<Cursor::PendingWriter *> m_pendingWriters;
    bool m_enabled = true;
    bool m_autoEdit = true;
};
