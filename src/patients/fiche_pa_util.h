#pragma once

#include "widgets/buildhelpers.h"
#include "widgets/guard.h"

#include <QAction>
#include <QLabel>
#include <QString>

// Small helpers shared by the files that build the patient window.
namespace FichePaUtil {

using BuildHelpers::hinted;
using BuildHelpers::named;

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
