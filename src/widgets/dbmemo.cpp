#include "dbmemo.h"

#include "fieldlink.h"
#include "textbounds.h"

#include <QKeyEvent>

#include <QScopedValueRollback>

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), FieldBound(this)
{
    setTabChangesFocus(true);
    m_link->onRefresh = [this] {
        // Laying a text out again costs more than comparing it: most moves leave memos alike.
        const QString text = m_link->text();
        if (text == toPlainText())
            return;
        const QScopedValueRollback<bool> showing(m_showing, true);
        setPlainText(text);
    };
    m_link->pendingText = [this] { return toPlainText(); };
    m_link->watch(this, true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_link->setModified(true);
    });
}

DBMemo::DBMemo(DataSource *source, const QString &field, QWidget *parent) : DBMemo(parent)
{
    bind(source, field);
}

bool DBMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return !m_link->isReadOnly() && m_link->isActive() && QPlainTextEdit::canInsertFromMimeData(source);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    // Pasting and dropping follow the rule of typing; a text past the bounds leaves the memo
    // and its record as they were.
    if (!source || !TextBounds::accepts(this, textCursor(), TextBounds::insertedText(*source, false)))
        return;
    if (m_link->edit())
        QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && !TextBounds::accepts(this, textCursor(), TextBounds::typedText(*event))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
