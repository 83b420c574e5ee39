#pragma once

#include "widgets/buildhelpers.h"
#include "widgets/guard.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QWidget>

// Small helpers shared by the files that build the patient window and its pages.
namespace FichePaUtil {

using BuildHelpers::hinted;
using BuildHelpers::named;

inline QLabel *label(QWidget *parent, const char *name, const char *text)
{
    return named(new QLabel(QString::fromUtf8(text), parent), name);
}

// Runs a handler of the window or of one of its pages on an action, its errors shown.
template<typename Window, typename Handler>
void onTriggered(QAction *action, Window *window, Handler handler)
{
    QObject::connect(action, &QAction::triggered, window, [window, handler] {
        guarded(window, [&] { (window->*handler)(); });
    });
}

// Runs a handler of a page on a signal, its errors shown over the page.
template<typename Sender, typename Signal, typename Page, typename Handler>
void onSignal(Sender *sender, Signal signal, Page *page, Handler handler)
{
    QObject::connect(sender, signal, page, [page, handler] { guarded(page, [&] { (page->*handler)(); }); });
}

// An entry that its page's mode keeps disabled stays so while its menu is enabled.
constexpr const char *ModeDisabled = "modeDisabled";

// Enables or disables a menu entry for its page's mode; the entry stays disabled while its
// menu is.
inline void setEntryEnabled(QAction *entry, bool on)
{
    entry->setProperty(ModeDisabled, !on);
    const auto *menu = qobject_cast<QMenu *>(entry->parent());
    entry->setEnabled(on && (!menu || menu->isEnabled()));
}

} // namespace FichePaUtil
