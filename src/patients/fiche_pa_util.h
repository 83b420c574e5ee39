#pragma once

#include "widgets/guard.h"

#include <QAction>
#include <QLabel>
#include <QString>

// Small helpers shared by the files that build the patient window.
namespace FichePaUtil {

template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A hint is a tooltip: the status bar keeps its panels while the pointer rests on a control.
template<typename W>
W *hinted(W *widget, const char *hint)
{
    widget->setToolTip(QString::fromUtf8(hint));
    return widget;
}

inline QLabel *label(QWidget *parent, const char *name, const char *text)
{
    return named(new QLabel(QString::fromUtf8(text), parent), name);
}

// Runs a handler of the window on an action, its errors shown.
template<typename Window, typename Handler>
void onTriggered(QAction *action, Window *window, Handler handler)
{
    QObject::connect(action, &QAction::triggered, window, [window, handler] {
        guarded(window, [&] { (window->*handler)(); });
    });
}

} // namespace FichePaUtil
