#pragma once

#include <QList>
#include <QObject>

class QWidget;

// Keys of the patient window that do not depend on its pages.
namespace FichePaKeys {

// The window's menu keys (Ctrl+Z standard prescriptions, Ctrl+C consultations, Ctrl+V
// vaccinations, Ctrl+A act...) beat a text control's own keys, in a field being written too;
// undo and the clipboard stay on the fields' context menus. Watches every text control and list
// of the window it is made for, and belongs to it.
class MenuKeysFirst : public QObject
{
public:
    explicit MenuKeysFirst(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};

// Moves the focus to the next (or previous) visible and enabled control of a Tab chain, from
// the one holding the focus; false when the focus is outside the chain.
bool moveFocusAlong(const QList<QWidget *> &chain, bool next);

} // namespace FichePaKeys
