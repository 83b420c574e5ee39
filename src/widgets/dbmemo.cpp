#include "dbmemo.h"

#include "fieldlink.h"
#include "textbounds.h"
#include "writingtint.h"

#include <QKeyEvent>
#include <QPainter>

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
        if (isVisible()) {
            setPlainText(text);
            return;
        }
        // A memo out of sight (another page, the other zone of a form) takes its text without
        // laying it out or placing its caret: that waits until it shows. Most of the patient
        // window's memos are out of sight, and a move to the next patient changes them all.
        QTextDocument *shown = document();
        shown->setLayoutEnabled(false);
        shown->setPlainText(text);
        shown->clearUndoRedoStacks();
        m_placeCaret = true;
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

void DBMemo::showEvent(QShowEvent *event)
{
    document()->setLayoutEnabled(true);
    if (m_placeCaret) {
        // As a text set while in sight: the caret and the view at its start.
        m_placeCaret = false;
        moveCursor(QTextCursor::Start);
    }
    QPlainTextEdit::showEvent(event);
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && !TextBounds::accepts(this, textCursor(), TextBounds::typedText(*event))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::setTinted(bool on)
{
    if (m_tinted == on)
        return;
    m_tinted = on;
    viewport()->update();
}

void DBMemo::paintEvent(QPaintEvent *event)
{
    if (m_tinted) {
        // Over the viewport's own background, under the text.
        QPainter painter(viewport());
        painter.fillRect(event->rect(), WritingTint::colour());
    }
    QPlainTextEdit::paintEvent(event);
}
