#pragma once

#include "data/cursor.h"
#include "data/datasource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QKeyEvent;
class QFocusEvent;
class QWidget;

// What every data-bound control shares: the data source and field it shows, its refresh on
// "data changed", putting the cursor in edit before the user types, and handing the typed
// text to the field (on leaving the control, on the record's update, or at once).
// The control owns it and fills in the two hooks.
class FieldLink : public QObject, private Cursor::PendingWriter
{
    Q_OBJECT
public:
    explicit FieldLink(QWidget *control);
    ~FieldLink() override;

    // Shows the field's value of the current record (or nothing when inactive).
    std::function<void()> onRefresh;
    // The text to write to the field; may throw DataError for input that is not complete.
    std::function<QString()> pendingText;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    void setDataField(const QString &field);
    QString dataField() const { return m_field; }

    // A read-only control cannot be typed into (the editor's own readOnly property counts too).
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const;

    // Enabled data source, open cursor, known field: the control shows the current record.
    bool isActive() const;
    Cursor *cursor() const;            // null when not active
    const FieldDef *fieldDef() const;  // null when not active
    QString text() const;              // display text, empty when not active
    QVariant value() const;

    // Before the user changes the value: puts the cursor in edit when allowed.
    // False (and the change must be refused) when the control cannot change the field.
    // An error of the data layer is shown.
    bool edit();

    // The control's text differs from the field's: flush() will write it.
    void setModified(bool on)
    {
        m_modified = on;
        m_failureReported = false;
    }
    bool isModified() const { return m_modified; }
    // Writes the pending text when modified. Throws DataError (a text that is not a date...).
    void flush();
    // Writes a text at once (combo and check boxes); throws DataError.
    void writeText(const QString &text);

    // Re-shows the field, dropping what was typed.
    void refresh();

    // Watches an editor: typing keys put the cursor in edit first (or are refused), Escape
    // drops what was typed, leaving the editor writes it (an error is shown and the focus
    // comes back).
    void watch(QWidget *editor, bool multiLine = false);

    static bool isTypingKey(const QKeyEvent *event, bool multiLine);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void writePending() override { flush(); }
    void sourceDataChanged(const QString &field);
    static bool sameValue(const QVariant &a, const QVariant &b);
    // The field's place in the source's table, -1 when the table has no such field.
    int fieldIndex() const;
    void leaveEditor();
    bool leavesForABox(const QFocusEvent &event) const;

    QWidget *m_control;
    QPointer<QWidget> m_editor;
    QPointer<DataSource> m_source;
    QMetaObject::Connection m_dataConnection, m_enabledConnection;
    QString m_field;
    // The field's place, found once per table: every control asks at every change of record.
    mutable const TableDef *m_indexedTable = nullptr;
    mutable int m_fieldIndex = -1;
    bool m_multiLine = false;
    bool m_readOnly = false;
    bool m_modified = false;
    // The pending text was refused and the refusal is being shown; set until the text changes.
    bool m_failureReported = false;
    bool m_writing = false;
    bool m_refreshing = false;
    // The value the control shows since its last refresh; none while it is not active.
    std::optional<QVariant> m_shown;
};
