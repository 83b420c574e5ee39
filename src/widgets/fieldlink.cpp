#include "fieldlink.h"

#include "data/cursor.h"
#include "data/datasource.h"
#include "guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

FieldLink::FieldLink(QWidget *control) : QObject(control), m_control(control)
{
}

FieldLink::~FieldLink()
{
    if (m_source)
        m_source->removePendingWriter(this);
}

void FieldLink::setDataSource(DataSource *source)
{
    if (m_source == source)
        return;
    if (m_source) {
        disconnect(m_dataConnection);
        m_source->removePendingWriter(this);
        disconnect(m_enabledConnection);
    }
    m_source = source;
    if (m_source) {
        m_dataConnection = connect(m_source, &DataSource::dataChanged, this, &FieldLink::sourceDataChanged);
        // An error of flush() stops the post under way: the record stays in edit.
        m_source->addPendingWriter(this);
        m_enabledConnection = connect(m_source, &DataSource::enabledChanged, this, &FieldLink::refresh);
    }
    refresh();
}

void FieldLink::setDataField(const QString &field)
{
    m_field = field;
    m_indexedTable = nullptr;
    refresh();
}

bool FieldLink::isReadOnly() const
{
    return m_readOnly || (m_editor && m_editor->property("readOnly").toBool());
}

bool FieldLink::isActive() const
{
    return m_source && m_source->isActive() && !m_field.isEmpty() && fieldIndex() >= 0;
}

int FieldLink::fieldIndex() const
{
    const TableDef &def = m_source->cursor()->def();
    if (m_indexedTable != &def) {
        m_fieldIndex = def.fieldIndex(m_field);
        m_indexedTable = &def;
    }
    return m_fieldIndex;
}

Cursor *FieldLink::cursor() const
{
    return isActive() ? m_source->cursor() : nullptr;
}

const FieldDef *FieldLink::fieldDef() const
{
    if (!isActive())
        return nullptr;
    return &m_source->cursor()->def().fields[fieldIndex()];
}

QString FieldLink::text() const
{
    return isActive() ? m_source->cursor()->record().text(fieldIndex()) : QString();
}

QVariant FieldLink::value() const
{
    return isActive() ? m_source->cursor()->record().value(fieldIndex()) : QVariant();
}

bool FieldLink::edit()
{
    if (!isActive() || isReadOnly())
        return false;
    Cursor *c = cursor();
    if (c->isEditing())
        return true;
    if (!m_source->autoEdit())
        return false;
    guarded(m_control, [&] { c->edit(); });
    return c->isEditing();
}

void FieldLink::flush()
{
    if (!m_modified)
        return;
    Cursor *c = cursor();
    if (!c || !c->isEditing()) {
        refresh();
        return;
    }
    try {
        writeText(pendingText ? pendingText() : QString());
    } catch (...) {
        m_failureReported = true;
        throw;
    }
    m_modified = false;
    refresh(); // shows the value as stored ("5/3/85" becomes "05/03/85")
}

void FieldLink::writeText(const QString &text)
{
    Cursor *c = cursor();
    if (!c)
        return;
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        c->setText(m_field, text);
    }
    // The control shows what it wrote: that is the value to compare the next record's with.
    m_shown = value();
}

void FieldLink::refresh()
{
    m_modified = false;
    m_failureReported = false;
    if (onRefresh && !m_refreshing) {
        const QScopedValueRollback<bool> refreshing(m_refreshing, true);
        onRefresh();
    }
    m_modified = false;
    m_shown = isActive() ? std::optional<QVariant>(value()) : std::nullopt;
}

void FieldLink::sourceDataChanged(const QString &field)
{
    if (m_writing)
        return; // the control already shows what it wrote
    if (!field.isEmpty() && field.compare(m_field, Qt::CaseInsensitive) != 0)
        return;
    // Another record often holds the same value (an empty memo, the same town): a control that
    // shows it already, with nothing typed into it, is left as it is.
    if (!m_modified && m_shown.has_value() == isActive() && (!m_shown || sameValue(*m_shown, value())))
        return;
    refresh();
}

bool FieldLink::sameValue(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && a.typeId() == b.typeId() && a == b;
}

void FieldLink::watch(QWidget *editor, bool multiLine)
{
    m_editor = editor;
    m_multiLine = multiLine;
    editor->installEventFilter(this);
}

bool FieldLink::isTypingKey(const QKeyEvent *event, bool multiLine)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return multiLine;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine))
        return true;
    const QString t = event->text();
    return !t.isEmpty() && t.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier && !(event->modifiers() & Qt::AltModifier));
}

bool FieldLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && m_modified) {
            refresh();
            return true;
        }
        if (isTypingKey(key, m_multiLine) && !edit()) {
            QApplication::beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !leavesForABox(*static_cast<QFocusEvent *>(event))) {
        leaveEditor();
    }
    return false;
}

// A message or dialog opened over the window takes the focus without the user leaving the
// field: the text is written when the user leaves it or posts. Writing it here would report
// an entry error a second time, behind (or after) the box that already reports it.
bool FieldLink::leavesForABox(const QFocusEvent &event) const
{
    if (event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason)
        return false;
    if (m_failureReported)
        return true;
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && m_editor && modal != m_editor->window();
}

void FieldLink::leaveEditor()
{
    if (!m_modified)
        return;
    bool failed = true;
    guarded(m_control, [&] {
        flush();
        failed = false;
    });
    if (failed && m_editor) {
        // The text stays as typed, and the user goes back to correct it.
        QTimer::singleShot(0, m_editor, [editor = m_editor] {
            if (editor)
                editor->setFocus();
        });
    }
}
