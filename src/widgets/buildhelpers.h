#pragma once

#include <QString>

// Small helpers for the code that builds a window: every control carries its name, and a hint
// is a tooltip, so that status bars keep their panels while the pointer rests on a control.
namespace BuildHelpers {

template<typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

template<typename W>
W *named(W *widget, const char *name)
{
    return named(widget, QString::fromLatin1(name));
}

template<typename W>
W *hinted(W *widget, const char *hint)
{
    widget->setToolTip(QString::fromUtf8(hint));
    return widget;
}

} // namespace BuildHelpers
