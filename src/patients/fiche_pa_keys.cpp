/*
 * Gives a window's menu shortcuts priority over its text controls and provides Tab movement along
 * a given chain. A MenuKeysFirst is a child of the window and installs itself, once, on each line
 * edit, plain-text edit and item view present when it is made. On each key event it searches all
 * of the window's actions for a matching shortcut. moveFocusAlong locates the focused control in
 * the chain and steps around it with wrap-around.
 */
#include "patients/fiche_pa_keys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>

namespace FichePaKeys {

MenuKeysFirst::MenuKeysFirst(QWidget *window) : QObject(window), m_window(window)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w))
            w->installEventFilter(this);
}

bool MenuKeysFirst::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // Shortcuts are read afresh on each key, so actions added or changed after construction still
    // count.
    const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
    const QList<QAction *> actions = m_window->findChildren<QAction *>();
    const bool menuKey = std::any_of(actions.cbegin(), actions.cend(), [&pressed](const QAction *action) {
        return !action->shortcut().isEmpty() && action->shortcut() == pressed;
    });
    if (!menuKey)
        return QObject::eventFilter(watched, event);
    // Not overridden, the key goes to the menu entry; one disabled for now leaves the field
    // untouched too.
    event->setAccepted(event->type() == QEvent::KeyPress);
    return true;
}

bool moveFocusAlong(const QList<QWidget *> &chain, bool next)
{
    const QWidget *current = QApplication::focusWidget();
    // A focused widget inside a chain member, such as a combo's line edit, counts as that member.
    const auto at = std::find_if(chain.cbegin(), chain.cend(),
                                 [current](const QWidget *c) { return c == current || c->isAncestorOf(current); });
    if (!current || at == chain.cend())
        return false;
    const qsizetype n = chain.size();
    const qsizetype from = at - chain.cbegin();
    for (qsizetype step = 1; step < n; ++step) {
        // Wraps around the chain: with 4 members and the focus on the last (from 3), the next step
        // gives (3+1)%4 = 0 and the previous one gives (3+3)%4 = 2. Hidden or disabled members are
        // skipped, and the one holding the focus is never chosen again.
        QWidget *w = chain.at((from + (next ? step : n - step)) % n);
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace FichePaKeys
